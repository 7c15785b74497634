// What the grid shows of a table: which rows (a filter typed for each
// column) in which order (one column ascending or descending, or the
// table's own order by its key), and the reading of those rows a page at a
// time by their position in that order. A view changes only what is shown:
// nothing here writes to the table. No window code here.
//
// The filter language, one text per column:
//   abc        the value contains abc. Letters A to Z match either case (as
//              SQLite's LIKE and the tools built on it do); other
//              characters match exactly. A number is looked at as its text
//              (12.5 contains "2."). NULL and a BLOB contain nothing.
//   >10 >=10 <10 <=10 =10 <>10 !=10
//              a comparison. A number after the operator compares as a
//              number, with the integers, the reals and the texts that are
//              whole numbers (" 7 ", "10.0"); other texts, BLOBs and NULL
//              are never greater, smaller or equal (<> finds the texts).
//              Anything else compares as text: =abc is the text abc, <=2024-
//              01-01 the texts that sort before it (by the column's
//              collation); numbers and BLOBs are no texts, <> finds them.
//              Blanks between the operator and its value do not count.
//   =          the empty text.
//   =NULL      NULL; <>NULL and !=NULL: everything but NULL.
//   (empty)    no condition.
// The conditions of several columns must all hold. Every value typed goes
// into the statement as a bound parameter, never into its text.
#pragma once

#include "db/sqlitehandle.h"
#include "db/sqlresult.h"
#include "db/sqlvalue.h"
#include "platform/text/CString.h"

#include <string>
#include <utility>
#include <vector>

// The condition of one column's filter text.
struct ColumnFilter {
    enum class Op {
        None,     // empty text: every row
        Contains, // the value's text contains the operand
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        IsNull,
        IsNotNull,
    };
    Op op = Op::None;
    // The operand: an Integer or Real for a number, else the Text as typed.
    SqlValue operand;

    // The condition of a filter text typed by the user.
    static ColumnFilter Parse(const CString& text);
};

// The condition that rows must meet to be shown: SQL over the quoted
// column names with "?" for each value, and the values in order. The
// condition is empty when no column has a filter.
struct FilterSql {
    std::string condition;
    std::vector<SqlValue> params;
};

// The condition of filter texts typed for columns (column name, text),
// every one of which must hold.
FilterSql BuildFilterSql(const std::vector<std::pair<CString, CString>>& columnTexts);

// The order of the rows shown.
enum class SortDirection { TableOrder, Ascending, Descending };

// The order that a click on a column's header gives when the rows are in
// order `current`: table order, then ascending, then descending, then the
// table's order again.
SortDirection NextSortDirection(SortDirection current);

// A value as the database holds it: its storage class and its bytes, with
// no conversion of encoding (a position read from a row is bound back
// exactly as it was read).
struct StoredValue {
    int type = SQLITE_NULL; // SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL
    long long nInt = 0;
    double dReal = 0;
    std::string bytes; // a TEXT's or a BLOB's bytes

    static StoredValue Read(sqlite3_stmt* stmt, int nCol);
    int Bind(sqlite3_stmt* stmt, int nIndex) const;
    bool operator==(const StoredValue& other) const;
};

// Where a row stands in a view's order: the value of the sorted column
// (none in table order) and its key.
struct RowPosition {
    StoredValue sortValue;
    std::vector<StoredValue> key;
};

// One row read through a view: its position and its columns.
struct ViewRow {
    RowPosition position;
    std::vector<StoredValue> values;
};

// Which way a page is read: along the view's order, or against it (back
// from a position, or the last rows first).
enum class ReadDirection { Forward, Backward };

class RowView {
public:
    // The rows of table, whose key is the columns keyColumns (the rowid for
    // an ordinary table, the primary key of a WITHOUT ROWID table).
    RowView(const CString& table, std::vector<CString> keyColumns);

    // The filter text of a column (the empty text removes it).
    void SetFilter(const CString& column, const CString& text);
    void ClearFilters() { m_filters.clear(); }
    bool IsFiltered() const { return !m_filters.empty(); }
    // Sorts by a column; TableOrder (any column) gives the table's order.
    void SetOrder(const CString& column, SortDirection direction);
    const CString& SortColumn() const { return m_sortColumn; }
    SortDirection Direction() const { return m_direction; }

    // Reads up to nRows rows after pAfter (from the first row when null) in
    // `direction`, into rows (each row's values are the table's columns in
    // order). Bounded work for an indexed sort column and for table order:
    // each statement seeks to its position, never skips rows by counting.
    SqlResult ReadRows(sqlite3* db, ReadDirection direction, const RowPosition* pAfter, int nRows,
                       std::vector<ViewRow>& rows) const;

    // The statement that counts the rows of the view.
    SqliteStmt PrepareCount(sqlite3* db, SqlResult& result) const;
    // The statement that walks every row of the view in its order, giving
    // the key columns, then the sort value when sorted (the row's position,
    // as ReadPosition reads it), then the table's columns (ReadValues).
    SqliteStmt PrepareWalk(sqlite3* db, SqlResult& result) const;
    // The position and the columns of the current row of a PrepareWalk or
    // page statement.
    RowPosition ReadPosition(sqlite3_stmt* stmt) const;
    std::vector<StoredValue> ReadValues(sqlite3_stmt* stmt) const;

    // The text of the page statement of one step, for tests and plans:
    // the phase of a sorted walk that starts after pAfter.
    std::string PageSql(ReadDirection direction, const RowPosition* pAfter) const;

private:
    struct Filter {
        CString column;
        ColumnFilter condition;
    };
    // A statement's text with the values of its parameters, in order.
    struct Statement {
        std::string sql;
        std::vector<SqlValue> filterValues;         // bound first
        std::vector<const StoredValue*> seekValues; // bound after
    };
    // Which rows a step of a sorted walk reads: the rows with a NULL sort
    // value, or those with a value.
    enum class Phase { Nulls, Values };

    bool Sorted() const { return m_direction != SortDirection::TableOrder; }
    bool Descending(ReadDirection direction) const;
    std::string KeyList() const;
    std::string SelectList() const;
    void AppendFilters(Statement& st) const;
    Statement PageStatement(ReadDirection direction, Phase phase, const RowPosition* pAfter) const;
    SqlResult RunPage(sqlite3* db, const Statement& st, int nRows,
                      std::vector<ViewRow>& rows) const;

    CString m_table;
    std::vector<CString> m_keyColumns;
    std::vector<Filter> m_filters;
    CString m_sortColumn;
    SortDirection m_direction = SortDirection::TableOrder;
};
