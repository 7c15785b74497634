/*
 * Turns filter texts typed for columns into SQL conditions with bound parameters, and reads a
 * table a page at a time by seeking from a remembered row position instead of skipping rows. A
 * RowView keeps the filters and the sort set on it. ReadRows builds each page's SELECT with
 * PageStatement, and RunPage binds the filter values first, then the seek values, then the LIMIT.
 * Every row of a page or walk statement starts with the key columns, then the sort value when
 * sorted, then all the table's columns. ReadPosition and ReadValues depend on that layout.
 * StoredValue keeps the raw bytes, so a position binds back exactly as it was read.
 */
#include "db/rowview.h"

#include "db/sqliteconnection.h"

#include <cstring>
#include <utility>

namespace {

// The comparison operators, longest first so that ">=" is not read as ">".
struct OperatorText {
    const char* psz;
    ColumnFilter::Op op;
};
// Parse takes the first entry that is a prefix of the text. A text like "=>5" therefore matches
// "=" with the operand ">5".
constexpr OperatorText kOperators[] = {
    {">=", ColumnFilter::Op::GreaterEqual}, {"<=", ColumnFilter::Op::LessEqual},
    {"<>", ColumnFilter::Op::NotEqual},     {"!=", ColumnFilter::Op::NotEqual},
    {">", ColumnFilter::Op::Greater},       {"<", ColumnFilter::Op::Less},
    {"=", ColumnFilter::Op::Equal},
};

const char* SqlOperator(ColumnFilter::Op op) {
    switch (op) {
    case ColumnFilter::Op::Equal:
        return "=";
    case ColumnFilter::Op::NotEqual:
        return "<>";
    case ColumnFilter::Op::Less:
        return "<";
    case ColumnFilter::Op::LessEqual:
        return "<=";
    case ColumnFilter::Op::Greater:
        return ">";
    case ColumnFilter::Op::GreaterEqual:
        return ">=";
    // None, Contains, IsNull and IsNotNull never reach this call, because FilterCondition returns
    // for them first.
    default:
        return "";
    }
}

std::string Ident(const CString& name) {
    return QuoteIdent(name).GetString();
}

// The condition of one column's filter on the quoted column c; appends the
// value it binds to values.
std::string FilterCondition(const std::string& c, const ColumnFilter& f,
                            std::vector<SqlValue>& values) {
    using Op = ColumnFilter::Op;
    switch (f.op) {
    case Op::None:
        // "1" is always true, so this condition leaves an AND chain unchanged.
        return "1";
    case Op::IsNull:
        return c + " IS NULL";
    case Op::IsNotNull:
        return c + " IS NOT NULL";
    case Op::Contains:
        // instr, not LIKE: the typed text needs no escaping of % and _,
        // and a CP932 byte that reads as LIKE's escape character cannot
        // change the pattern. lower() folds A to Z as LIKE does.
        values.push_back(f.operand);
        // The typeof test keeps BLOBs out. For a NULL value, instr gives NULL, which is not true,
        // so NULL rows are left out too.
        return "(typeof(" + c + ") <> 'blob' AND instr(lower(" + c + "), lower(?)) > 0)";
    default:
        break;
    }
    // The operand is pushed once, matching the single "?" in every form below. 9e999 is a literal,
    // not a parameter.
    values.push_back(f.operand);
    const std::string op = SqlOperator(f.op);
    if (f.operand.kind != SqlValue::Text) {
        // A NUMERIC operand makes SQLite compare a text that is a whole
        // number as that number; other texts and BLOBs sort after every
        // number, so the upper bound keeps them out of > and >=.
        std::string cond = c + " " + op + " CAST(? AS NUMERIC)";
        // 9e999 overflows to infinity. For >10 over the values 12 and 'abc', 12 passes both tests.
        // 'abc' > 10 holds, but 'abc' <= infinity does not, so 'abc' is dropped.
        if (f.op == Op::Greater || f.op == Op::GreaterEqual)
            cond = "(" + cond + " AND " + c + " <= CAST(9e999 AS REAL))";
        return cond;
    }
    if (f.op == Op::Equal || f.op == Op::NotEqual)
        return c + " " + op + " ?";
    // Numbers sort before every text, so without the typeof test <abc would also return all the
    // numbers.
    return "(typeof(" + c + ") = 'text' AND " + c + " " + op + " ?)";
}

// Binds the filters' values to the first parameters of stmt. A text that
// the connection's encoding cannot write fails with SQLITE_MISMATCH.
SqlResult BindFilterValues(sqlite3_stmt* stmt, const std::vector<SqlValue>& values) {
    sqlite3* db = sqlite3_db_handle(stmt);
    for (size_t i = 0; i < values.size(); ++i) {
        // Parameters are numbered from 1, and the filter values take the first ones.
        const int rc = BindSqlValue(stmt, static_cast<int>(i) + 1, values[i]);
        if (rc == SQLITE_MISMATCH)
            return UnwritableResult(values[i].strText, ConnectionEncoding(db));
        if (rc != SQLITE_OK)
            return SqlResult::Of(db, rc);
    }
    return SqlResult();
}

} // namespace

