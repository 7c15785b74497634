/*
 * Turns a failed form command into a message for the user. ReportWriteFailure reports only
 * SQLite's own database faults, and ReportTableGone reports a table missing from the catalogue
 * after refreshing the tree and grid. ReportFailureOn tries the first and then the second,
 * counting an unreadable catalogue as a database fault. Each beeps and shows a modal exclamation
 * box, and returns true only then.
 */
#include "form/commandfailure.h"

#include "db/sqliteaccess.h"
#include "db/sqlresult.h"
#include "form/tabforgeview.h"

namespace {

const char kNotWritten[] = "データベースに書き込めませんでした。\n%s";
const char kTableGone[] = "テーブル '%s' はもうありません。テーブルの一覧を更新しました。";

void Tell(CTABFORGEView& view, const CString& strMessage) {
    MessageBeep(0);
    view.MessageBox(strMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The form shows the database as it now is, and the user learns why. (The
// name is a copy: the refresh changes the current table.)
void ShowTableGone(CTABFORGEView& view, const CString strTable) {
    view.RefreshTableTree();
    view.FillGrid();
    CString strMessage;
    strMessage.Format(kTableGone, strTable.GetString());
    Tell(view, strMessage);
}

} // namespace

void ReportNotWritten(CTABFORGEView& view, const CString& strReason) {
    CString strMessage;
    strMessage.Format(kNotWritten, strReason.GetString());
    Tell(view, strMessage);
}

bool ReportWriteFailure(CTABFORGEView& view, const SqlResult& result) {
    if (!result.IsDatabaseFault())
        return false;
    ReportNotWritten(view, result.Error());
    return true;
}

bool ReportTableGone(CTABFORGEView& view, const CString& strTable) {
    // A lookup that is Found or Unreadable returns false here, so only a table known to be Missing
    // is reported.
    if (strTable.IsEmpty() || theSqlite.FindTable(strTable) != CSqliteAccess::TableLookup::Missing)
        return false;
    ShowTableGone(view, strTable);
    return true;
}

bool ReportFailureOn(CTABFORGEView& view, const CString& strTable, const SqlResult& result) {
    if (ReportWriteFailure(view, result))
        return true;
    if (strTable.IsEmpty())
        return false;
    // A table that is still Found leaves the refused statement to the command.
    switch (theSqlite.FindTable(strTable)) {
    case CSqliteAccess::TableLookup::Found:
        return false;
    case CSqliteAccess::TableLookup::Unreadable:
        // If the lookup's own result is not a database fault, this returns false as well.
        return ReportWriteFailure(view, theSqlite.LastResult());
    case CSqliteAccess::TableLookup::Missing:
        break;
    }
    ShowTableGone(view, strTable);
    return true;
}
