/*
 * Runs each text through the database's check for a character it cannot hold; the first such
 * character is reported with a beep and a message box, and the texts after it go unchecked.
 */
#include "form/writablecheck.h"

#include "db/sqliteaccess.h"
#include "platform/mfc/Mfc.h"

namespace {
const char kUnwritable[] = "「%s」はこのデータベースの文字コード（シフトJIS）では書けない文字です。"
                           "何も書き込んでいません。";
} // namespace

bool CheckWritable(CWnd& wnd, const std::vector<CString>& texts) {
    for (const CString& strText : texts) {
        const CString strChar = theSqlite.UnwritableChar(strText);
        if (strChar.IsEmpty())
            continue;
        CString strMessage;
        strMessage.Format(kUnwritable, strChar.GetString());
        MessageBeep(0);
        wnd.MessageBox(strMessage);
        return false;
    }
    return true;
}