ColumnFilter ColumnFilter::Parse(const CString& text) {
    ColumnFilter f;
    // An empty text means no condition (Op::None), and the operand is left as it is.
    if (text.IsEmpty())
        return f;
    for (const OperatorText& o : kOperators) {
        const int nLen = static_cast<int>(std::strlen(o.psz));
        // The comparison is byte by byte on the text as typed, and leading blanks are not trimmed.
        // " >5" matches no operator and becomes a Contains filter for " >5".
        if (std::strncmp(text.GetString(), o.psz, static_cast<size_t>(nLen)) != 0)
            continue;
        CString operand = text.Mid(nLen);
        // Only blanks and tabs after the operator are removed. Trailing ones stay part of the
        // operand.
        while (!operand.IsEmpty() && (operand[0] == ' ' || operand[0] == '\t'))
            operand = operand.Mid(1);
        f.op = o.op;
        // The test ignores case, so "=null" and "!=Null" become IsNull and IsNotNull. Other
        // operators with NULL go on to the value parsing below.
        if ((o.op == Op::Equal || o.op == Op::NotEqual) && sqlite3_stricmp(operand, "NULL") == 0) {
            f.op = o.op == Op::Equal ? Op::IsNull : Op::IsNotNull;
            return f;
        }
        // When MakeSqlValue cannot make a value from the operand, the operand is kept as the typed
        // Text.
        if (!MakeSqlValue(operand, SQLITE_INTEGER, f.operand)) {
            f.operand.kind = SqlValue::Text;
            f.operand.strText = operand;
        }
        return f;
    }
    // With no operator prefix, the whole text, blanks included, is the Contains operand.
    f.op = Op::Contains;
    f.operand.strText = text;
    return f;
}

FilterSql BuildFilterSql(const std::vector<std::pair<CString, CString>>& columnTexts) {
    FilterSql f;
    for (const auto& [column, text] : columnTexts) {
        const ColumnFilter condition = ColumnFilter::Parse(text);
        // Columns with no condition add nothing. Params grow in the same order as the "?" marks
        // are appended, so their positions match.
        if (condition.op == ColumnFilter::Op::None)
            continue;
        if (!f.condition.empty())
            f.condition += " AND ";
        f.condition += FilterCondition(Ident(column), condition, f.params);
    }
    return f;
}

SortDirection NextSortDirection(SortDirection current) {
    switch (current) {
    case SortDirection::TableOrder:
        return SortDirection::Ascending;
    case SortDirection::Ascending:
        return SortDirection::Descending;
    default:
        return SortDirection::TableOrder;
    }
}

