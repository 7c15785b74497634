// What a statement or an operation on the database came to: SQLite's result
// code and error text, and whose failure it is, so that the form can decide
// what to tell the user. No window code here.
#pragma once

#include "platform/text/CString.h"

struct sqlite3;

// Whose failure a result is.
enum class SqlFault {
    // It ran.
    None,
    // SQLite refused the statement or its values: a name it does not know,
    // a constraint, a type, a value too large.
    Statement,
    // The database could not be read or written, whatever the statement:
    // a lock that another program held past the wait, a read-only file or
    // folder, a full disk, an I/O error, a damaged file or one that is no
    // database, a file that cannot be opened, no memory.
    Database,
};

class SqlResult {
public:
    // Success.
    SqlResult() = default;
    // A failure with SQLite's (extended) result code and its error text.
    SqlResult(int nCode, const CString& strError);

    // The result rc of a call on connection db: success for SQLITE_OK,
    // SQLITE_ROW and SQLITE_DONE; otherwise the connection's extended code
    // and error text (SQLite's text for rc when the connection has none).
    static SqlResult Of(sqlite3* db, int rc);

    bool Ok() const { return m_nCode == 0; }
    int Code() const { return m_nCode; }
    const CString& Error() const { return m_strError; }
    SqlFault Fault() const;
    bool IsDatabaseFault() const { return Fault() == SqlFault::Database; }

private:
    int m_nCode = 0;
    CString m_strError;
};
