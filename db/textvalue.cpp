/*
 * Recognises and decodes unquoted fields, and writes REAL and BLOB values in their field forms.
 * IsNumberField and IsBlobField scan bytes for the two unquoted forms. ReadUnquotedField tries
 * them in that order to pick Integer, Real, Blob or Text. TextNeedsQuotes relies on the same two
 * tests, so a text that looks like a number or a BLOB gets quoted. No state is shared: every
 * function works only on the bytes it is given.
 */
#include "db/textvalue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The digits from i on; returns the index after them.
size_t SkipDigits(const char* p, size_t n, size_t i) {
    while (i < n && IsDigit(p[i]))
        ++i;
    return i;
}

// A whole number of 64 bits, or false when the digits do not fit.
bool ReadInteger(const char* p, size_t n, long long& nValue) {
    // from_chars takes a leading '-' but not a '+', so a '+' is stepped over here.
    const bool bPlus = n > 0 && p[0] == '+';
    const char* pStart = bPlus ? p + 1 : p;
    const auto res = std::from_chars(pStart, p + n, nValue);
    return res.ec == std::errc() && res.ptr == p + n;
}

double ReadReal(const char* p, size_t n) {
    // The sign is taken off before from_chars and put back afterwards, so an out-of-range value
    // still gets its sign on the infinity or zero chosen below. Callers pass a non-empty number,
    // so p[0] exists.
    const bool bMinus = p[0] == '-';
    const size_t nSign = (p[0] == '-' || p[0] == '+') ? 1 : 0;
    double d = 0;
    const auto res = std::from_chars(p + nSign, p + n, d);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond a double: too large, or too small to be other than zero.
        const char* pExp = static_cast<const char*>(std::memchr(p, 'e', n));
        if (!pExp)
            pExp = static_cast<const char*>(std::memchr(p, 'E', n));
        // Only the exponent's sign decides: "1e-999" gives 0.0 and "1e999" gives infinity.
        const bool bTiny = pExp && pExp + 1 < p + n && pExp[1] == '-';
        d = bTiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return bMinus ? -d : d;
}

} // namespace

bool IsNumberField(const char* p, size_t n) {
    size_t i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-'))
        ++i;
    const size_t nIntStart = i;
    i = SkipDigits(p, n, i);
    size_t nDigits = i - nIntStart;
    // Digits on both sides are summed, so "5." and ".5" pass, while "." or "-." alone has no
    // digits and is rejected.
    if (i < n && p[i] == '.') {
        const size_t nFracStart = ++i;
        i = SkipDigits(p, n, i);
        nDigits += i - nFracStart;
    }
    if (nDigits == 0)
        return false;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        ++i;
        if (i < n && (p[i] == '+' || p[i] == '-'))
            ++i;
        const size_t nExpStart = i;
        i = SkipDigits(p, n, i);
        if (i == nExpStart)
            return false;
    }
    return i == n;
}

bool IsBlobField(const char* p, size_t n) {
    // An odd n means an even count of hex digits between the quotes: "X'0A'" has n = 5 and two
    // digits, and "X''" (n = 3) is an empty BLOB.
    if (n < 3 || (p[0] != 'X' && p[0] != 'x') || p[1] != '\'' || p[n - 1] != '\'' || n % 2 != 1)
        return false;
    for (size_t i = 2; i + 1 < n; ++i) {
        if (HexValue(p[i]) < 0)
            return false;
    }
    return true;
}

bool TextNeedsQuotes(const char* p, size_t n) {
    if (n == 0 || IsBlank(p[0]) || IsBlank(p[n - 1]))
        return true;
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return IsNumberField(p, n) || IsBlobField(p, n);
}

void AppendHexDigits(std::string& out, const void* pBytes, size_t n) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(pBytes);
    const size_t nStart = out.size();
    // The string is grown once and filled through a pointer, high nibble first, so the byte 0x3C
    // becomes "3C".
    out.resize(nStart + 2 * n);
    char* pOut = &out[nStart];
    for (size_t i = 0; i < n; ++i) {
        *pOut++ = kHex[p[i] >> 4];
        *pOut++ = kHex[p[i] & 0x0F];
    }
}

FieldValue ReadUnquotedField(const char* p, size_t n) {
    FieldValue value;
    if (n == 0)
        return value;
    if (IsNumberField(p, n)) {
        // "12" becomes an Integer, while "12.0" and "1e2" become Reals. "99999999999999999999" has
        // no point, but ReadInteger rejects it as too large, so it also falls through to Real.
        const bool bWhole = std::memchr(p, '.', n) == nullptr &&
                            std::memchr(p, 'e', n) == nullptr && std::memchr(p, 'E', n) == nullptr;
        if (bWhole && ReadInteger(p, n, value.nInt)) {
            value.kind = FieldValue::Integer;
        } else {
            value.kind = FieldValue::Real;
            value.dReal = ReadReal(p, n);
        }
        return value;
    }
    if (IsBlobField(p, n)) {
        value.kind = FieldValue::Blob;
        // Each byte takes two of the n - 3 digits: "X'0AFF'" has n = 7, giving 2 bytes.
        value.blob.resize((n - 3) / 2);
        for (size_t i = 0; i < value.blob.size(); ++i)
            value.blob[i] = static_cast<char>(HexValue(p[2 + 2 * i]) << 4 | HexValue(p[3 + 2 * i]));
        return value;
    }
    value.kind = FieldValue::Text;
    return value;
}

namespace {
// True when the text reads back as exactly the number d.
bool ReadsBackAs(const char* p, size_t n, double d) {
    double dRead = 0;
    const auto res = std::from_chars(p, p + n, dRead);
    return res.ec == std::errc() && res.ptr == p + n && dRead == d;
}
} // namespace

std::string ExactRealText(const char* pszSqlite, double d) {
    const size_t n = std::strlen(pszSqlite);
    // A NaN or an infinity is returned as SQLite wrote it without any digit search.
    if (!std::isfinite(d) || ReadsBackAs(pszSqlite, n, d))
        return std::string(pszSqlite, n);
    char sz[48];
    // The loop runs at most twice, because 17 digits are returned whether or not they read back.
    for (int nDigits = 16;; ++nDigits) {
        const auto res = std::to_chars(sz, sz + 32, d, std::chars_format::general, nDigits);
        std::string strText(sz, res.ptr);
        const size_t nExp = strText.find('e');
        const size_t nMantissaEnd = nExp == std::string::npos ? strText.size() : nExp;
        // ".0" goes before any exponent, so 100 becomes "100.0" and 1e20 becomes "1.0e+20", both
        // still reading as REAL.
        if (strText.find('.') >= nMantissaEnd)
            strText.insert(nMantissaEnd, ".0");
        if (nDigits == 17 || ReadsBackAs(strText.data(), strText.size(), d))
            return strText;
    }
}
