#include "db/sqliteconnection.h"

#include "platform/text/CodePage.h"

namespace {

void (*g_pfnLongLockWait)() = nullptr;

// Milliseconds waited before the nCount-th retry of a locked statement, and
// the pause before that retry: short at first, as SQLite's own busy timeout
// does, so that a lock held for a moment costs a moment.
int WaitedBefore(int nCount, int& nPause) {
    static const int kPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = static_cast<int>(sizeof kPauses / sizeof kPauses[0]);
    int nWaited = 0;
    for (int i = 0; i < nCount && i < kSteps; ++i)
        nWaited += kPauses[i];
    if (nCount >= kSteps)
        nWaited += (nCount - kSteps) * kPauses[kSteps - 1];
    nPause = kPauses[nCount < kSteps ? nCount : kSteps - 1];
    return nWaited;
}

// SQLite's busy handler of every connection: waits for another program's
// lock up to kLockWaitMs, and tells the window layer once when the wait has
// lasted kLongLockWaitMs. Returns 0 (give up, SQLITE_BUSY) after that.
int WaitForLock(void*, int nCount) {
    int nPause = 0;
    const int nWaited = WaitedBefore(nCount, nPause);
    if (nWaited >= kLockWaitMs)
        return 0;
    int nPreviousPause = 0;
    if (nWaited >= kLongLockWaitMs && nCount > 0 &&
        WaitedBefore(nCount - 1, nPreviousPause) < kLongLockWaitMs && g_pfnLongLockWait)
        g_pfnLongLockWait();
    sqlite3_sleep(nPause < kLockWaitMs - nWaited ? nPause : kLockWaitMs - nWaited);
    return 1;
}

} // namespace

void SetLongLockWaitHandler(void (*pfnHandler)()) {
    g_pfnLongLockWait = pfnHandler;
}

SqliteDb OpenDatabase(const CString& path, SqlResult* pResult) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(Cp932ToUtf8(path).c_str(), &db);
    if (rc == SQLITE_OK)
        sqlite3_busy_handler(db, WaitForLock, nullptr);
    if (pResult)
        *pResult = SqlResult::Of(db, rc);
    return SqliteDb(db);
}

SqlResult SqliteRun(sqlite3* db, const char* pszSql) {
    // A failed statement leaves its error text on the connection.
    return SqlResult::Of(db, sqlite3_exec(db, pszSql, nullptr, nullptr, nullptr));
}

CString SqliteExec(sqlite3* db, const char* pszSql) {
    return SqliteRun(db, pszSql).Error();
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
