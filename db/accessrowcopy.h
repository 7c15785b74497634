// The row copy of one Access table into the new SQLite file: a connection
// of its own, one transaction, one prepared INSERT for every row. Unless
// Commit succeeds, the rows of the table go with the object. Every method
// that can fail returns SQLite's error text, empty when it ran. No window
// code here.
#pragma once

#include "db/sqlitehandle.h"
#include "db/sqlitetransaction.h"
#include "platform/text/CString.h"

#include <memory>

class CAccessRowCopy {
public:
    CAccessRowCopy() = default;
    CAccessRowCopy(const CAccessRowCopy&) = delete;
    CAccessRowCopy& operator=(const CAccessRowCopy&) = delete;

    // Opens the database file (in UTF-8) and begins the transaction.
    CString Begin(const CString& strDbPath);
    // The INSERT of nFields values into the table.
    CString Prepare(const CString& strTable, int nFields);

    // The values of a row, by field number from 0. Texts and bytes bound
    // to a row must stay alive until Insert.
    void BindText(int k, const CString& s);
    void BindText(int k, const char* pch, int nLength);
    void BindBlob(int k, const void* p, int nLength);
    void BindInteger(int k, long long n);
    void BindReal(int k, double d);
    void BindNull(int k);

    // Inserts the bound row. A row refused for its own values (a value too
    // large, a constraint) is passed over and gives the empty text; any
    // other failure (a full disk, an unwritable file) gives its error.
    CString Insert();
    // Runs a statement in the transaction (after the rows: the table's
    // indexes). bRefused tells a statement that the table's rows refuse
    // (a unique index over rows that are not unique) from a failure that
    // ends the table (a full disk).
    CString Execute(const CString& strSql, bool& bRefused);
    sqlite3* GetConnection() const { return m_db.get(); }
    CString Commit();
    // The rows that Insert has written so far.
    long GetInsertedRows() const { return m_nInserted; }

private:
    SqliteDb m_db;
    SqliteStmt m_stmt;
    std::unique_ptr<CSqliteTransaction> m_pTransaction;
    long m_nInserted = 0;
};
