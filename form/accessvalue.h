// The value that the Access conversion writes into the new database for a
// value that DAO hands over: the exact value, in the storage class that
// suits its field's type (see AccessDeclaredType). No window code here.
#pragma once

#include "platform/ole/COleVariant.h"
#include "platform/text/CString.h"

#include <string>

struct AccessSqlValue {
    enum Kind { kNull, kInteger, kReal, kText, kBlob } kind = kNull;
    long long nInt = 0;
    double dReal = 0;
    // kText and kBlob: the bytes, in the value's text, in its bytes or in
    // the scratch text given to MakeAccessSqlValue.
    const char* pBytes = nullptr;
    int nLength = 0;
};

// The value of var, a value of a field of DAO type nDaoType:
// - NULL for a value without contents, in every field;
// - Byte, Integer, Long, Large Number: an INTEGER;
// - Single (widened exactly), Double: a REAL;
// - Currency, Decimal: an INTEGER when whole (and within 64 bits), else
//   the REAL nearest the exact value (the same number as its decimal text
//   up to 15 significant digits);
// - Date/Time: the TEXT SQLite's date functions read, YYYY-MM-DD HH:MM:SS
//   with .SSS when the time has milliseconds, .fffffff (7 digits) for a
//   Date/Time Extended value; a date beyond the years 100 to 9999 (which
//   Access does not write) keeps its number as a REAL;
// - GUID: the TEXT {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX};
// - Binary, OLE Object: a BLOB of every byte;
// - Yes/No: the INTEGER 1 for Yes, 0 for No (the log keeps TRUE and FALSE);
// - Text, Memo: the TEXT strText, the value's text as the log has it.
// strText must stay alive as long as the result; scratch keeps the bytes
// of a text made here.
AccessSqlValue MakeAccessSqlValue(const COleVariant& var, int nDaoType, const CString& strText,
                                  std::string& scratch);
