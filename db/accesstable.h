// Making the SQLite table of one Access table. Form 1: the table under its
// own name, one column per field (INTEGER for a Long field, TEXT for every
// other). Form 2, when SQLite refuses that: numbered TEXT columns F0, F1...
// with the field names as the first row. Form 3, when SQLite refuses the
// name too: the same under the name Table<definition number>. No window
// code here.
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

// DAO's type code of a Long field, the one type that becomes a number.
constexpr const char* kAccessLongType = "4";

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
