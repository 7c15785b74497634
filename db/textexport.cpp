#include "db/textexport.h"

#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "platform/text/TextEncoding.h"

#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

void PutText(std::FILE* f, const char* psz) {
    if (psz)
        std::fwrite(psz, 1, std::strlen(psz), f);
}

const char kLineEnd[] = "\r\n";

// Writes a text of the program in the file's encoding, which can hold it:
// it was read from the database.
void PutEncoded(std::FILE* f, const CString& s, TextEncoding enc, std::string& bytes) {
    EncodeText(s.GetString(), s.GetLength(), enc, bytes);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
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

// Streams the rows of the query straight from SQLite into the file: the
// header line first, then one line per row. Returns false when the query
// cannot be run through to its end.
bool WriteRows(std::FILE* f, CSqliteAccess& access, const CString& strSql) {
    SqliteDb db(access.Open());
    if (!db)
        return false;
    SqliteStmt stmt = SqlitePrepare(db.get(), strSql);
    if (!stmt)
        return false;
    sqlite3_stmt* pStmt = stmt.get();
    const int nCols = sqlite3_column_count(pStmt);
    bool bHeader = false;
    int rc;
    while ((rc = sqlite3_step(pStmt)) == SQLITE_ROW) {
        if (!bHeader) {
            for (int c = 0; c < nCols; ++c) {
                if (c > 0)
                    std::fputc(',', f);
                PutText(f, sqlite3_column_name(pStmt, c));
            }
            std::fwrite(kLineEnd, 1, 2, f);
            bHeader = true;
        }
        for (int c = 0; c < nCols; ++c) {
            if (c > 0)
                std::fputc(',', f);
            // As the result table holds it: the value's text up to its
            // first zero byte, NULL as the empty text.
            PutText(f, reinterpret_cast<const char*>(sqlite3_column_text(pStmt, c)));
        }
        std::fwrite(kLineEnd, 1, 2, f);
    }
    return rc == SQLITE_DONE;
}

// Writes rows 0 (the column names) to nRows of the result table, as the
// database holds them.
void WriteResultTable(std::FILE* f, const CSqliteAccess& access, int nRows, TextEncoding enc) {
    const int nCols = access.m_nColCount;
    std::string bytes;
    for (int r = 0; r <= nRows; ++r) {
        for (int c = 0; c < nCols; ++c) {
            if (c > 0)
                std::fputc(',', f);
            PutEncoded(f, access.m_strCell[c][r], enc, bytes);
        }
        std::fwrite(kLineEnd, 1, 2, f);
    }
}

// True when the result table holds the whole result of the query, false
// when the query gives more rows or columns than it can hold (or cannot be
// checked).
bool ResultTableIsWhole(CSqliteAccess& access, const CString& strSql) {
    const bool bRowsFull = access.m_nRowCount >= CSqliteAccess::kCellRows - 1;
    const bool bColsFull = access.m_nColCount >= CSqliteAccess::kCellCols;
    if (!bRowsFull && !bColsFull)
        return true;
    SqliteDb db(access.Open());
    if (!db)
        return false;
    const CString strCount = "select count(*) from (" + strSql + ")";
    SqliteStmt stmt = SqlitePrepare(db.get(), bRowsFull ? strCount : strSql);
    if (!stmt)
        return false;
    if (bColsFull) {
        // The columns of the count are those of the query inside it.
        SqliteStmt cols = SqlitePrepare(db.get(), strSql);
        if (!cols || sqlite3_column_count(cols.get()) > access.m_nColCount)
            return false;
    }
    if (bRowsFull)
        return sqlite3_step(stmt.get()) == SQLITE_ROW &&
               sqlite3_column_int64(stmt.get(), 0) <= access.m_nRowCount;
    return true;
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

    const TextEncoding enc = access.Encoding();
    PutText(f, "Database Name=");
    const std::string strName = TextOrQuestionMarks(strDbName, enc);
    std::fwrite(strName.data(), 1, strName.size(), f);
    std::fwrite(kLineEnd, 1, 2, f);

    const CString strSql = "select * from " + QuoteIdent(strTable);
    bool bOk = true;
    const int nRows = access.QueryTable(strSql);
    if (nRows >= 1) {
        // Straight from the result table when it holds the whole table;
        // a table too large for it is written row by row from SQLite.
        if (ResultTableIsWhole(access, strSql))
            WriteResultTable(f, access, nRows, enc);
        else
            bOk = WriteRows(f, access, strSql);
    }

    const bool bWritten = std::ferror(f) == 0;
    return std::fclose(file.release()) == 0 && bWritten && bOk;
}
