/*
 * Turns Access field definitions into SQLite column text: a declared type from a DAO type code, a
 * DEFAULT expression from Access's default-value text, and a comment that cannot end early.
 * AccessDefaultSql trims the text, drops one leading "=", and then tries the forms in a fixed
 * order: number, Boolean word, Null, Date(), Now(), Time(), #date#, quoted string. The date form
 * reads digits with TakeNumber and Take, checks the calendar with ValidDate, and quotes its result
 * with SqlString.
 */
#include "db/accessexpr.h"

#include "platform/dao/DaoTypes.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

std::string Trimmed(const CString& s) {
    std::string t(s.GetString(), static_cast<size_t>(s.GetLength()));
    const size_t nBegin = t.find_first_not_of(" \t\r\n");
    // An empty or all-blank text has no first non-blank character and gives the empty string;
    // otherwise "  12 \r\n" gives nBegin 2, nEnd 3 and "12".
    if (nBegin == std::string::npos)
        return std::string();
    const size_t nEnd = t.find_last_not_of(" \t\r\n");
    return t.substr(nBegin, nEnd - nBegin + 1);
}

std::string Upper(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// "name()" or "name ( )" in any letter case.
bool IsCall(const std::string& strUpper, const char* pszName) {
    const std::string strName(pszName);
    // The caller passes an upper-case text and name, since the compare is exact; after the name
    // only blanks, tabs and "()" may follow, so "DATEADD()" leaves "ADD()" and is not a call.
    if (strUpper.compare(0, strName.size(), strName) != 0)
        return false;
    std::string strRest;
    for (size_t i = strName.size(); i < strUpper.size(); ++i) {
        if (strUpper[i] != ' ' && strUpper[i] != '\t')
            strRest += strUpper[i];
    }
    return strRest == "()";
}

// A decimal number as SQL writes it: digits with at most one point, an
// optional exponent, an optional sign before it all.
bool IsNumber(const std::string& s) {
    // Traced: "-1.5e3" takes the sign, the digits 1 and 5 around one point, then e and 3, and ends
    // at the last character, so it is true; "1.2.3" stops at the second point and is refused.
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    size_t nDigits = 0;
    bool bPoint = false;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i])))
            ++nDigits;
        else if (s[i] == '.' && !bPoint)
            bPoint = true;
        else
            break;
    }
    if (nDigits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        const size_t nStart = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        if (i == nStart)
            return false;
    }
    return i == s.size();
}

// The text of a quoted Access string ("..." with "" inside, or '...' with
// '' inside); false when s is not one string.
bool StringLiteral(const std::string& s, std::string& strText) {
    if (s.size() < 2 || (s[0] != '"' && s[0] != '\'') || s.back() != s[0])
        return false;
    const char q = s[0];
    strText.clear();
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == q) {
            // A quote that is the last inner character has only the closing quote as its pair, so
            // "'''" is refused, while "'it''s'" gives it's.
            if (i + 2 >= s.size() || s[i + 1] != q)
                return false;
            ++i;
        }
        strText += s[i];
    }
    return true;
}

std::string SqlString(const std::string& s) {
    std::string q = "'";
    for (char ch : s) {
        q += ch;
        if (ch == '\'')
            q += '\'';
    }
    return q + "'";
}

// Reads an unsigned number of 1 to nMax digits at s[i].
bool TakeNumber(const std::string& s, size_t& i, int nMax, int& n) {
    // Stops after nMax digits even when more follow, leaving i on the next digit; returns false
    // with i unchanged when s[i] is not a digit.
    const size_t nStart = i;
    n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) &&
           static_cast<int>(i - nStart) < nMax)
        n = n * 10 + (s[i++] - '0');
    return i > nStart;
}

