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

    // The texts bound to a row must stay alive until Insert or Skip.
    void BindText(int k, const CString& s);
    // A Long value's text enters as a number: a decimal integer, or NULL
    // for a field without a value. False for any other text, which would
    // not be an SQL number: the row is then skipped.
    bool BindLong(int k, const CString& s);

    // Inserts the bound row. A row refused for its own values (a value too
    // large, a constraint) is passed over and gives the empty text; any
    // other failure (a full disk, an unwritable file) gives its error.
    CString Insert();
    // Drops the bound row without inserting it.
    void Skip();
    CString Commit();

private:
    SqliteDb m_db;
    SqliteStmt m_stmt;
    std::unique_ptr<CSqliteTransaction> m_pTransaction;
};
