#include "db/sqliteconnection.h"

#include "platform/text/CodePage.h"

SqliteDb OpenDatabase(const CString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(Cp932ToUtf8(path).c_str(), &db);
    return SqliteDb(db);
}

CString CheckDatabaseFile(const CString& path, DbFileMode mode) {
    sqlite3* pDb = nullptr;
    const int nFlags =
        SQLITE_OPEN_READWRITE | (mode == DbFileMode::kCreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(Cp932ToUtf8(path).c_str(), &pDb, nFlags, nullptr);
    SqliteDb db(pDb);
    if (rc != SQLITE_OK)
        return db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
    // The schema is read whole when the first statement is prepared; the
    // rows of sqlite_master are its own pages.
    CString strError;
    SqliteStmt stmt =
        SqlitePrepare(db.get(), "SELECT type, name, sql FROM sqlite_master", &strError);
    if (!stmt)
        return strError;
    int nStep = sqlite3_step(stmt.get());
    while (nStep == SQLITE_ROW)
        nStep = sqlite3_step(stmt.get());
    return nStep == SQLITE_DONE ? CString() : CString(sqlite3_errmsg(db.get()));
}

CString SqliteExec(sqlite3* db, const char* pszSql) {
    char* pszError = nullptr;
    const int rc = sqlite3_exec(db, pszSql, nullptr, nullptr, &pszError);
    CString strError;
    if (rc != SQLITE_OK)
        strError = pszError ? pszError : sqlite3_errstr(rc);
    sqlite3_free(pszError);
    return strError;
}

SqliteStmt SqlitePrepare(sqlite3* db, const CString& strSql, CString* pError) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, strSql.GetString(), strSql.GetLength(), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        if (pError)
            *pError = rc != SQLITE_OK ? CString(sqlite3_errmsg(db)) : CString("no statement");
        return SqliteStmt();
    }
    return SqliteStmt(stmt);
}