StoredValue StoredValue::Read(sqlite3_stmt* stmt, int nCol) {
    StoredValue v;
    // The storage class is read before any accessor that could convert the value.
    v.type = sqlite3_column_type(stmt, nCol);
    switch (v.type) {
    case SQLITE_INTEGER:
        v.nInt = sqlite3_column_int64(stmt, nCol);
        break;
    case SQLITE_FLOAT:
        v.dReal = sqlite3_column_double(stmt, nCol);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The text or blob pointer is taken before sqlite3_column_bytes, so the byte count refers
        // to that form of the value.
        const void* p = v.type == SQLITE_TEXT
                            ? static_cast<const void*>(sqlite3_column_text(stmt, nCol))
                            : sqlite3_column_blob(stmt, nCol);
        const int n = sqlite3_column_bytes(stmt, nCol);
        // A zero-length BLOB gives a null pointer, which leaves bytes empty.
        if (p)
            v.bytes.assign(static_cast<const char*>(p), static_cast<size_t>(n));
        break;
    }
    default:
        break;
    }
    return v;
}

int StoredValue::Bind(sqlite3_stmt* stmt, int nIndex) const {
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(stmt, nIndex, nInt);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(stmt, nIndex, dReal);
    case SQLITE_TEXT:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so this StoredValue need not outlive the
        // statement.
        return sqlite3_bind_text(stmt, nIndex, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT);
    case SQLITE_BLOB:
        return sqlite3_bind_blob(stmt, nIndex, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT);
    default:
        return sqlite3_bind_null(stmt, nIndex);
    }
}

// Unlike SQL, two NULLs compare equal here, and reals must match exactly.
bool StoredValue::operator==(const StoredValue& other) const {
    if (type != other.type)
        return false;
    switch (type) {
    case SQLITE_INTEGER:
        return nInt == other.nInt;
    case SQLITE_FLOAT:
        return dReal == other.dReal;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return bytes == other.bytes;
    default:
        return true;
    }
}

RowView::RowView(const CString& table, std::vector<CString> keyColumns)
    : m_table(table), m_keyColumns(std::move(keyColumns)) {}

// A column keeps at most one filter. Its old one is removed first, and a non-empty new one is
// appended at the end.
void RowView::SetFilter(const CString& column, const CString& text) {
    for (auto it = m_filters.begin(); it != m_filters.end(); ++it) {
        if (it->column == column) {
            m_filters.erase(it);
            break;
        }
    }
    ColumnFilter f = ColumnFilter::Parse(text);
    if (f.op != ColumnFilter::Op::None)
        m_filters.push_back({column, f});
}

void RowView::SetOrder(const CString& column, SortDirection direction) {
    m_direction = direction;
    // The sort column is cleared in table order, so Sorted() and the select list agree.
    m_sortColumn = direction == SortDirection::TableOrder ? CString() : column;
}

bool RowView::Descending(ReadDirection direction) const {
    // Read Backward flips the view's order. An ascending view read backward gives descending SQL.
    // A descending view read backward gives ascending SQL.
    return (m_direction == SortDirection::Descending) != (direction == ReadDirection::Backward);
}

std::string RowView::KeyList() const {
    std::string s;
    for (const CString& k : m_keyColumns)
        s += (s.empty() ? "" : ", ") + Ident(k);
    return s;
}

std::string RowView::SelectList() const {
    std::string s = KeyList();
    if (Sorted())
        s += ", " + Ident(m_sortColumn);
    return s;
}

void RowView::AppendFilters(Statement& st) const {
    for (const Filter& f : m_filters)
        st.sql += " AND " + FilterCondition(Ident(f.column), f.condition, st.filterValues);
}

