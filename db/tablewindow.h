// A window onto one table or view of a database: the rows that the grid
// shows, read on demand in pages of kPageRows rows and kept in a bounded
// cache, so that memory does not grow with the table.
//
// Rows are walked in the order of a key: the rowid of an ordinary table,
// the primary key of a WITHOUT ROWID table. A page is read with keyset
// paging ("WHERE key >= ? ORDER BY key LIMIT n", never OFFSET): the key of
// the first row of every page comes from the count, which walks the keys
// once on a connection and thread of its own and hands them over as it
// goes, so that a jump to any row already counted reads one page. A view
// (and a table without a usable key) is read in its own order with OFFSET
// and cannot be changed through the window.
//
// The order and the rows shown can be narrowed (SetOrder, SetFilter): the
// sort column then leads the key, and the filter is one SQL condition over
// the table's columns. Neither changes the table.
//
// Single-threaded: every member is called on the owner's thread; only the
// count's handler (SetCountHandler) is called on the count's thread, and
// the owner then calls TakeCount on its own. No window code here.
#pragma once

#include "db/sqlitehandle.h"
#include "db/sqlresult.h"
#include "platform/text/CString.h"
#include "platform/text/TextEncoding.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One value as SQLite stores it.
struct CellValue {
    enum Kind : unsigned char { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    long long nInt = 0;
    double dReal = 0;
    CString strText;  // Text: the program's text (UTF-8)
    std::string blob; // Blob: its bytes

    static CellValue OfInt(long long n) {
        CellValue v;
        v.kind = Integer;
        v.nInt = n;
        return v;
    }
    static CellValue OfText(const CString& s) {
        CellValue v;
        v.kind = Text;
        v.strText = s;
        return v;
    }
};

// The text of a REAL that reads back as the same number: SQLite's own text
// of 15 significant digits when it does, else the shortest of 16 or 17
// digits that does; always with a decimal point or an exponent ("0.1",
// "0.30000000000000004", "1.0e+20"). Infinities as SQLite writes them.
CString RealText(double d);

// How a value is shown: "NULL" for NULL, an integer in decimal, a REAL as
// RealText, a text as it is, a BLOB as its size and its first 16 bytes in
// hex ("BLOB 3バイト: 00 FF 41", "…" after the 16th of a longer one).
CString CellDisplayText(const CellValue& v);

// Binds a value to parameter nIndex (1-based) as it is: NULL, integer,
// REAL, text (in the connection's encoding) or BLOB. The result of the
// bind (SQLITE_MISMATCH for a text that the encoding cannot write).
int BindCellValue(sqlite3_stmt* stmt, int nIndex, const CellValue& v);
// Column i of the current row of a statement as it is stored.
CellValue ReadCellValue(sqlite3_stmt* stmt, int i);

// How the window finds a row again.
enum class TableKey {
    Rowid,      // an ordinary table: its rowid
    PrimaryKey, // a WITHOUT ROWID table: its primary key columns
    None,       // a view, or a table without a usable key: read only
};

// The order of the rows shown: the key's (nColumn -1), or one column's,
// ascending or descending, the key deciding between equal values. NULLs
// come first in ascending order, as SQLite sorts them.
struct TableOrder {
    int nColumn = -1;
    bool bDescending = false;
};

// The rows shown: those for which the SQL condition holds (empty: every
// row). Column names in it are quoted identifiers; its "?" parameters take
// the values in order.
struct TableFilter {
    CString strCondition;
    std::vector<CellValue> params;
};

class CTableWindow {
public:
    static constexpr int kPageRows = 256;
    // Pages kept at most; the cache also keeps at most kMaxCachedCells
    // cells, whichever is reached first (but always the page in use).
    static constexpr int kMaxCachedPages = 64;
    static constexpr long long kMaxCachedCells = 400000;
    // A table counted before with at most this many rows (or whose first
    // page is not full) is counted again at once, without a thread.
    static constexpr long long kSmallTableRows = 4 * kPageRows;

    struct Row {
        std::vector<CellValue> key;   // the key columns (order column first)
        std::vector<CellValue> cells; // every column of the table
    };

    // What the count's thread hands over (db/tablewindow.cpp).
    struct CountState;

    CTableWindow();
    ~CTableWindow();
    CTableWindow(const CTableWindow&) = delete;
    CTableWindow& operator=(const CTableWindow&) = delete;

    // Shows the table or view strTable of the database at strDbPath, read
    // in enc: learns its columns and its key, reads the first page and
    // starts the count. A failure (no such table, a file that cannot be
    // read) leaves the window closed with no columns and no rows.
    SqlResult Open(const CString& strDbPath, TextEncoding enc, const CString& strTable);
    // Closes the connection and stops the count.
    void Close();
    bool IsOpen() const { return static_cast<bool>(m_db); }