bool Take(const std::string& s, size_t& i, char ch) {
    if (i < s.size() && s[i] == ch) {
        ++i;
        return true;
    }
    return false;
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool ValidDate(int y, int m, int d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years below 100 are refused, so a two-digit year is never guessed; m is checked to be 1 to
    // 12 before it indexes kDays.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    return d <= kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
}

// The text of an Access date literal's contents (without the #s), in the
// form the conversion gives Date/Time values: "YYYY-MM-DD HH:MM:SS". Dates
// as Access reads them in its SQL: m/d/yyyy or yyyy-mm-dd (or yyyy/mm/dd),
// a time h:mm[:ss] with an optional AM or PM; a time alone is on
// 30 December 1899, Access's day zero.
bool DateLiteral(const std::string& strBody, std::string& strSql) {
    const std::string s = Upper(strBody);
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    int y = 1899, m = 12, d = 30, h = 0, mi = 0, sec = 0;
    const size_t nStart = i;
    int a = 0, b = 0, c = 0;
    bool bDate = false;
    if (TakeNumber(s, i, 4, a) && (i < s.size() && (s[i] == '/' || s[i] == '-'))) {
        const char sep = s[i++];
        if (!TakeNumber(s, i, 2, b) || !Take(s, i, sep) || !TakeNumber(s, i, 4, c))
            return false;
        // The first number is the year only when it is 100 or more and the date text read so far
        // spans at least 8 characters; a first number such as 1 or 12 is read as the month.
        if (i - nStart >= 8 && a >= 100) { // yyyy-mm-dd
            y = a;
            m = b;
            d = c;
        } else { // m/d/yyyy
            m = a;
            d = b;
            y = c;
        }
        bDate = true;
        while (i < s.size() && s[i] == ' ')
            ++i;
    } else {
        // Not a date: the same digits are read again as the hour.
        i = nStart;
    }
    if (i < s.size()) {
        if (!TakeNumber(s, i, 2, h) || !Take(s, i, ':') || !TakeNumber(s, i, 2, mi))
            return false;
        if (Take(s, i, ':') && !TakeNumber(s, i, 2, sec))
            return false;
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (s.compare(i, 2, "AM") == 0 || s.compare(i, 2, "PM") == 0) {
            if (h < 1 || h > 12)
                return false;
            // 12 AM gives 0, 12 PM gives 12, and 3 PM gives 3 + 12 = 15.
            h = h % 12 + (s[i] == 'P' ? 12 : 0);
            i += 2;
        }
        // Nothing may follow the time or its AM/PM, and a 24-hour time is range-checked here.
        if (i != s.size() || h > 23 || mi > 59 || sec > 59)
            return false;
    } else if (!bDate) {
        return false;
    }
    if (!ValidDate(y, m, d))
        return false;
    char sz[32];
    std::snprintf(sz, sizeof sz, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, sec);
    strSql = SqlString(sz);
    return true;
}

} // namespace

CString AccessDeclaredType(int nDaoType, long lSize, int nPrecision, int nScale) {
    CString strType;
    switch (nDaoType) {
    case dbBoolean:
        // BOOLEAN names no affinity word, so SQLite gives the column NUMERIC affinity and keeps 1
        // and 0 as integers.
        return "BOOLEAN";
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbBigInt:
        return "INTEGER";
    case dbSingle:
    case dbDouble:
        return "REAL";
    case dbCurrency:
        return "DECIMAL(19,4)";
    case dbDecimal:
        strType.Format("DECIMAL(%d,%d)", nPrecision, nScale);
        return strType;
    case dbDate:
        return "DATETIME TEXT";
    case dbText:
        strType.Format("VARCHAR(%ld)", lSize);
        return strType;
    case dbMemo:
    case dbGUID:
        return "TEXT";
    default:
        return "BLOB";
    }
}

bool AccessDefaultSql(const CString& strAccess, int nDaoType, CString& strSql) {
    std::string s = Trimmed(strAccess);
    if (!s.empty() && s[0] == '=')
        s = Trimmed(CString(s.c_str() + 1));
    const std::string u = Upper(s);
    std::string strText;
    // Numbers are tested before the words. For a Boolean field, -1 (Access's Yes) becomes 1; for
    // other types a leading "+" is dropped, so "+5" is written as 5.
    if (IsNumber(s)) {
        if (nDaoType == dbBoolean) // any number but 0 is Yes
            strText = std::stod(s) != 0 ? "1" : "0";
        else
            strText = s[0] == '+' ? s.substr(1) : s;
    } else if (u == "TRUE" || u == "YES" || u == "ON") {
        strText = "1";
    } else if (u == "FALSE" || u == "NO" || u == "OFF") {
        strText = "0";
    } else if (u == "NULL") {
        strText = "NULL";
    } else if (IsCall(u, "DATE")) {
        strText = "CURRENT_DATE";
    } else if (IsCall(u, "NOW")) {
        strText = "CURRENT_TIMESTAMP";
    } else if (IsCall(u, "TIME")) {
        strText = "CURRENT_TIME";
    } else if (s.size() >= 2 && s[0] == '#' && s.back() == '#') {
        if (!DateLiteral(s.substr(1, s.size() - 2), strText))
            return false;
    } else if (StringLiteral(s, strText)) {
        strText = SqlString(strText);
    } else {
        return false;
    }
    strSql = CString(strText.c_str(), static_cast<int>(strText.size()));
    return true;
}

CString SqlComment(const CString& strText) {
    CString strBody = strText;
    strBody.Replace("*/", "* /");
    return "/* " + strBody + " */";
}
