#include "form/varianttext.h"

#include "platform/ole/OleCurrency.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// "%e" as the C runtime of Windows writes it: the exponent has at least
// three digits (1.500000e+000).
CString FormatExponent(double d) {
    char sz[64];
    std::snprintf(sz, sizeof(sz), "%e", d);
    char* pE = std::strchr(sz, 'e');
    if (pE == nullptr || (pE[1] != '+' && pE[1] != '-'))
        return CString(sz); // inf, nan
    char* pDigits = pE + 2;
    const size_t nDigits = std::strlen(pDigits);
    if (nDigits >= 3)
        return CString(sz);
    CString strText(sz, static_cast<int>(pDigits - sz));
    strText += CString('0', static_cast<int>(3 - nDigits));
    strText += pDigits;
    return strText;
}

// Month, day and year of an OLE date, or false when the date lies outside
// the years 100 to 9999 (or is no number).
bool BreakDownDate(double dDate, int& nYear, int& nMonth, int& nDay) {
    // From 1 January 100 to the end of 31 December 9999.
    if (!(dDate > -657435.0 && dDate < 2958466.0))
        return false;
    // Round to the half second, as the time of day is shown to seconds.
    const double dHalfSecond = 1.0 / (2.0 * 86400.0);
    const double dRounded = dDate + (dDate >= 0 ? dHalfSecond : -dHalfSecond);
    // The day part runs toward zero: -1.25 is 29 December 1899, 6:00.
    const long long nDays = static_cast<long long>(dRounded);
    // Days from 1970-01-01 (civil calendar, proleptic Gregorian).
    const long long z = nDays - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    nDay = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    nMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    nYear = static_cast<int>(yoe + era * 400 + (nMonth <= 2 ? 1 : 0));
    return nYear >= 100 && nYear <= 9999;
}

const char* const g_apszTypeNames[] = {
    "VT_EMPTY",   "VT_NULL",    "VT_I2",   "VT_I4",        "VT_R4",     "VT_R8",
    "VT_CY",      "VT_DATE",    "VT_BSTR", "VT_DISPATCH",  "VT_ERROR",  "VT_BOOL",
    "VT_VARIANT", "VT_UNKNOWN", nullptr,   nullptr,        "VT_I1",     "VT_UI1",
    "VT_UI2",     "VT_UI4",     "VT_I8",   "VT_UI8",       "VT_INT",    "VT_UINT",
    "VT_VOID",    "VT_HRESULT", "VT_PTR",  "VT_SAFEARRAY", "VT_CARRAY", "VT_USERDEFINED",
    "VT_LPSTR",   "VT_LPWSTR",
};

const char* const g_apszHighTypeNames[] = {
    "VT_FILETIME",      "VT_BLOB",        "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT",
    "VT_STORED_OBJECT", "VT_BLOB_OBJECT", "VT_CF",     "VT_CLSID",
};

} // namespace

const char* VariantTypeName(unsigned int nType) {
    if (nType < sizeof(g_apszTypeNames) / sizeof(g_apszTypeNames[0]))
        return g_apszTypeNames[nType];
    if (nType >= VT_FILETIME && nType <= VT_CLSID)
        return g_apszHighTypeNames[nType - VT_FILETIME];
    return nullptr;
}

CString BoolToText(short b) {
    return CString(b != 0 ? "TRUE" : "FALSE");
}

CString VariantToText(const COleVariant& var) {
    CString strText("Fish");
    const unsigned int nType = var.vt;

    if (nType <= VT_CLSID) {
        switch (nType) {
        case VT_EMPTY:
        case VT_NULL:
            strText = "NULL";
            break;
        case VT_I2:
            strText.Format("%hd", var.iVal);
            break;
        case VT_I4:
            strText.Format("%d", static_cast<int>(var.lVal));
            break;
        case VT_R4:
            strText = FormatExponent(static_cast<double>(var.fltVal));
            break;
        case VT_R8:
            strText = FormatExponent(var.dblVal);
            break;
        case VT_CY:
            strText = OleCurrencyToText(var.cyVal);
            break;
        case VT_DATE: {
            int nYear = 0, nMonth = 0, nDay = 0;
            if (BreakDownDate(var.date, nYear, nMonth, nDay))
                strText.Format("%02d %02d %02d", nMonth, nDay, nYear % 100);
            else
                strText = "Invalid DateTime";
            break;
        }
        case VT_BSTR:
            strText = var.GetBstrText();
            break;
        case VT_BOOL:
            return BoolToText(var.boolVal);
        case VT_UI1:
            strText.Format("0x%02hX", static_cast<unsigned short>(var.bVal));
            break;
        default: {
            const char* pszName = VariantTypeName(nType);
            if (pszName != nullptr)
                strText = pszName;
            break;
        }
        }
    }

    if ((nType & (VT_ARRAY | VT_BYREF)) != 0) {
        strText.Empty();
        if ((nType & VT_ARRAY) != 0)
            strText += "Array of ";
        if ((nType & VT_BYREF) != 0)
            strText += "Pointer to ";
        const char* pszName =
            VariantTypeName(nType & ~static_cast<unsigned int>(VT_ARRAY | VT_BYREF));
        if (pszName != nullptr)
            strText += pszName;
    }
    return strText;
}
