// Texts of the values that DAO hands over as VARIANTs: what the Access
// conversion writes to its log and into the SQLite statements.
#pragma once

#include "platform/ole/COleVariant.h"
#include "platform/text/CString.h"

// "TRUE" when b is not 0, "FALSE" when it is.
CString BoolToText(short b);

// The value's text by its VARIANT type: the contents of the common scalar
// types, the type's name for the others, "Fish" for what has no text.
CString VariantToText(const COleVariant& var);

// The name of a VARIANT type number without flags ("VT_I4"), or nullptr for
// a number that has none.
const char* VariantTypeName(unsigned int nType);

// Year, month and day of a day count from 1 January 1970 (proleptic
// Gregorian calendar).
void CivilFromDays(long long nDays, int& nYear, int& nMonth, int& nDay);
