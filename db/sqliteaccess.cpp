#include "db/sqliteaccess.h"

#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <new>
#include <sqlite3.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

CSqliteAccess theSqlite;

CSqliteAccess::CSqliteAccess()
    : m_nColCount(0), m_nRowCount(0), m_nColType{}, m_encoding(TextEncoding::kUtf8),
      m_bEncodingKnown(false), m_nFilledRows(1), m_nFilledCols(0) {
    // A query of another table can allocate a text for each of up to
    // 2,450,000 cells and free as many. Freed heap is kept for the next
    // query rather than handed back to the system and faulted in again,
    // which would make showing a large table twice as slow.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    KeepCellPagesSmall();
}

void CSqliteAccess::KeepCellPagesSmall() {
    // Where the system backs memory with huge pages by default, one text in
    // a column would make 2 MB of the table resident; small pages keep the
    // cost to the cells that are written.
    auto nPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    auto nBegin = reinterpret_cast<std::uintptr_t>(&m_strCell[0][0]);
    std::uintptr_t nEnd = nBegin + sizeof m_strCell;
    nBegin = (nBegin + nPage - 1) / nPage * nPage;
    nEnd = nEnd / nPage * nPage;
    if (nBegin < nEnd)
        madvise(reinterpret_cast<void*>(nBegin), nEnd - nBegin, MADV_NOHUGEPAGE);
}

CSqliteAccess::~CSqliteAccess() {
    // Only the cells of the last result (and its staged row) hold texts;
    // the rest were never written and are not touched now either.
    ClearPreviousResult(0, 0);
}

void* CSqliteAccess::operator new(std::size_t nSize) {
    void* p = mmap(nullptr, nSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

void CSqliteAccess::operator delete(void* p, std::size_t nSize) noexcept {
    if (p)
        munmap(p, nSize);
}

TextEncoding CSqliteAccess::Encoding() {
    if (!m_bEncodingKnown || m_strEncodingPath != m_strDbPath) {
        m_encoding = DetectEncoding(m_strDbPath);
        m_strEncodingPath = m_strDbPath;
        m_bEncodingKnown = true;
    }
    return m_encoding;
}

void CSqliteAccess::SetEncoding(TextEncoding enc) {
    m_encoding = enc;
    m_strEncodingPath = m_strDbPath;
    m_bEncodingKnown = true;
}

void CSqliteAccess::ForgetEncoding() {
    m_bEncodingKnown = false;
}

SqliteDb CSqliteAccess::Open(SqlResult* pResult) {
    return OpenDatabase(m_strDbPath, Encoding(), pResult);
}

CString CSqliteAccess::UnwritableChar(const CString& strText) {
    return ::UnwritableChar(strText, Encoding());
}

CString CSqliteAccess::ExecSql(CString strSql) {
    SqliteDb db(Open(&m_lastResult));
    if (m_lastResult.Ok())
        m_lastResult = SqliteRun(db.get(), strSql);
    return m_lastResult.Error();
}

int CSqliteAccess::TableExists(CString strTable) {
    SqliteDb db(Open(&m_lastResult));
    if (!m_lastResult.Ok())
        return 0;
    SqliteStmt stmt = SqlitePrepare(
        db.get(), "SELECT * FROM sqlite_master WHERE type = 'table' AND name = ?1", m_lastResult);
    if (!stmt)
        return 0;
    int nCount = 0;
    int rc = SqliteBindText(stmt.get(), 1, strTable);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW)
            ++nCount;
    }
    m_lastResult = SqlResult::Of(db.get(), rc);
    return m_lastResult.Ok() ? nCount : 0;
}

CSqliteAccess::TableLookup CSqliteAccess::FindTable(CString strTable) {
    SqliteDb db(Open(&m_lastResult));
    if (!m_lastResult.Ok())
        return TableLookup::Unreadable;
    SqliteStmt stmt = SqlitePrepare(db.get(),
                                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                    "name = ?1 COLLATE NOCASE",
                                    m_lastResult);
    if (!stmt)
        return TableLookup::Unreadable;
    int rc = SqliteBindText(stmt.get(), 1, strTable);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt.get());
    m_lastResult = SqlResult::Of(db.get(), rc);
    if (rc == SQLITE_ROW)
        return TableLookup::Found;
    return rc == SQLITE_DONE ? TableLookup::Missing : TableLookup::Unreadable;
}

void CSqliteAccess::ClearPreviousResult(int nKeepRows, int nKeepCols) {
    // The previous result and the row after it (the row commands stage a new
    // row there), in its columns and in those of any ReadColumns since;
    // cells that the new result overwrites are left to the copy.
    EmptyCells(std::min(m_nFilledRows + 1, kCellRows),
               std::max(m_nFilledCols, std::min(std::max(m_nColCount, 0), kCellCols)), nKeepRows,
               nKeepCols);
}

