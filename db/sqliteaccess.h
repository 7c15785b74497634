// The program's access to SQLite: one global object, theSqlite, that knows
// the current database file and the encoding of its texts, and keeps the
// last query's result in a fixed table of texts. Every operation opens the
// file, does its one job and closes it again; no connection is kept between
// operations. Errors are returned, never thrown.
#pragma once

#include "db/sqlitehandle.h"
#include "db/sqlresult.h"
#include "platform/text/CString.h"
#include "platform/text/TextEncoding.h"

#include <cstddef>

class CSqliteAccess {
public:
    // Capacity of the result table (columns, and rows with the header row)
    // and of the column name and storage-class arrays.
    static constexpr int kCellCols = 70;
    static constexpr int kCellRows = 35000;
    static constexpr int kMaxColumns = 100;

    // Columns of the last QueryTable result or of the table of the last
    // ReadColumns, whichever ran last.
    int m_nColCount;
    // Data rows of the last QueryTable result (the header row not counted).
    int m_nRowCount;
    // The result table, column first: row 0 holds the column names, rows 1
    // to m_nRowCount the data rows. A NULL value is the empty text.
    // A result wider than kCellCols columns or longer than kCellRows - 1
    // data rows is cut off there: nothing outside the table is written, and
    // m_nColCount and m_nRowCount count what was stored.
    //
    // The cells are not constructed one by one: an empty CString is all zero
    // bytes, and the table lies in memory that the system hands out zeroed
    // (static storage for theSqlite, a fresh mapping for operator new), so a
    // page of cells becomes resident only when a query writes to it.
    union {
        CString m_strCell[kCellCols][kCellRows];
    };
    // Storage-class code (1 INTEGER ... 5 NULL) of each column of the first
    // row, set by ReadColumns. A table of more than kMaxColumns columns is
    // cut off there too, and m_nColCount counts the entries stored.
    int m_nColType[kMaxColumns];
    // Name of each column, set by ReadColumns.
    CString m_strColName[kMaxColumns];
    // Full path of the current database file (the system's bytes of it).
    CString m_strDbPath;

    CSqliteAccess();
    ~CSqliteAccess();
    CSqliteAccess(const CSqliteAccess&) = delete;
    CSqliteAccess& operator=(const CSqliteAccess&) = delete;

    // Objects made with new get zero-filled pages of their own straight from
    // the system, which the cells above rely on. (The object is far too
    // large for a stack.)
    static void* operator new(std::size_t nSize);
    static void operator delete(void* p, std::size_t nSize) noexcept;
    static void* operator new[](std::size_t) = delete;
    static void operator delete[](void*) = delete;

    // The encoding of the current file's texts. Decided from the file's
    // contents (DetectEncoding) when a connection on m_strDbPath is first
    // opened after m_strDbPath named another file, unless SetEncoding chose
    // it; every statement on the file is written, and every result read, in
    // it.
    TextEncoding Encoding();
    // Reads and writes the current file in enc from now on (the user's
    // choice, or a file the program makes): kept until m_strDbPath names
    // another file.
    void SetEncoding(TextEncoding enc);
    // Forgets the encoding of the current file, so that the next connection
    // on it decides it again from what the file holds then.
    void ForgetEncoding();
    // Opens a connection on the current file in its encoding; pResult, when
    // given, tells whether the open succeeded.
    SqliteDb Open(SqlResult* pResult = nullptr);
    // The first character of a text that the current file's encoding cannot
    // hold, empty when it can hold every one.
    CString UnwritableChar(const CString& strText);

    // Runs one or more statements; returns SQLite's error message, empty
    // when the text ran without error.
    CString ExecSql(CString strSql);
    // Number of tables named exactly so (case counts): 1 or 0.
    int TableExists(CString strTable);
    // Runs a query into the result table, inside one transaction. Every
    // cell that the previous result filled (and the row after it, where the
    // row commands stage a new row) is emptied or overwritten. Returns
    // m_nRowCount; a failed query, or one without rows, gives 0 rows and 0
    // columns.
    int QueryTable(CString strSql);
    // Reads the column names and the storage classes of the first row of a
    // table (every column NULL, 5, without rows); returns m_nColCount, 0
    // when there is no such table. Later entries keep their contents.
    int ReadColumns(CString strTable);

    // Whether a statement naming the table finds it: Found when the
    // database has a table of that name, compared as SQLite compares names
    // (ASCII letters without regard to case); Missing when it has none;
    // Unreadable when the catalogue cannot be read (LastResult tells why).
    enum class TableLookup { Found, Missing, Unreadable };
    TableLookup FindTable(CString strTable);

    // What the last of the operations above came to: a failed open, query or
    // statement with SQLite's code and text, so that the caller can tell a
    // statement that SQLite refused from a database that could not be read
    // or written. ExecSql's result is its text, QueryTable's and
    // ReadColumns' failures show here only.
    const SqlResult& LastResult() const { return m_lastResult; }

private:
    // The encoding of m_strEncodingPath's texts, when that is m_strDbPath.
    TextEncoding m_encoding;
    CString m_strEncodingPath;
    bool m_bEncodingKnown;

    // Extent of the last QueryTable result: rows 0 to m_nFilledRows - 1
    // (the header row at least) of columns 0 to m_nFilledCols - 1.
    int m_nFilledRows;
    int m_nFilledCols;
    SqlResult m_lastResult;

    // Empties the cells of the previous result that lie outside rows 0 to
    // nKeepRows - 1 of columns 0 to nKeepCols - 1.
    void ClearPreviousResult(int nKeepRows, int nKeepCols);
    // Empties the cells of rows 0 to nRows - 1 of columns 0 to nCols - 1
    // that lie outside rows 0 to nKeepRows - 1 of columns 0 to nKeepCols - 1.
    void EmptyCells(int nRows, int nCols, int nKeepRows, int nKeepCols);
    // Asks the system to back the cells with small pages only.
    void KeepCellPagesSmall();
};

extern CSqliteAccess theSqlite;
