// The text of a currency amount as OLE Automation's currency-to-text
// conversion gives it for the user's locale without flags: the amount with
// up to four decimals, trailing zeros dropped, the locale's decimal point,
// no digit grouping and no currency symbol (1234.5, -0.0001, 7).
#pragma once

#include "platform/ole/OleTypes.h"
#include "platform/text/CString.h"

// The decimal point of the current C locale (LC_NUMERIC); "." when
// the locale names none.
CString OleLocaleDecimalPoint();

CString OleCurrencyToText(const CY& cy);
// The same with a given decimal point (for tests and callers that know it).
CString OleCurrencyToText(const CY& cy, const char* pszDecimalPoint);
