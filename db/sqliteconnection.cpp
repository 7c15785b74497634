#include "db/sqliteconnection.h"

#include "platform/text/CodePage.h"

SqliteDb OpenDatabase(const CString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(Cp932ToUtf8(path).c_str(), &db);
    return SqliteDb(db);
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