// One step of a walk. In table order: the rows after pAfter's key. Sorted:
// SQLite puts NULL before every value, so an ascending walk reads the
// rows whose sort value is NULL (by key) and then the others (by value
// and key), and a descending walk the other way round; each phase is a
// plain range of an index on the column, which an OR of both would not be.
RowView::Statement RowView::PageStatement(ReadDirection direction, Phase phase,
                                          const RowPosition* pAfter) const {
    const bool bDesc = Descending(direction);
    // A strict comparison keeps the row at pAfter itself out of the page.
    const char* cmp = bDesc ? " < " : " > ";
    const char* dir = bDesc ? " DESC" : "";
    Statement st;
    st.sql = "SELECT " + SelectList() + ", * FROM " + Ident(m_table) + " WHERE 1";
    AppendFilters(st);

    std::string keys;
    std::string params;
    std::string order;
    for (const CString& k : m_keyColumns) {
        keys += (keys.empty() ? "" : ", ") + Ident(k);
        params += params.empty() ? "?" : ", ?";
        order += (order.empty() ? "" : ", ") + Ident(k) + dir;
    }
    // The seek values point into *pAfter, so pAfter must outlive the Statement until RunPage has
    // bound them.
    if (pAfter)
        for (const StoredValue& v : pAfter->key)
            st.seekValues.push_back(&v);

    if (!Sorted()) {
        if (pAfter)
            st.sql += " AND (" + keys + ")" + cmp + "(" + params + ")";
        st.sql += " ORDER BY " + order;
    } else if (phase == Phase::Nulls) {
        // In the Nulls phase all sort values are equal, so the key alone orders and seeks.
        st.sql += " AND " + Ident(m_sortColumn) + " IS NULL";
        if (pAfter)
            st.sql += " AND (" + keys + ")" + cmp + "(" + params + ")";
        st.sql += " ORDER BY " + order;
    } else {
        const std::string c = Ident(m_sortColumn);
        st.sql += " AND " + c + " IS NOT NULL";
        if (pAfter) {
            st.sql += " AND (" + c + ", " + keys + ")" + cmp + "(?, " + params + ")";
            // The sort value goes in front so it binds to the first "?". For example, sorting by
            // name with key rowid after ('bob', 7) gives ("name", rowid) > (?, ?), bound to 'bob'
            // and then 7.
            st.seekValues.insert(st.seekValues.begin(), &pAfter->sortValue);
        }
        st.sql += " ORDER BY " + c + dir + ", " + order;
    }
    // LIMIT is the last parameter, bound after the seek values.
    st.sql += " LIMIT ?";
    return st;
}

std::string RowView::PageSql(ReadDirection direction, const RowPosition* pAfter) const {
    const bool bNullsFirst = !Descending(direction);
    // This picks the same phase that ReadRows reads first.
    Phase phase = bNullsFirst ? Phase::Nulls : Phase::Values;
    if (pAfter)
        phase = pAfter->sortValue.type == SQLITE_NULL ? Phase::Nulls : Phase::Values;
    return PageStatement(direction, phase, pAfter).sql;
}

SqlResult RowView::RunPage(sqlite3* db, const Statement& st, int nRows,
                           std::vector<ViewRow>& rows) const {
    SqlResult result;
    SqliteStmt stmt = SqlitePrepare(db, st.sql.c_str(), result);
    if (!stmt)
        return result.Ok() ? SqlResult(SQLITE_ERROR, "no statement") : result;
    result = BindFilterValues(stmt.get(), st.filterValues);
    if (!result.Ok())
        return result;
    // Seek values continue the numbering after the filter values, and the LIMIT takes the next
    // index.
    int nIndex = static_cast<int>(st.filterValues.size()) + 1;
    for (const StoredValue* v : st.seekValues)
        v->Bind(stmt.get(), nIndex++);
    sqlite3_bind_int(stmt.get(), nIndex, nRows);

    int rc;
    // Rows are appended, not replaced, so ReadRows can add a second phase into another vector and
    // join them.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        rows.push_back({ReadPosition(stmt.get()), ReadValues(stmt.get())});
    return SqlResult::Of(db, rc);
}

