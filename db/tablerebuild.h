// Rebuilding a table from a new list of field definitions, keeping its rows.
// The new table is created under a free temporary name, receives the rows of
// the old one (each with its rowid), and then takes its place; the indexes
// and triggers of the old table are made again from their stored SQL. All of
// it runs in one transaction on one connection, so that a definition SQLite
// refuses leaves the old table, its rows and its definition exactly as they
// were. No window code here.
#pragma once

#include "db/sqlresult.h"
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
    // A field that the command carries over unchanged. When strType would
    // change one of its stored values or a value's storage class (through
    // the column affinity that the type gives), the field keeps the declared
    // type of the old table instead.
    bool bKept = false;
};

// What a rebuild did besides the table itself.
struct RebuildReport {
    // Indexes and triggers of the table that could not be made again (they
    // name a field that is gone, or SQLite refuses them on the new rows).
    std::vector<CString> dropped;
    // Tables whose foreign keys the new table would break (rows without
    // their parent row, or a parent key that is no longer unique); when
    // there are any, the rebuild was rolled back.
    std::vector<CString> brokenForeignKeys;
    // Why a rebuild that changed nothing failed: the step that stopped it,
    // with SQLite's code and text, whether the database's own failure (a
    // lock held past the wait, a read-only file or folder, a full disk, an
    // I/O error) or a statement that SQLite refused. Success when the
    // rebuild ran, or when a foreign key stopped it.
    SqlResult failure;
};

// The column affinity that SQLite gives a declared type, by its rules on
// the type text: "INT" gives 'i' (INTEGER); "CHAR", "CLOB" or "TEXT" 't'
// (TEXT); "BLOB" or no type 'b' (BLOB); "REAL", "FLOA" or "DOUB" 'r'
// (REAL); anything else 'n' (NUMERIC). Letters compare without case.
char ColumnAffinity(const CString& strType);

// A field definition: the name as a quoted identifier, one blank and the
// declared type; a field without a type is its name alone.
CString FieldDefinition(const RebuildField& field);

// The create statement of a table: the name as a quoted identifier, then in
// parentheses the field definitions (quoted name, one blank, declared type),
// separated by a comma and a blank, with no separator after the last one.
CString BuildCreateStatement(const CString& strTable, const std::vector<RebuildField>& fields);

// Rebuilds table strTable of the database file strDbPath (CP932 path).
// With bReplaceOld the table exists and has nOldFields fields: the new table
// receives every row of it with its rowid (each field the values of its
// source field), and then replaces it. A renamed field carries its new name
// into the indexes, triggers and views that name it. The indexes and
// triggers of the table are made again; those that cannot be are left out
// and listed in pReport. Constraints of the old definition are not carried.
// Without bReplaceOld the table is only created. Foreign-key enforcement is
// off for the run, so that dropping the old table touches no other table;
// when the file has foreign keys, they are checked for the table and the
// tables that refer to it afterwards, and a rebuild that breaks one is
// rolled back. Returns false, with nothing changed, when SQLite refuses any
// step (a field name used twice, no fields at all, a type it does not
// accept, a table with more fields than nOldFields, a file that cannot be
// written) or a foreign key would break.
bool RebuildTable(const CString& strDbPath, const CString& strTable, bool bReplaceOld,
                  int nOldFields, const std::vector<RebuildField>& fields,
                  RebuildReport* pReport = nullptr);

// The same on a connection that the caller has open and that is in no
// transaction; its settings are as before afterwards.
bool RebuildTable(sqlite3* db, const CString& strTable, bool bReplaceOld, int nOldFields,
                  const std::vector<RebuildField>& fields, RebuildReport* pReport = nullptr);
