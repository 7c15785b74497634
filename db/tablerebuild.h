// Rebuilding a table from a new list of field definitions, keeping its rows.
// The new table is created under a free temporary name, receives the rows of
// the old one, and then takes its place; all of it in one transaction on one
// connection, so that a definition SQLite refuses leaves the old table, its
// rows and its definition exactly as they were. No window code here.
#pragma once

#include "platform/text/CString.h"

#include <vector>

struct sqlite3;

// One field of the rebuilt table.
struct RebuildField {
    // Name and declared type in the new table.
    CString strName;
    CString strType;
    // The field of the old table whose values it receives; with bFromOld
    // false the field starts NULL in every row.
    CString strSource;
    bool bFromOld = false;
};

// The create statement of a table: the name as a quoted identifier, then in
// parentheses the field definitions (quoted name, one blank, declared type),
// separated by a comma and a blank, with no separator after the last one.
CString BuildCreateStatement(const CString& strTable, const std::vector<RebuildField>& fields);

// Rebuilds table strTable of the database file strDbPath (CP932 path).
// With bReplaceOld the table exists and has nOldFields fields: the new table
// receives every row of it (each field the values of its source field), and
// then replaces it; its indexes and triggers go with it. Without bReplaceOld
// the table is only created. Foreign-key enforcement is off for the run, so
// that dropping the old table touches no other table. Returns false, with
// nothing changed, when SQLite refuses any step (a field name used twice, no
// fields at all, a type it does not accept, a table with more fields than
// nOldFields, a file that cannot be written).
bool RebuildTable(const CString& strDbPath, const CString& strTable, bool bReplaceOld,
                  int nOldFields, const std::vector<RebuildField>& fields);

// The same on a connection that the caller has open and that is in no
// transaction; its foreign-key setting is as before afterwards.
bool RebuildTable(sqlite3* db, const CString& strTable, bool bReplaceOld, int nOldFields,
                  const std::vector<RebuildField>& fields);
