// Making the SQLite table of one Access table. Form 1: the table under its
// own name, one column per field, declared by the field's type (see
// AccessDeclaredType) with its key, NOT NULL, DEFAULT and description. Form 2, when SQLite refuses
// that: numbered columns F0, F1... with the field names as the first row. Form 3, when SQLite
// refuses the name too: the same under the name Table<definition number>.
// The numbered columns have no declared type, so that every value keeps
// the storage class it is bound with. No window code here.
#pragma once

#include "platform/text/CString.h"

#include <vector>

struct sqlite3;

// One field of an Access table as the conversion keeps it: its name, and
// its DAO type code and size as decimal texts; then what its column
// declares beyond its type in form 1.
struct AccessField {
    AccessField() = default;
    AccessField(const CString& name, const CString& type, const CString& size)
        : strName(name), strType(type), strSize(size) {}

    CString strName;
    CString strType;
    CString strSize;
    // The table's key alone, numbered by Jet (AutoNumber): the column is
    // INTEGER PRIMARY KEY AUTOINCREMENT, so new rows go on above the
    // highest number, as in Access.
    bool bAutoKey = false;
    bool bRequired = false; // NOT NULL
    int nPrecision = 0;     // of a Decimal
    int nScale = 0;
    CString strDefault;     // the SQL after DEFAULT; empty for none
    CString strDescription; // a comment after the column's definition
};

struct AccessTableMade {
    int nForm = 0;    // 1, 2 or 3; 0 when no table could be made
    CString strName;  // the table's name in the new file
    CString strError; // SQLite's error when nForm is 0
};

// The column list of form 1 (the table's description, when given, as a
// comment before it) and of forms 2 and 3.
CString FieldColumns(const std::vector<AccessField>& fields,
                     const CString& strTableDescription = CString());
CString NumberedColumns(int nFields);

// Makes the table of the Access table strTable, definition nDefinition,
// on the connection db. A table of that name made before this conversion
// is dropped first; one that this conversion made (listed in `made`) is
// kept, and a numbered name already in use gets a suffix ("Table8_1"). The
// table made is added to `made`. strConstraints (table constraints such as
// FOREIGN KEY clauses, each beginning with ", ") go into form 1 only.
AccessTableMade MakeAccessTable(sqlite3* db, const CString& strTable, int nDefinition,
                                const std::vector<AccessField>& fields,
                                const CString& strConstraints, std::vector<CString>& made,
                                const CString& strTableDescription = CString());

// One column of a key: its name and direction.
struct AccessKeyColumn {
    CString strName;
    bool bDescending = false;
};

// ", PRIMARY KEY ("c1", "c2" DESC)".
CString PrimaryKeyClause(const std::vector<AccessKeyColumn>& columns);

// ", FOREIGN KEY ("c1", ...) REFERENCES "parent"("p1", ...)" with the
// cascades asked for.
enum class AccessOnDelete { kNothing, kCascade, kSetNull };
CString ForeignKeyClause(const std::vector<CString>& columns, const CString& strParent,
                         const std::vector<CString>& parentColumns, bool bUpdateCascade,
                         AccessOnDelete onDelete);

// "CREATE [UNIQUE] INDEX "name" ON "table" ("c1", "c2" DESC)".
CString CreateIndexSql(const CString& strIndex, const CString& strTable,
                       const std::vector<AccessKeyColumn>& columns, bool bUnique);

// strName, or strName with "_1", "_2"... when a table, index, view or
// trigger of the database already has it (letter case not counting).
CString FreeSchemaName(sqlite3* db, const CString& strName);

// A row whose foreign key finds no parent row, as PRAGMA foreign_key_check
// gives it.
struct ForeignKeyViolation {
    CString strTable;
    long long nRowId = 0;
    CString strParent;
};

// The violations of the foreign keys of one table of the database file;
// strError is SQLite's error when the check cannot run (a parent key
// without a unique index, for one).
std::vector<ForeignKeyViolation> CheckForeignKeys(const CString& strDbPath, const CString& strTable,
                                                  CString& strError);
