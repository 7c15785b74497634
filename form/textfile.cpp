// Text file exchange of the form: the table written to a dated text file,
// and the rows of the table replaced by the rows of a text file. The file
// work itself lives in db/ (textexport, textimport); these handlers supply
// the form's values, the file dialog and the messages.
#include "form/tabforgeview.h"

#include "db/sqliteaccess.h"
#include "db/textexport.h"
#include "db/textimport.h"
#include "form/commandfailure.h"
#include "platform/text/TextEncoding.h"

namespace {

// "読み飛ばした行" of an import: how many lines, the first few of them
// ("3, 7, 12-14 行目ほか") and why each was skipped; empty when nothing was
// skipped.
CString SkippedLinesText(const TextImportReport& report) {
    if (report.nLinesSkipped == 0)
        return CString();
    CString strLines;
    CString strReasons;
    int nListed = 0;
    for (const SkippedRecord& skip : report.skipped) {
        CString strRange;
        if (skip.nFirstLine == skip.nLastLine)
            strRange.Format("%d", skip.nFirstLine);
        else
            strRange.Format("%d-%d", skip.nFirstLine, skip.nLastLine);
        if (!strLines.IsEmpty())
            strLines += ", ";
        strLines += strRange;
        strReasons += "\n" + strRange + " 行目: " + skip.strReason;
        nListed += skip.nLastLine - skip.nFirstLine + 1;
    }
    CString strText;
    strText.Format("%d 行を読み飛ばしました（%s 行目%s）。", report.nLinesSkipped,
                   strLines.GetString(), nListed < report.nLinesSkipped ? "ほか" : "");
    return strText + strReasons;
}

// The name of a file's encoding as the encoding menu shows it.
const char* EncodingName(TextEncoding enc) {
    return enc == TextEncoding::kCp932 ? "シフトJIS" : "UTF-8";
}

// The one message that ends an import: what it wrote and what it skipped,
// or why it changed nothing.
CString ImportMessage(TextImportResult result, const TextImportReport& report,
                      const CString& strFile, const CString& strError) {
    CString strMessage;
    switch (result) {
    case TextImportResult::Done:
        strMessage.Format("%d 行を書き込みました。", report.nRowsWritten);
        break;
    case TextImportResult::NothingImported:
        strMessage.Format(
            "ファイル %s には取り込める行がありませんでした。テーブルは元のままです。",
            strFile.GetString());
        break;
    case TextImportResult::Unwritable:
        strMessage.Format(
            "ファイル %s の %d 行目の「%s」はこのデータベースの文字コード（シフトJIS）"
            "では書けない文字です。テーブルは元のままです。",
            strFile.GetString(), report.nUnwritableLine, report.strUnwritable.GetString());
        return strMessage;
    case TextImportResult::Unreadable:
        strMessage.Format("ファイル %s の %d 行目のバイト 0x%02X は%sの文字ではありません。"
                          "テーブルは元のままです。",
                          strFile.GetString(), report.nUnreadableLine, report.unreadableByte,
                          EncodingName(report.fileEncoding));
        return strMessage;
    case TextImportResult::FileNotOpened:
        strMessage.Format("ファイル %s を開けませんでした。", strFile.GetString());
        return strMessage;
    case TextImportResult::Failed:
    case TextImportResult::NotWritten:
        strMessage.Format("ファイル %s を取り込めませんでした。テーブルは元のままです。\n%s",
                          strFile.GetString(), strError.GetString());
        return strMessage;
    }
    const CString strSkipped = SkippedLinesText(report);
    if (!strSkipped.IsEmpty())
        strMessage += "\n" + strSkipped;
    return strMessage;
}

} // namespace

// "ファイル出力": the current table to "<start dir>/<table><YYYYMMDDhhmmss>.txt".
// Nothing is shown when the file is written.
void CTABFORGEView::OnFileOutput() {
    // No file is made for a table that another program dropped.
    if (ReportTableGone(*this, m_strTableName))
        return;
    const std::time_t now = m_fnNow ? m_fnNow() : std::time(nullptr);
    const CString strPath = ExportFilePath(m_strCurDir, m_strTableName, now);
    if (!ExportTableToText(theSqlite, m_strTableName, m_strDbName, strPath)) {
        CString strMessage;
        strMessage.Format("ファイル %s を作成できませんでした。", strPath.GetString());
        MessageBox(strMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}

// "ファイル入力": the rows of the current table replaced by the rows of a
// text file that the user picks; one message tells what was done. The grid
// is refilled afterwards, unless the database could not be written (the form
// stays as it was) or the table is gone (the tree is refreshed instead).
void CTABFORGEView::OnFileInput() {
    const int nCols = theSqlite.ReadColumns(m_strTableName);
    if (nCols == 0 && ReportFailureOn(*this, m_strTableName, theSqlite.LastResult()))
        return;

    CFileDialog dlg(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "テキストファイル(*.txt)|*.txt|全て(*.*)|*.*||", this);
    if (dlg.DoModal() == IDOK) {
        const CString strFile = dlg.GetPathName();
        TextImportReport report;
        CString strError;
        const TextImportResult result =
            ImportTextFile(theSqlite.m_strDbPath, m_strTableName, nCols, strFile, report, strError);
        if (result == TextImportResult::NotWritten) {
            ReportNotWritten(*this, strError);
            return;
        }
        // Another program may have dropped the table while the dialog showed.
        if (result == TextImportResult::Failed && ReportTableGone(*this, m_strTableName))
            return;
        MessageBox(ImportMessage(result, report, strFile, strError), nullptr,
                   MB_OK | (result == TextImportResult::Done && report.nLinesSkipped == 0
                                ? MB_ICONINFORMATION
                                : MB_ICONEXCLAMATION));
    }
    FillGrid();
}
