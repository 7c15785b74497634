#include "form/accessvalue.h"

#include "form/varianttext.h"
#include "platform/dao/DaoTypes.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// 128 bits hold the 96-bit magnitude of a DECIMAL.
__extension__ typedef unsigned __int128 Uint128;

// OLE dates count days from 30 December 1899, which is day -25569 from
// 1 January 1970; Date/Time Extended counts them from 1 January of the year
// 1, day -719162 from 1970.
const long long kOleDayZero = -25569;
const long long kExtendedDayZero = -719162;
const long long kMillisecondsPerDay = 86400000;
const long long kTicksPerSecond = 10000000;

// nDigits decimal digits of n, zero-padded, at p.
char* Digits(long long n, int nDigits, char* p) {
    for (int i = nDigits - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return p + nDigits;
}

// "YYYY-MM-DD HH:MM:SS" of a day from 1970 and seconds of the day, then
// nFraction digits of nFractionValue after a point when nFraction > 0.
void DateText(long long nDays, long long nSeconds, int nFraction, long long nFractionValue,
              std::string& out) {
    int nYear = 0, nMonth = 0, nDay = 0;
    CivilFromDays(nDays, nYear, nMonth, nDay);
    char sz[40];
    char* p = Digits(nYear, 4, sz);
    *p++ = '-';
    p = Digits(nMonth, 2, p);
    *p++ = '-';
    p = Digits(nDay, 2, p);
    *p++ = ' ';
    p = Digits(nSeconds / 3600, 2, p);
    *p++ = ':';
    p = Digits(nSeconds / 60 % 60, 2, p);
    *p++ = ':';
    p = Digits(nSeconds % 60, 2, p);
    if (nFraction > 0) {
        *p++ = '.';
        p = Digits(nFractionValue, nFraction, p);
    }
    out.assign(sz, static_cast<size_t>(p - sz));
}

// An OLE date as text, to the millisecond; false outside the years from
// 100 to 9999. The day part runs toward zero and the time of day forwards
// from the day's start, also before 1900: -1.25 is 29 December 1899, 6:00.
bool OleDateText(double dDate, std::string& out) {
    if (!(dDate > -657435.0 && dDate < 2958466.0))
        return false;
    long long nDay = static_cast<long long>(dDate);
    long long nMs = std::llround(std::fabs(dDate - static_cast<double>(nDay)) *
                                 static_cast<double>(kMillisecondsPerDay));
    if (nMs >= kMillisecondsPerDay) {
        nMs -= kMillisecondsPerDay;
        ++nDay;
    }
    DateText(nDay + kOleDayZero, nMs / 1000, nMs % 1000 != 0 ? 3 : 0, nMs % 1000, out);
    return true;
}

// The exact decimal text of sign, magnitude and scale ("-12.5" for true,
// 125, 1), with the trailing zeros of the fraction dropped.
void DecimalText(bool bNegative, Uint128 nMagnitude, int nScale, std::string& out) {
    while (nScale > 0 && nMagnitude % 10 == 0) {
        nMagnitude /= 10;
        --nScale;
    }
    char sz[64];
    char* p = sz + sizeof sz;
    int nDigits = 0;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(nMagnitude % 10));
        nMagnitude /= 10;
        if (++nDigits == nScale)
            *--p = '.';
    } while (nMagnitude != 0 || nDigits < nScale);
    if (*p == '.')
        *--p = '0';
    if (bNegative)
        *--p = '-';
    out.assign(p, static_cast<size_t>(sz + sizeof sz - p));
}

// An exact decimal number: an INTEGER when whole and within 64 bits, else
// the nearest REAL. Magnitudes and scales small enough give it by one
// correctly rounded division; the rest through the exact text.
AccessSqlValue DecimalValue(bool bNegative, Uint128 nMagnitude, int nScale, std::string& scratch) {
    while (nScale > 0 && nMagnitude % 10 == 0) {
        nMagnitude /= 10;
        --nScale;
    }
    AccessSqlValue v;
    const Uint128 nInt64Limit = static_cast<Uint128>(1) << 63;
    if (nScale == 0 && (nMagnitude < nInt64Limit || (bNegative && nMagnitude == nInt64Limit))) {
        v.kind = AccessSqlValue::kInteger;
        const auto n = static_cast<unsigned long long>(nMagnitude);
        v.nInt = bNegative ? static_cast<long long>(0ULL - n) : static_cast<long long>(n);
        return v;
    }
    v.kind = AccessSqlValue::kReal;
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (nMagnitude < (static_cast<Uint128>(1) << 53) && nScale <= 22) {
        const double d =
            static_cast<double>(static_cast<unsigned long long>(nMagnitude)) / kPowers[nScale];
        v.dReal = bNegative ? -d : d;
        return v;
    }
    // from_chars rounds correctly and reads the point whatever the locale.
    DecimalText(bNegative, nMagnitude, nScale, scratch);
    std::from_chars(scratch.data(), scratch.data() + scratch.size(), v.dReal);
    return v;
}

