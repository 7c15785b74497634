// How a command of the form ends when the database did not do what it
// asked: a database that could not be written (a lock that another program
// held too long, a read-only file or folder, a full disk, an I/O error, a
// damaged file), or a table that another program dropped or renamed while
// the form showed it. Each function returns true when it told the user; the
// command then ends there. No connection is open while a message shows.
#pragma once

#include "platform/text/CString.h"

class CTABFORGEView;
class SqlResult;

// Says that the database could not be written, with SQLite's reason. The
// form is left as it is, so the edit boxes keep what the user typed and the
// command can be given again.
void ReportNotWritten(CTABFORGEView& view, const CString& strReason);

// The same when the failure is the database's own, not the statement's.
bool ReportWriteFailure(CTABFORGEView& view, const SqlResult& result);

// When strTable names a table that is no longer in the database (compared
// as SQLite compares names): refreshes the tree, which makes the first
// table current, fills the grid with it and says that the table is gone.
// A table of no name (no table is current) is never gone.
bool ReportTableGone(CTABFORGEView& view, const CString& strTable);

// After a statement on strTable failed, or gave no columns: the database's
// own failure as ReportWriteFailure says it, then a table that is gone as
// ReportTableGone does (a catalogue that cannot be read is the database's
// failure too). A statement that SQLite refused on a table that is still
// there is left to the command (false).
bool ReportFailureOn(CTABFORGEView& view, const CString& strTable, const SqlResult& result);
