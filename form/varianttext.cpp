#include "form/varianttext.h"

#include "platform/ole/OleCurrency.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// "%e" as the C runtime of Windows writes it: the exponent has at least
// three digits (1.500000e+000). Written into psz (room for 32 bytes);
// returns the length. The digits are those of printf's "%e" (correctly
// rounded), made without printf, which is slow.
int FormatExponent(double d, char* psz) {
    if (!std::isfinite(d))
        return std::snprintf(psz, 32, "%e", d); // inf, nan
    const std::to_chars_result r =
        std::to_chars(psz, psz + 32, d, std::chars_format::scientific, 6);
    char* pEnd = r.ptr;
    char* pE = static_cast<char*>(std::memchr(psz, 'e', static_cast<size_t>(pEnd - psz)));
    if (pE == nullptr || pEnd - (pE + 2) >= 3)
        return static_cast<int>(pEnd - psz);
    // Two exponent digits: one 0 goes before them.
    pEnd[0] = pEnd[-1];
    pEnd[-1] = pEnd[-2];
    pEnd[-2] = '0';
    return static_cast<int>(pEnd + 1 - psz);
}

// Decimal digits of a signed integer into psz (room for 24 bytes); returns
// the length.
int FormatInteger(long long n, char* psz) {
    char szDigits[24];
    int nDigits = 0;
    unsigned long long u =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
        szDigits[nDigits++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    int nLength = 0;
    if (n < 0)
        psz[nLength++] = '-';
    while (nDigits > 0)
        psz[nLength++] = szDigits[--nDigits];
    return nLength;
}

// Two decimal digits of 0 to 99.
void TwoDigits(int n, char* p) {
    p[0] = static_cast<char>('0' + n / 10);
    p[1] = static_cast<char>('0' + n % 10);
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
    // Day 25569 is 1 January 1970.
    CivilFromDays(nDays - 25569, nYear, nMonth, nDay);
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
    const unsigned int nType = var.vt;
    char sz[64];

    // The common scalar types, written straight into one text.
    switch (nType) {
    case VT_EMPTY:
    case VT_NULL:
        return CString("NULL", 4);
    case VT_I2:
        return CString(sz, FormatInteger(var.iVal, sz));
    case VT_I4:
        return CString(sz, FormatInteger(var.lVal, sz));
    case VT_R4:
        return CString(sz, FormatExponent(static_cast<double>(var.fltVal), sz));
    case VT_R8:
        return CString(sz, FormatExponent(var.dblVal, sz));
    case VT_DATE: {
        int nYear = 0, nMonth = 0, nDay = 0;
        if (!BreakDownDate(var.date, nYear, nMonth, nDay))
            return CString("Invalid DateTime");
        TwoDigits(nMonth, sz);
        sz[2] = ' ';
        TwoDigits(nDay, sz + 3);
        sz[5] = ' ';
        TwoDigits(nYear % 100, sz + 6);
        return CString(sz, 8);
    }
    case VT_BSTR:
        return var.GetBstrText();
    case VT_BOOL:
        return BoolToText(var.boolVal);
    case VT_UI1: {
        static const char szHex[] = "0123456789ABCDEF";
        sz[0] = '0';
        sz[1] = 'x';
        sz[2] = szHex[var.bVal >> 4];
        sz[3] = szHex[var.bVal & 0x0F];
        return CString(sz, 4);
    }
    default:
        break;
    }

    CString strText("Fish");
    if (nType <= VT_CLSID) {
        switch (nType) {
        case VT_CY:
            strText = OleCurrencyToText(var.cyVal);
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

void CivilFromDays(long long nDays, int& nYear, int& nMonth, int& nDay) {
    const long long z = nDays + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    nDay = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    nMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    nYear = static_cast<int>(yoe + era * 400 + (nMonth <= 2 ? 1 : 0));
}
