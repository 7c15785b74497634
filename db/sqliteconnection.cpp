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

CString SqliteColumnText(sqlite3_stmt* stmt, int i) {
    const unsigned char* p = sqlite3_column_text(stmt, i);
    return p ? CString(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, i)) : CString();
}

std::vector<std::vector<CString>> SqliteQueryTexts(sqlite3* db, const CString& strSql,
                                                   const std::vector<CString>& params,
                                                   bool* pbDone) {
    std::vector<std::vector<CString>> rows;
    SqliteStmt stmt = SqlitePrepare(db, strSql);
    int rc = SQLITE_ERROR;
    if (stmt) {
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt.get(), static_cast<int>(i) + 1, params[i].GetString(),
                              params[i].GetLength(), SQLITE_STATIC);
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            std::vector<CString> row;
            for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i)
                row.push_back(SqliteColumnText(stmt.get(), i));
            rows.push_back(row);
        }
    }
    if (pbDone)
        *pbDone = rc == SQLITE_DONE;
    return rows;
}
