#include "db/sqlitetransaction.h"

#include "db/sqliteconnection.h"

#include <sqlite3.h>

CSqliteTransaction::CSqliteTransaction(sqlite3* db, bool bImmediate) : m_db(db), m_bOpen(false) {
    m_result = SqliteRun(m_db, bImmediate ? "BEGIN IMMEDIATE" : "BEGIN");
    m_bOpen = m_result.Ok();
}

CSqliteTransaction::~CSqliteTransaction() {
    Rollback();
}

bool CSqliteTransaction::Commit() {
    if (!m_bOpen)
        return false;
    m_result = SqliteRun(m_db, "COMMIT");
    if (!m_result.Ok()) {
        Rollback();
        return false;
    }
    m_bOpen = false;
    return true;
}

void CSqliteTransaction::Rollback() {
    if (!m_bOpen)
        return;
    // A failed statement may already have ended the transaction.
    if (!sqlite3_get_autocommit(m_db))
        SqliteExec(m_db, "ROLLBACK");
    m_bOpen = false;
    // A read of the file makes SQLite play back and remove a hot journal
    // that a failed write left; it fails while the journal is still hot.
    m_bFileAsItWas = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                  nullptr) == SQLITE_OK;
}

SqlResult ExecInTransaction(const CString& strDbPath, const CString& strSql) {
    SqlResult result;
    SqliteDb db(OpenDatabase(strDbPath, &result));
    if (!result.Ok())
        return result;
    CSqliteTransaction transaction(db.get());
    if (!transaction.IsOpen())
        return transaction.GetResult();
    result = SqliteRun(db.get(), strSql);
    if (result.Ok() && !transaction.Commit())
        result = transaction.GetResult();
    return result;
}