// A GUID as mdbtools and Access write it: the first three groups are
// little-endian numbers, the last two bytes as they stand.
void GuidText(const unsigned char* b, std::string& out) {
    static const char szHex[] = "0123456789ABCDEF";
    static const int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    out = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += szHex[b[kOrder[i]] >> 4];
        out += szHex[b[kOrder[i]] & 0x0F];
    }
    out += '}';
}

AccessSqlValue Text(const char* p, size_t n) {
    AccessSqlValue v;
    v.kind = AccessSqlValue::kText;
    v.pBytes = p;
    v.nLength = static_cast<int>(n);
    return v;
}

AccessSqlValue Integer(long long n) {
    AccessSqlValue v;
    v.kind = AccessSqlValue::kInteger;
    v.nInt = n;
    return v;
}

AccessSqlValue Real(double d) {
    AccessSqlValue v;
    v.kind = AccessSqlValue::kReal;
    v.dReal = d;
    return v;
}

AccessSqlValue DateValue(const COleVariant& var, std::string& scratch) {
    long long nDays = 0, nTicks = 0;
    if (var.GetExtendedDate(nDays, nTicks)) {
        DateText(nDays + kExtendedDayZero, nTicks / kTicksPerSecond, 7, nTicks % kTicksPerSecond,
                 scratch);
        return Text(scratch.data(), scratch.size());
    }
    if (!OleDateText(var.date, scratch))
        return Real(var.date);
    return Text(scratch.data(), scratch.size());
}

} // namespace

AccessSqlValue MakeAccessSqlValue(const COleVariant& var, int nDaoType, const CString& strText,
                                  std::string& scratch) {
    switch (var.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return AccessSqlValue();
    case VT_UI1:
        return Integer(var.bVal);
    case VT_I2:
        return Integer(var.iVal);
    case VT_I4:
        return Integer(var.lVal);
    case VT_R4:
        return Real(static_cast<double>(var.fltVal));
    case VT_R8:
        return Real(var.dblVal);
    case VT_CY: {
        const long long n = var.cyVal.int64;
        const unsigned long long u =
            n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
        return DecimalValue(n < 0, u, 4, scratch);
    }
    case VT_DECIMAL: {
        const DECIMAL& dec = var.GetDecimal();
        const Uint128 nMagnitude = (static_cast<Uint128>(dec.Hi32) << 64) | dec.Lo64;
        return DecimalValue(dec.sign != 0 && nMagnitude != 0, nMagnitude, dec.scale, scratch);
    }
    case VT_DATE:
        return DateValue(var, scratch);
    case VT_BOOL:
        // SQLite's own convention: Yes is 1 (Access's -1), No is 0.
        return Integer(var.boolVal != 0 ? 1 : 0);
    case VT_BSTR:
        if (nDaoType == dbBigInt) {
            // Large Number comes as its digits.
            char* pszEnd = nullptr;
            const long long n = std::strtoll(strText.GetString(), &pszEnd, 10);
            if (strText.GetLength() > 0 && *pszEnd == '\0')
                return Integer(n);
        }
        return Text(strText.GetString(), static_cast<size_t>(strText.GetLength()));
    case VT_ARRAY | VT_UI1: {
        const std::vector<unsigned char>& bytes = var.GetBytes();
        if (nDaoType == dbGUID && bytes.size() == 16) {
            GuidText(bytes.data(), scratch);
            return Text(scratch.data(), scratch.size());
        }
        AccessSqlValue v;
        v.kind = AccessSqlValue::kBlob;
        v.pBytes = reinterpret_cast<const char*>(bytes.data());
        v.nLength = static_cast<int>(bytes.size());
        return v;
    }
    default:
        // Any other type: the log's text.
        return Text(strText.GetString(), static_cast<size_t>(strText.GetLength()));
    }
}
