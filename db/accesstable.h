// Making the SQLite table of one Access table. Form 1: the table under its
// own name, one column per field, declared by the field's type (see
// AccessColumnType). Form 2, when SQLite refuses that: numbered columns
// F0, F1... with the field names as the first row. Form 3, when SQLite
// refuses the name too: the same under the name Table<definition number>.
// The numbered columns have no declared type, so that every value keeps
// the storage class it is bound with. No window code here.
#pragma once

#include "platform/text/CString.h"

#include <vector>

class CSqliteAccess;

// One field of an Access table as the conversion keeps it: its name, and
// its DAO type code and size as decimal texts.
struct AccessField {
    CString strName;
    CString strType;
    CString strSize;
};

// The declared type of the column of a field of DAO type nDaoType: INTEGER
// for Byte, Integer, Long and Large Number; REAL for Single and Double;
// NUMERIC for Currency and Decimal; TEXT for Yes/No (its texts TRUE and
// FALSE), Date/Time (as SQLite writes dates), Text, Memo and GUID; BLOB
// for Binary, OLE Object and any other type.
const char* AccessColumnType(int nDaoType);

struct AccessTableMade {
    int nForm = 0;    // 1, 2 or 3; 0 when no table could be made
    CString strName;  // the table's name in the new file
    CString strError; // SQLite's error when nForm is 0
};

// The column list of form 1 and of forms 2 and 3.
CString FieldColumns(const std::vector<AccessField>& fields);
CString NumberedColumns(int nFields);

// Makes the table of the Access table strTable, definition nDefinition,
// in the database of `sqlite`. A table of that name made before this
// conversion is dropped first; one that this conversion made (listed in
// `made`) is kept, and a numbered name already in use gets a suffix
// ("Table8_1"). The table made is added to `made`.
AccessTableMade MakeAccessTable(CSqliteAccess& sqlite, const CString& strTable, int nDefinition,
                                const std::vector<AccessField>& fields, std::vector<CString>& made);
