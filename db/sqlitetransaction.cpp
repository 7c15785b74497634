#include "db/sqlitetransaction.h"

#include "db/sqliteconnection.h"

#include <sqlite3.h>

CSqliteTransaction::CSqliteTransaction(sqlite3* db, bool bImmediate) : m_db(db), m_bOpen(false) {
    m_strError = SqliteExec(m_db, bImmediate ? "BEGIN IMMEDIATE" : "BEGIN");
    m_bOpen = m_strError.IsEmpty();
}

CSqliteTransaction::~CSqliteTransaction() {
    Rollback();
}

bool CSqliteTransaction::Commit() {
    if (!m_bOpen)
        return false;
    m_strError = SqliteExec(m_db, "COMMIT");
    if (!m_strError.IsEmpty()) {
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
}
