#include "db/textexport.h"

#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "db/textvalue.h"
#include "platform/text/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char kLineEnd[] = "\r\n";
const char kUtf8Bom[] = "\xEF\xBB\xBF";

void PutBytes(std::FILE* f, const char* p, size_t n) {
    std::fwrite(p, 1, n, f);
}

// A text in the encoding, each character that it cannot hold as '?'.
std::string TextOrQuestionMarks(const CString& s, TextEncoding enc) {
    std::string out;
    std::string part;
    const char* p = s.GetString();
    int n = s.GetLength();
    int nBad = 0;
    while (!EncodeText(p, n, enc, part, &nBad)) {
        out += part + '?';
        int nChar = 1;
        ReadUtf8Char(p + nBad, n - nBad, &nChar);
        p += nBad + nChar;
        n -= nBad + nChar;
    }
    return out + part;
}

// Writes a field between quotation marks, each one inside doubled.
void PutQuoted(std::FILE* f, const char* p, size_t n) {
    std::fputc('"', f);
    for (const char* pEnd = p + n; p < pEnd;) {
        const char* pQuote = static_cast<const char*>(std::memchr(p, '"', pEnd - p));
        const char* pUpTo = pQuote ? pQuote + 1 : pEnd;
        PutBytes(f, p, pUpTo - p);
        if (pQuote)
            std::fputc('"', f);
        p = pUpTo;
    }
    std::fputc('"', f);
}

// Writes a text (up to its first zero byte) as a field.
void PutTextField(std::FILE* f, const char* psz) {
    const size_t n = std::strlen(psz);
    if (TextNeedsQuotes(psz, n))
        PutQuoted(f, psz, n);
    else
        PutBytes(f, psz, n);
}

// Writes a REAL: SQLite's text of 15 significant digits when it reads back
// as the same number, else the shortest text of 16 or 17 digits that does,
// in the same manner (a decimal point always, "e+20" for exponents). An
// infinity is a number beyond every double, which reads back as it.
void PutReal(std::FILE* f, const char* pszSqlite, double d) {
    if (std::isinf(d)) {
        const char* pszInf = d < 0 ? "-1e999" : "1e999";
        PutBytes(f, pszInf, std::strlen(pszInf));
        return;
    }
    const std::string strText = ExactRealText(pszSqlite, d);
    PutBytes(f, strText.data(), strText.size());
}

// Writes a BLOB as X'…', its hex digits a piece at a time.
void PutBlob(std::FILE* f, const unsigned char* p, size_t n) {
    constexpr size_t kPiece = 1 << 14;
    std::string digits;
    PutBytes(f, "X'", 2);
    for (size_t i = 0; i < n; i += kPiece) {
        digits.clear();
        AppendHexDigits(digits, p + i, std::min(kPiece, n - i));
        PutBytes(f, digits.data(), digits.size());
    }
    PutBytes(f, "'", 1);
}

// Writes the value of column c of the current row as its field.
void PutValue(std::FILE* f, sqlite3_stmt* pStmt, int c) {
    const int nType = sqlite3_column_type(pStmt, c);
    if (nType == SQLITE_NULL)
        return; // the empty field
    if (nType == SQLITE_BLOB) {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(pStmt, c));
        PutBlob(f, p, static_cast<size_t>(sqlite3_column_bytes(pStmt, c)));
        return;
    }
    const char* psz = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, c));
    if (!psz)
        return; // out of memory: as the result table would hold it
    if (nType == SQLITE_INTEGER)
        PutBytes(f, psz, std::strlen(psz));
    else if (nType == SQLITE_FLOAT)
        PutReal(f, psz, sqlite3_column_double(pStmt, c));
    else
        PutTextField(f, psz); // the bytes up to the first zero byte
}

// Streams the rows of the query straight from SQLite into the file: the
// header line first, then one line per row. A query that cannot be
// prepared (no such table) writes nothing. Returns false when the database
// cannot be opened or the query stops before its end.
bool WriteRows(std::FILE* f, CSqliteAccess& access, const CString& strSql) {
    SqliteDb db(access.Open());
    if (!db)
        return false;
    SqliteStmt stmt = SqlitePrepare(db.get(), strSql);
    if (!stmt)
        return true;
    sqlite3_stmt* pStmt = stmt.get();
    const int nCols = sqlite3_column_count(pStmt);
    bool bHeader = false;
    int rc;
    while ((rc = sqlite3_step(pStmt)) == SQLITE_ROW) {
        if (!bHeader) {
            for (int c = 0; c < nCols; ++c) {
                if (c > 0)
                    std::fputc(',', f);
                if (const char* pszName = sqlite3_column_name(pStmt, c))
                    PutTextField(f, pszName);
            }
            PutBytes(f, kLineEnd, 2);
            bHeader = true;
        }
        for (int c = 0; c < nCols; ++c) {
            if (c > 0)
                std::fputc(',', f);
            PutValue(f, pStmt, c);
        }
        PutBytes(f, kLineEnd, 2);
    }
    return rc == SQLITE_DONE;
}

} // namespace

CString FileNamePartOf(const CString& strName) {
    CString s(strName);
    const int n = s.GetLength();
    bool bDotsOnly = n > 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b != '.')
            bDotsOnly = false;
        if (b == '/' || b == '\\' || b < 0x20 || b == 0x7F)
            s.SetAt(i, '_');
    }
    if (bDotsOnly)
        s.Replace('.', '_');
    return s;
}

CString ExportFilePath(const CString& strDir, const CString& strTable, std::time_t t) {
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    CString strPath;
    strPath.Format("%s/%s%04d%02d%02d%02d%02d%02d.txt", strDir.GetString(),
                   FileNamePartOf(strTable).GetString(), tmLocal.tm_year + 1900, tmLocal.tm_mon + 1,
                   tmLocal.tm_mday, tmLocal.tm_hour, tmLocal.tm_min, tmLocal.tm_sec);
    return strPath;
}

bool ExportTableToText(CSqliteAccess& access, const CString& strTable, const CString& strDbName,
                       const CString& strPath) {
    std::vector<char> buffer(1 << 16); // outlives the file
    CFilePtr file(std::fopen(strPath.GetString(), "wb"));
    if (!file)
        return false;
    std::FILE* f = file.get();
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());

    // The file is in the database's encoding, as SQLite gives its texts; a
    // UTF-8 file begins with a byte-order mark, so that spreadsheet
    // programs read it as UTF-8.
    const TextEncoding enc = access.Encoding();
    if (enc == TextEncoding::kUtf8)
        PutBytes(f, kUtf8Bom, 3);
    // The first line stays one line whatever the name holds.
    const std::string strFirst = TextOrQuestionMarks("Database Name=" + strDbName, enc);
    if (strFirst.find_first_of("\r\n") != std::string::npos)
        PutQuoted(f, strFirst.data(), strFirst.size());
    else
        PutBytes(f, strFirst.data(), strFirst.size());
    PutBytes(f, kLineEnd, 2);

    // The rows come straight from SQLite, which knows each value's
    // storage class, in one reading of the table.
    const bool bOk = WriteRows(f, access, "select * from " + QuoteIdent(strTable));

    const bool bWritten = std::ferror(f) == 0;
    return std::fclose(file.release()) == 0 && bWritten && bOk;
}
