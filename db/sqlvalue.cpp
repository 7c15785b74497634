#include "db/sqlvalue.h"

#include "platform/text/CodePage.h"

#include <charconv>
#include <climits>
#include <sqlite3.h>
#include <string>
#include <system_error>

namespace {

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}
bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
bool IsWordStart(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}
bool IsWordChar(char ch) {
    return IsWordStart(ch) || IsDigit(ch);
}

// Advances i past an optional sign at p[i].
void SkipSign(const char* p, int n, int& i) {
    if (i < n && (p[i] == '+' || p[i] == '-'))
        ++i;
}

// Advances i past the decimal digits at p[i]; returns how many there were.
int SkipDigits(const char* p, int n, int& i) {
    const int nStart = i;
    while (i < n && IsDigit(p[i]))
        ++i;
    return i - nStart;
}

// Reads [+-]digits[.digits] at p[i]; advances i past it.
bool ReadSignedNumber(const char* p, int n, int& i) {
    SkipSign(p, n, i);
    if (SkipDigits(p, n, i) == 0)
        return false;
    if (i < n && p[i] == '.') {
        ++i;
        if (SkipDigits(p, n, i) == 0)
            return false;
    }
    return true;
}

void SkipBlanks(const char* p, int n, int& i) {
    while (i < n && IsBlank(p[i]))
        ++i;
}

// Names of the storage classes 1 to 5.
const char* const kClassNames[] = {"INTEGER", "FLOAT", "TEXT", "BLOB", "NULL"};

} // namespace

CString QuoteIdent(const CString& name) {
    // Byte by byte on purpose: SQLite's tokenizer ends the identifier at
    // any 0x22 byte, also one that follows a (broken) CP932 lead byte.
    const char* p = name.GetString();
    int n = name.GetLength();
    CString s;
    char* out = s.GetBuffer(2 * n + 2);
    int j = 0;
    out[j++] = '"';
    for (int i = 0; i < n; ++i) {
        out[j++] = p[i];
        if (p[i] == '"')
            out[j++] = '"';
    }
    out[j++] = '"';
    s.ReleaseBuffer(j);
    return s;
}

int IntValueOfText(const char* psz) {
    if (!psz)
        return 0;
    const char* p = psz;
    while (IsBlank(*p))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') {
        bNegative = *p == '-';
        ++p;
    }
    // Accumulate the magnitude, stopping once it is beyond every int.
    const long long nLimit = static_cast<long long>(INT_MAX) + 1;
    long long nValue = 0;
    for (; IsDigit(*p); ++p) {
        if (nValue <= nLimit)
            nValue = nValue * 10 + (*p - '0');
    }
    if (bNegative)
        return nValue >= nLimit ? INT_MIN : static_cast<int>(-nValue);
    return nValue > INT_MAX ? INT_MAX : static_cast<int>(nValue);
}

const char* StorageClassName(int nCode) {
    return nCode >= 1 && nCode <= 5 ? kClassNames[nCode - 1] : "  ";
}

bool IsTypeName(const CString& type) {
    const char* p = type.GetString();
    int n = type.GetLength();
    int i = 0;
    int nWords = 0;
    SkipBlanks(p, n, i);
    while (i < n && IsWordStart(p[i])) {
        int nStart = i;
        while (i < n && IsWordChar(p[i]))
            ++i;
        if (sqlite3_keyword_check(p + nStart, i - nStart))
            return false;
        ++nWords;
        SkipBlanks(p, n, i);
    }
    if (nWords == 0)
        return false;
    if (i < n && p[i] == '(') {
        ++i;
        SkipBlanks(p, n, i);
        if (!ReadSignedNumber(p, n, i))
            return false;
        SkipBlanks(p, n, i);
        if (i < n && p[i] == ',') {
            ++i;
            SkipBlanks(p, n, i);
            if (!ReadSignedNumber(p, n, i))
                return false;
            SkipBlanks(p, n, i);
        }
        if (i >= n || p[i] != ')')
            return false;
        ++i;
        SkipBlanks(p, n, i);
    }
    return i == n;
}

bool MakeSqlValue(const CString& text, int nStorageClass, SqlValue& out) {
    if (nStorageClass != 1 && nStorageClass != 2) {
        out.kind = SqlValue::Text;
        out.nInt = 0;
        out.dReal = 0;
        out.strText = text;
        return true;
    }
    const char* p = text.GetString();
    int nBegin = 0;
    int nEnd = text.GetLength();
    while (nBegin < nEnd && IsBlank(p[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(p[nEnd - 1]))
        --nEnd;

    // sign? digits* [. digits*] [(e|E) sign? digits+], with one digit at least
    int i = nBegin;
    SkipSign(p, nEnd, i);
    int nDigits = SkipDigits(p, nEnd, i);
    bool bWhole = true;
    if (i < nEnd && p[i] == '.') {
        bWhole = false;
        ++i;
        nDigits += SkipDigits(p, nEnd, i);
    }
    if (nDigits == 0)
        return false;
    if (i < nEnd && (p[i] == 'e' || p[i] == 'E')) {
        bWhole = false;
        ++i;
        SkipSign(p, nEnd, i);
        if (SkipDigits(p, nEnd, i) == 0)
            return false;
    }
    if (i != nEnd)
        return false;

    // from_chars takes no '+' and ignores the locale.
    const char* pFirst = p + nBegin + (p[nBegin] == '+' ? 1 : 0);
    const char* pLast = p + nEnd;
    if (bWhole) {
        long long nValue = 0;
        auto res = std::from_chars(pFirst, pLast, nValue);
        if (res.ec == std::errc() && res.ptr == pLast) {
            out.kind = SqlValue::Integer;
            out.nInt = nValue;
            out.dReal = 0;
            out.strText.Empty();
            return true;
        }
    }
    // A bare "1." or ".5" is read with a zero added where the digits are
    // missing, so that every reader of numbers takes the same text.
    std::string strNumber(pFirst, pLast);
    std::string::size_type nDot = strNumber.find('.');
    if (nDot != std::string::npos) {
        if (nDot + 1 >= strNumber.size() || !IsDigit(strNumber[nDot + 1]))
            strNumber.insert(nDot + 1, "0");
        if (nDot == 0 || !IsDigit(strNumber[nDot - 1]))
            strNumber.insert(nDot, "0");
    }
    double dValue = 0;
    const char* pNum = strNumber.c_str();
    auto res = std::from_chars(pNum, pNum + strNumber.size(), dValue);
    if (res.ec != std::errc() || res.ptr != pNum + strNumber.size())
        return false; // beyond the range of a double
    out.kind = SqlValue::Real;
    out.nInt = 0;
    out.dReal = dValue;
    out.strText.Empty();
    return true;
}

int BindSqlValue(sqlite3_stmt* stmt, int nIndex, const SqlValue& v) {
    switch (v.kind) {
    case SqlValue::Integer:
        return sqlite3_bind_int64(stmt, nIndex, v.nInt);
    case SqlValue::Real:
        return sqlite3_bind_double(stmt, nIndex, v.dReal);
    default:
        return sqlite3_bind_text(stmt, nIndex, v.strText.GetString(), v.strText.GetLength(),
                                 SQLITE_TRANSIENT);
    }
}
