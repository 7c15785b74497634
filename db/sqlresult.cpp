/*
 * Turns SQLite result codes into SqlResult values that always carry an error text on failure, and
 * sorts them by primary code into whose failure they are.
 */
#include "db/sqlresult.h"

#include <sqlite3.h>

SqlResult::SqlResult(int nCode, const CString& strError) : m_nCode(nCode), m_strError(strError) {
    if (m_nCode != SQLITE_OK && m_strError.IsEmpty())
        m_strError = sqlite3_errstr(m_nCode);
}

SqlResult SqlResult::Of(sqlite3* db, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return SqlResult();
    if (!db)
        return SqlResult(rc, CString());
    // The connection's code tells the extended reason when it is the same
    // failure.
    const int nExtended = sqlite3_extended_errcode(db);
    // The low byte is the primary code: SQLITE_IOERR_WRITE (778) & 0xFF gives 10, SQLITE_IOERR. A
    // mismatch means the connection's last error belongs to another call.
    if ((nExtended & 0xFF) != (rc & 0xFF))
        return SqlResult(rc, CString());
    return SqlResult(nExtended, sqlite3_errmsg(db));
}

SqlFault SqlResult::Fault() const {
    // Masking lets every extended code fall into its primary code's case.
    switch (m_nCode & 0xFF) {
    case SQLITE_OK:
        return SqlFault::None;
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
    case SQLITE_NOTADB:
        return SqlFault::Database;
    default:
        return SqlFault::Statement;
    }
}