SqlResult RowView::ReadRows(sqlite3* db, ReadDirection direction, const RowPosition* pAfter,
                            int nRows, std::vector<ViewRow>& rows) const {
    rows.clear();
    // Table order needs one statement. The phase argument is not used in that branch.
    if (!Sorted())
        return RunPage(db, PageStatement(direction, Phase::Values, pAfter), nRows, rows);

    const bool bNullsFirst = !Descending(direction);
    const Phase first = bNullsFirst ? Phase::Nulls : Phase::Values;
    const Phase second = bNullsFirst ? Phase::Values : Phase::Nulls;
    Phase phase = first;
    if (pAfter)
        phase = pAfter->sortValue.type == SQLITE_NULL ? Phase::Nulls : Phase::Values;
    SqlResult result = RunPage(db, PageStatement(direction, phase, pAfter), nRows, rows);
    // The second phase is read only when the first ran out before nRows. For example, ascending
    // with nRows 50 and 20 NULL rows left, the Values phase then reads with LIMIT 30.
    if (!result.Ok() || phase == second || static_cast<int>(rows.size()) >= nRows)
        return result;
    std::vector<ViewRow> more;
    // The second phase starts at its beginning, because pAfter belongs to the other phase.
    result = RunPage(db, PageStatement(direction, second, nullptr),
                     nRows - static_cast<int>(rows.size()), more);
    for (ViewRow& r : more)
        rows.push_back(std::move(r));
    return result;
}

SqliteStmt RowView::PrepareCount(sqlite3* db, SqlResult& result) const {
    Statement st;
    st.sql = "SELECT count(*) FROM " + Ident(m_table) + " WHERE 1";
    AppendFilters(st);
    SqliteStmt stmt = SqlitePrepare(db, st.sql.c_str(), result);
    if (stmt && result.Ok())
        result = BindFilterValues(stmt.get(), st.filterValues);
    // Resetting on failure means a non-null statement is always prepared and bound.
    if (!result.Ok())
        stmt.reset();
    return stmt;
}

SqliteStmt RowView::PrepareWalk(sqlite3* db, SqlResult& result) const {
    Statement st;
    st.sql = "SELECT " + SelectList() + ", * FROM " + Ident(m_table) + " WHERE 1";
    AppendFilters(st);
    const char* dir = m_direction == SortDirection::Descending ? " DESC" : "";
    // The sort column comes first, then every key column in the same direction. SQLite's NULL
    // ordering then matches the page phases.
    std::string order = Sorted() ? Ident(m_sortColumn) + dir : std::string();
    for (const CString& k : m_keyColumns)
        order += (order.empty() ? "" : ", ") + Ident(k) + dir;
    st.sql += " ORDER BY " + order;
    SqliteStmt stmt = SqlitePrepare(db, st.sql.c_str(), result);
    if (stmt && result.Ok())
        result = BindFilterValues(stmt.get(), st.filterValues);
    if (!result.Ok())
        stmt.reset();
    return stmt;
}

RowPosition RowView::ReadPosition(sqlite3_stmt* stmt) const {
    RowPosition pos;
    const int nKeys = static_cast<int>(m_keyColumns.size());
    for (int i = 0; i < nKeys; ++i)
        pos.key.push_back(StoredValue::Read(stmt, i));
    if (Sorted())
        pos.sortValue = StoredValue::Read(stmt, nKeys);
    return pos;
}

std::vector<StoredValue> RowView::ReadValues(sqlite3_stmt* stmt) const {
    std::vector<StoredValue> values;
    // The position columns are skipped. What follows is the "*" expansion, the table's columns in
    // order.
    const int nFirst = static_cast<int>(m_keyColumns.size()) + (Sorted() ? 1 : 0);
    const int nCols = sqlite3_column_count(stmt);
    for (int i = nFirst; i < nCols; ++i)
        values.push_back(StoredValue::Read(stmt, i));
    return values;
}
