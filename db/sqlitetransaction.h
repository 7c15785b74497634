// One transaction on an open connection: begun when the object is made,
// rolled back when the object goes out of scope unless Commit succeeded.
// No window code here.
#pragma once

#include "db/sqlresult.h"
#include "platform/text/CString.h"

struct sqlite3;

class CSqliteTransaction {
public:
    // Begins with BEGIN IMMEDIATE, so that the write lock is taken before
    // anything is read; with bImmediate false a deferred BEGIN.
    explicit CSqliteTransaction(sqlite3* db, bool bImmediate = true);
    ~CSqliteTransaction();
    CSqliteTransaction(const CSqliteTransaction&) = delete;
    CSqliteTransaction& operator=(const CSqliteTransaction&) = delete;

    // True while the transaction is open: begun, neither committed nor
    // rolled back.
    bool IsOpen() const { return m_bOpen; }
    // What the BEGIN or the COMMIT came to, and its error text (empty when
    // it ran).
    const SqlResult& GetResult() const { return m_result; }
    const CString& GetError() const { return m_result.Error(); }
    // Commits; false (with the error text) when the commit failed, and the
    // transaction is then rolled back.
    bool Commit();
    // Rolls back now; does nothing when the transaction is not open.
    void Rollback();
    // After a rollback (or a failed commit): whether the file on disk is
    // known to be as it was before the transaction, with no hot journal
    // left beside it. A write that failed half-way (a full disk) can leave
    // SQLite unable to roll back at once; it then puts the file back from
    // the journal when it next reads it, which the rollback does at once on
    // the same connection. False when even that failed: the journal beside
    // the file is then all that restores it.
    bool LeftFileAsItWas() const { return m_bFileAsItWas; }

private:
    sqlite3* m_db;
    bool m_bOpen;
    bool m_bFileAsItWas = true;
    SqlResult m_result;
};

// Runs the statements of strSql on a connection of its own to the database
// file strDbPath (in the encoding of its texts), in one transaction begun
// with BEGIN IMMEDIATE: all of them, or, when one fails, none. What the
// first failure came to, success when everything was committed.
SqlResult ExecInTransaction(const CString& strDbPath, const CString& strSql);