    const CString& Table() const { return m_strTable; }
    TableKey Key() const { return m_key; }
    bool IsView() const { return m_bView; }
    // The names of the key columns (the rowid's alias for an ordinary
    // table), as quoted identifiers may name them.
    const std::vector<CString>& KeyNames() const { return m_keyNames; }

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const CString& ColumnName(int i) const { return m_columns[static_cast<size_t>(i)]; }
    // The storage class (SQLite's code, 1 INTEGER ... 5 NULL) of each
    // column in the first row shown; 5 for every column without rows.
    int FirstRowType(int i);

    // Changes the order or the rows shown: the cache and the count start
    // again, the table is not touched.
    void SetOrder(const TableOrder& order);
    void SetFilter(const TableFilter& filter);
    const TableOrder& Order() const { return m_order; }
    const TableFilter& Filter() const { return m_filter; }

    // Rows known: the count when it is done, until then the rows that the
    // count (and the first page) have passed.
    long long RowCount() const { return m_nRows; }
    bool IsCounted() const { return m_bCounted; }
    // What the count came to when it failed.
    const SqlResult& CountResult() const { return m_countResult; }

    // Row i (from 0) of the rows shown, read with its page when it is not
    // in the cache; nullptr past the last row or when the read failed.
    const Row* RowAt(long long i);
    // What the last page read came to.
    const SqlResult& ReadResult() const { return m_readResult; }

    // Called on the count's thread whenever the count has more to hand
    // over (a few times a second at most, and when it is done); never for
    // a small table, which is counted at once (IsCounted after Open,
    // SetOrder, SetFilter or Reload).
    void SetCountHandler(std::function<void()> fn) { m_fnCountHandler = std::move(fn); }
    // Takes over what the count has found so far; true when the row count
    // or its state changed.
    bool TakeCount();
    // Waits for the count to end and takes it over.
    void WaitForCount();

    // The table changed: the cached pages are dropped and the count starts
    // again. The keys of the pages already counted are kept until the new
    // count replaces them, so that the rows at the same places are read.
    // With pFind, the new count also looks for the row of that key (its
    // key columns, in KeyNames order) and FoundRow tells where it is.
    void Reload(const std::vector<CellValue>* pFind = nullptr);
    // The row of the key given to Reload, once the count has passed it;
    // -1 before or when it is not there.
    long long FoundRow() const { return m_nFoundRow; }

    // Reads the last row of the table in the order of its key (whatever
    // the order and filter shown); false when the table has no rows or no
    // key, or the read failed (result says which).
    bool ReadLastRow(Row& out, SqlResult& result);

    // Pages in the cache now (for the bound on memory).
    size_t CachedPages() const { return m_pages.size(); }

    // The row's condition for UPDATE and DELETE: "key = ?" for each key
    // column (rowid alias or primary key columns), joined with AND; empty
    // when the table has no key.
    CString KeyCondition() const;
    // Reads the current values of the row with that key; false (and the
    // result Ok) when there is none, false with the failure when the read
    // failed.
    bool ReadRowByKey(const std::vector<CellValue>& key, Row& out, SqlResult& result);

private:
    struct Page {
        std::vector<Row> rows;
    };

    SqlResult LearnShape();
    CString OrderTerms() const;
    // Everything read is dropped and read again: first page, count.
    void Restart();
    CString SelectList() const;
    std::vector<CString> OrderExprs() const;
    bool ReadPage(long long nPage);
    void StoreKeyOfPage(long long nPage, const std::vector<CellValue>& key);
    void Touch(long long nPage);
    void TrimCache();
    void StartCount(const std::vector<CellValue>* pFind);
    void StopCount();

    CString m_strDbPath;
    TextEncoding m_enc = TextEncoding::kUtf8;
    CString m_strTable;
    SqliteDb m_db;
    bool m_bView = false;
    TableKey m_key = TableKey::None;
    std::vector<CString> m_keyNames;
    std::vector<CString> m_columns;
    TableOrder m_order;
    TableFilter m_filter;

    long long m_nRows = 0;
    bool m_bCounted = false;
    long long m_nFoundRow = -1;
    SqlResult m_countResult;
    SqlResult m_readResult;

    // The order key of the first row of each page: m_pageKeys[p] for page
    // p, empty where not known yet.
    std::vector<std::vector<CellValue>> m_pageKeys;
    std::unordered_map<long long, Page> m_pages;
    std::list<long long> m_lru; // most recently used first
    long long m_nLastPage = -1;
    const Row* m_pLastRow = nullptr;
    long long m_nLastRow = -1;

    std::function<void()> m_fnCountHandler;
    std::shared_ptr<CountState> m_count;
};
