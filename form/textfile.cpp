// Text file exchange of the form: the table written to a dated text file,
// and the rows of the table replaced by the rows of a text file. The file
// work itself lives in db/ (textexport, textimport); these handlers supply
// the form's values, the file dialog and the messages.
#include "form/tabforgeview.h"

#include "db/sqliteaccess.h"
#include "db/textexport.h"
#include "db/textimport.h"
#include "form/commandfailure.h"

#include <algorithm>
#include <vector>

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
// text file that the user picks. The grid is refilled afterwards, unless
// the database could not be written (the form stays as it was) or the table
// is gone (the tree is refreshed instead).
void CTABFORGEView::OnFileInput() {
    const int nCols = theSqlite.ReadColumns(m_strTableName);
    if (nCols == 0 && ReportFailureOn(*this, m_strTableName, theSqlite.LastResult()))
        return;
    // The storage classes as this ReadColumns reported them.
    std::vector<int> colTypes(theSqlite.m_nColType, theSqlite.m_nColType + std::max(0, nCols));

    CFileDialog dlg(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "テキストファイル(*.txt)|*.txt|全て(*.*)|*.*||", this);
    if (dlg.DoModal() == IDOK) {
        const CString strFile = dlg.GetPathName();
        CString strError;
        const TextImportResult result = ImportTextFile(theSqlite.m_strDbPath, m_strTableName, nCols,
                                                       colTypes.data(), strFile, strError);
        if (result == TextImportResult::NotWritten) {
            ReportNotWritten(*this, strError);
            return;
        }
        // Another program may have dropped the table while the dialog showed.
        if (result == TextImportResult::Failed && ReportTableGone(*this, m_strTableName))
            return;
        CString strMessage;
        if (result == TextImportResult::FileNotOpened) {
            strMessage.Format("ファイル %s を開けませんでした。", strFile.GetString());
        } else if (result == TextImportResult::Failed) {
            strMessage.Format("ファイル %s を取り込めませんでした。テーブルは元のままです。\n%s",
                              strFile.GetString(), strError.GetString());
        }
        if (!strMessage.IsEmpty())
            MessageBox(strMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    FillGrid();
}