void CSqliteAccess::EmptyCells(int nRows, int nCols, int nKeepRows, int nKeepCols) {
    for (int c = 0; c < nCols; ++c) {
        CString* pCol = m_strCell[c];
        for (int r = c < nKeepCols ? nKeepRows : 0; r < nRows; ++r)
            pCol[r].Empty();
    }
}

int CSqliteAccess::QueryTable(CString strSql) {
    const TextEncoding enc = Encoding();
    SqliteDb db(OpenDatabase(m_strDbPath, enc, &m_lastResult));
    CSqliteTransaction reading(db.get(), false);

    // The rows are read straight into the result table, one statement after
    // the other, and reading stops when the table is full, so a larger
    // result is never held whole. Each cell is written over, so that a cell
    // keeps its buffer when it gets a text that fits (the same table shown
    // again allocates nothing); what is left of the previous result goes
    // afterwards. The result is that of sqlite3_get_table: the column names
    // come with the first row, a statement without rows adds nothing, and
    // statements whose rows differ in their number of columns make the
    // query fail.
    int nCols = 0; // columns of the result, 0 until the first row
    int nStoredCols = 0;
    int nRows = 0;
    bool bFailed = !m_lastResult.Ok();
    std::string sql;
    if (!bFailed && !EncodeText(strSql.GetString(), strSql.GetLength(), enc, sql)) {
        m_lastResult = UnwritableResult(strSql, enc);
        bFailed = true;
    }
    bool bFull = false;
    const char* pszTail = sql.c_str();
    const char* pszEnd = pszTail + sql.size();
    while (!bFailed && !bFull && pszTail < pszEnd) {
        sqlite3_stmt* pStmt = nullptr;
        const int rcPrepare = sqlite3_prepare_v2(
            db.get(), pszTail, static_cast<int>(pszEnd - pszTail), &pStmt, &pszTail);
        if (rcPrepare != SQLITE_OK) {
            m_lastResult = SqlResult::Of(db.get(), rcPrepare);
            bFailed = true;
            break;
        }
        if (!pStmt)
            continue; // only blanks or a comment
        SqliteStmt stmt(pStmt);
        int rc;
        while ((rc = sqlite3_step(pStmt)) == SQLITE_ROW) {
            int n = sqlite3_column_count(pStmt);
            if (nCols == 0) {
                nCols = n;
                nStoredCols = std::min(nCols, kCellCols);
                for (int c = 0; c < nStoredCols; ++c)
                    m_strCell[c][0] = SqliteColumnName(pStmt, c);
            } else if (n != nCols) {
                m_lastResult = SqlResult(SQLITE_ERROR, "SQL statements with different columns");
                bFailed = true;
                break;
            }
            if (nRows == kCellRows - 1) {
                bFull = true; // what does not fit is left out
                break;
            }
            ++nRows;
            // Each value's text up to its first zero byte, NULL as the
            // empty text.
            for (int c = 0; c < nStoredCols; ++c) {
                auto psz = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, c));
                if (psz && *psz)
                    DecodeText(psz, static_cast<int>(std::strlen(psz)), enc, m_strCell[c][nRows]);
                else
                    m_strCell[c][nRows].Empty();
            }
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && !bFailed) {
            m_lastResult = SqlResult::Of(db.get(), rc);
            bFailed = true;
        }
    }

    // What is left of the previous result goes. A failed query reports no
    // rows and no columns and leaves nothing: what it wrote goes too.
    if (bFailed) {
        EmptyCells(nRows + 1, nStoredCols, 0, 0);
        nRows = 0;
        nStoredCols = 0;
    }
    ClearPreviousResult(nRows + 1, nStoredCols);
    m_nFilledRows = nRows + 1;
    m_nFilledCols = nStoredCols;
    m_nColCount = nStoredCols;
    m_nRowCount = nRows;
    reading.Commit();
    return m_nRowCount;
}

int CSqliteAccess::ReadColumns(CString strTable) {
    CString strSql = "SELECT * FROM " + QuoteIdent(strTable);
    m_nColCount = 0;
    SqliteDb db(Open(&m_lastResult));
    if (!m_lastResult.Ok())
        return 0;
    SqliteStmt stmt = SqlitePrepare(db.get(), strSql, m_lastResult); // none when refused
    sqlite3_stmt* pStmt = stmt.get();
    int nCols = stmt ? std::min(sqlite3_column_count(pStmt), kMaxColumns) : 0;
    if (nCols > 0) {
        const int rc = sqlite3_step(pStmt);
        m_lastResult = SqlResult::Of(db.get(), rc);
        if (!m_lastResult.Ok())
            return 0; // the first row cannot be read: no storage class is known
        for (int i = 0; i < nCols; ++i) {
            m_strColName[i] = SqliteColumnName(pStmt, i);
            m_nColType[i] = rc == SQLITE_ROW ? sqlite3_column_type(pStmt, i) : SQLITE_NULL;
        }
    }
    m_nColCount = nCols;
    return m_nColCount;
}
