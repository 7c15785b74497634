/*
 * Pages through the rows of one table or view in a chosen order and filter, and keeps a bounded
 * cache of fetched pages. When the table has a key (rowid or primary key), each page starts at the
 * first key of that page, and ReadPage learns these keys as it reads. Otherwise pages are found
 * with OFFSET. Each time the order or filter changes, a count runs on its own connection, either
 * on this thread or on a thread of its own. It reports the number of rows, the first key of every
 * page and, on request, the position of one row, and shares these through CountState under its
 * mutex until TakeCount merges them. Open must come first: it learns the columns and key, reads
 * page 0 and starts the count.
 */
#include "db/tablewindow.h"

#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "db/textvalue.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {

// How often at most the count hands over what it found.
constexpr auto kCountHandover = std::chrono::milliseconds(100);

// A copy with a buffer of its own: CString shares buffers without locks, so
// a text handed to another thread must not share one.
CString OwnCopy(const CString& s) {
    return CString(s.GetString(), s.GetLength());
}

// Every member is copied by assignment; only the text is remade with a buffer of its own, so the
// value can be handed to the count's thread.
CellValue OwnCopy(const CellValue& v) {
    CellValue copy = v;
    copy.strText = OwnCopy(v.strText);
    return copy;
}

// An empty key has no NULL, so it gives false.
bool HasNull(const std::vector<CellValue>& key) {
    return std::any_of(key.begin(), key.end(),
                       [](const CellValue& v) { return v.kind == CellValue::Null; });
}

// The condition "the row comes at key or after it" (bStrict: after it) in
// the order of the expressions, ascending or descending, and the values
// that its parameters take in order. Row values when they compare right
// (ascending, no NULL in the key), which SQLite answers from an index;
// otherwise term by term, NULLs first in ascending order and last in
// descending order, as SQLite sorts them.
CString AfterKey(const std::vector<CString>& exprs, const std::vector<CellValue>& key, bool bDesc,
                 bool bStrict, std::vector<CellValue>& params) {
    // Example, ascending with no NULL: exprs {a, rowid} and key {5, 9}, not strict, give "(a,
    // rowid) >= (?, ?)" with params 5, 9; a single expression drops the parentheses.
    const size_t n = exprs.size();
    if (!bDesc && !HasNull(key)) {
        CString strLeft, strRight;
        for (size_t i = 0; i < n; ++i) {
            strLeft += (i ? ", " : "") + exprs[i];
            strRight += i ? ", ?" : "?";
            params.push_back(key[i]);
        }
        const char* pszOp = bStrict ? " > " : " >= ";
        return n == 1 ? strLeft + pszOp + strRight
                      : "(" + strLeft + ")" + pszOp + "(" + strRight + ")";
    }
    // Built from the last term to the first.
    CString strRest;
    // The loop runs k from n-1 down to 0 without wrapping the unsigned count, and each term wraps
    // the condition built so far. Example, descending and strict, key {5, 9}: the rowid term is
    // "(rowid < ? OR rowid IS NULL)" with {9}, then the a term becomes "(a < ? OR a IS NULL OR (a
    // = ? AND …))" with params {5, 5, 9}.
    for (size_t k = n; k-- > 0;) {
        const CString& e = exprs[k];
        const bool bNull = key[k].kind == CellValue::Null;
        const bool bLast = k + 1 == n;
        std::vector<CellValue> mine;
        CString strTerm;
        if (!bDesc) {
            // Ascending puts NULLs first, so every row comes at or after a NULL last value ("1"),
            // and only non-NULL rows come strictly after it.
            if (bLast)
                strTerm = bNull ? (bStrict ? e + " IS NOT NULL" : CString("1"))
                                : e + (bStrict ? " > ?" : " >= ?");
            else
                strTerm = bNull
                              ? "(" + e + " IS NOT NULL OR (" + e + " IS NULL AND " + strRest + "))"
                              : "(" + e + " > ? OR (" + e + " = ? AND " + strRest + "))";
            // A term other than the last holds two placeholders for its value (the "> ?" and the
            // "= ?"), the last term holds one, and a NULL value holds none.
            if (!bNull)
                mine.assign(bLast ? 1 : 2, key[k]);
        } else {
            // Descending puts NULLs last, so nothing comes strictly after a NULL last value ("0"),
            // and at or after it only NULL rows do.
            if (bLast)
                strTerm = bNull ? (bStrict ? CString("0") : e + " IS NULL")
                                : "(" + e + (bStrict ? " < ?" : " <= ?") + " OR " + e + " IS NULL)";
            else
                strTerm = bNull ? "(" + e + " IS NULL AND " + strRest + ")"
                                : "(" + e + " < ? OR " + e + " IS NULL OR (" + e + " = ? AND " +
                                      strRest + "))";
            if (!bNull)
                mine.assign(bLast ? 1 : 2, key[k]);
        }
        // Parameters of this term come before those of the rest.
        std::vector<CellValue> rest;
        // The params gathered so far belong to strRest, which this term's text encloses after its
        // own placeholders, so they move behind this term's values.
        rest.swap(params);
        params = mine;
        params.insert(params.end(), rest.begin(), rest.end());
        strRest = strTerm;
    }
    return strRest;
}

// Binds the values in order from parameter nFirst and stops at the first failure, returning its
// code; an empty list gives SQLITE_OK.
int BindAll(sqlite3_stmt* stmt, const std::vector<CellValue>& values, int nFirst = 1) {
    int rc = SQLITE_OK;
    for (size_t i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = BindCellValue(stmt, nFirst + static_cast<int>(i), values[i]);
    return rc;
}

} // namespace

// The number goes through SQLite's own printf with 15 significant digits, and then to
// ExactRealText with the double itself; a failed allocation hands over an empty text.
CString RealText(double d) {
    char* psz = sqlite3_mprintf("%!.15g", d);
    const std::string strText = ExactRealText(psz ? psz : "", d);
    sqlite3_free(psz);
    return CString(strText.c_str());
}

CString CellDisplayText(const CellValue& v) {
    CString s;
    switch (v.kind) {
    case CellValue::Null:
        return "NULL";
    case CellValue::Integer:
        s.Format("%lld", v.nInt);
        return s;
    case CellValue::Real:
        return RealText(v.dReal);
    case CellValue::Text:
        return v.strText;
    case CellValue::Blob: {
        constexpr size_t kShown = 16;
        // Example: a 20-byte blob shows its size, a colon and the first 16 bytes in hex, then "…";
        // an empty blob shows only its size, without a colon.
        s.Format("BLOB %zuバイト", v.blob.size());
        if (!v.blob.empty())
            s += ":";
        for (size_t i = 0; i < v.blob.size() && i < kShown; ++i)
            s.AppendFormat(" %02X", static_cast<unsigned char>(v.blob[i]));
        if (v.blob.size() > kShown)
            s += "…";
        return s;
    }
    }
    return s;
}

int BindCellValue(sqlite3_stmt* stmt, int nIndex, const CellValue& v) {
    switch (v.kind) {
    case CellValue::Null:
        return sqlite3_bind_null(stmt, nIndex);
    case CellValue::Integer:
        return sqlite3_bind_int64(stmt, nIndex, v.nInt);
    case CellValue::Real:
        return sqlite3_bind_double(stmt, nIndex, v.dReal);
    case CellValue::Text:
        return SqliteBindText(stmt, nIndex, v.strText);
    case CellValue::Blob:
        // SQLITE_TRANSIENT makes SQLite take its own copy, so v may go away once the call returns.
        return sqlite3_bind_blob(stmt, nIndex, v.blob.data(), static_cast<int>(v.blob.size()),
                                 SQLITE_TRANSIENT);
    }
    // Reached only for a kind outside the five handled above.
    return SQLITE_MISUSE;
}

CellValue ReadCellValue(sqlite3_stmt* stmt, int i) {
    CellValue v;
    // The value's storage class in this row decides the kind; a NULL column leaves v as it was
    // constructed.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        v.kind = CellValue::Integer;
        v.nInt = sqlite3_column_int64(stmt, i);
        break;
    case SQLITE_FLOAT:
        v.kind = CellValue::Real;
        v.dReal = sqlite3_column_double(stmt, i);
        break;
    case SQLITE_TEXT:
        v.kind = CellValue::Text;
        v.strText = SqliteColumnText(stmt, i);
        break;
    case SQLITE_BLOB: {
        v.kind = CellValue::Blob;
        const void* p = sqlite3_column_blob(stmt, i);
        const int n = sqlite3_column_bytes(stmt, i);
        // A zero-length blob leaves the blob empty rather than copying from its pointer.
        if (p && n > 0)
            v.blob.assign(static_cast<const char*>(p), static_cast<size_t>(n));
        break;
    }
    default:
        break;
    }
    return v;
}

// ---------------------------------------------------------------------------
// The count: on a connection and a thread of its own.

struct CTableWindow::CountState {
    std::mutex mutex;
    // StopCount interrupts this connection under the mutex, and RunCount clears it under the mutex
    // before closing, so a connection that has been closed is never interrupted.
    sqlite3* db = nullptr; // while the count's connection is open
    std::atomic<bool> bStop{false};
    std::thread thread;

    // Handed over under the mutex.
    long long nRows = 0;
    bool bDone = false;
    SqlResult result;
    // Starts at 1 because the count records no key for page 0. TakeCount advances it once for each
    // key it takes, so keys arriving in several handovers land on consecutive pages.
    long long nFirstKeyPage = 1; // page of keys[0]
    std::vector<std::vector<CellValue>> keys;
    // -1 until the row looked for has been met, then its 0-based position in the count's order.
    long long nFound = -1;
};

namespace {

// Holds only std::string, copied out of CString, and values with texts of their own, so the
// count's thread shares no CString buffer with the window.
struct CountJob {
    std::string strDbPath;
    TextEncoding enc;
    std::string strSql;
    std::vector<CellValue> params; // of the filter, then of the key looked for
    int nKeyCols = 0;              // leading columns of the result: the order key
    bool bFind = false;            // the last column says whether the row is the one looked for
    bool bCountOnly = false;       // the result is one count(*)
};

void RunCount(CountJob job, std::shared_ptr<CTableWindow::CountState> state,
              std::function<void()> fnHandler);

} // namespace

void CTableWindow::StartCount(const std::vector<CellValue>* pFind) {
    // Only one count runs at a time; the new one begins from cleared counts.
    StopCount();
    // A table of a few pages is counted at once, on this thread: its count
    // then never holds the file while the command that showed it returns.
    auto first = m_pages.find(0);
    // A table is small when page 0 is cached and shorter than a page, or when the last finished
    // count found at most kSmallTableRows rows.
    const bool bSmall =
        (first != m_pages.end() && first->second.rows.size() < static_cast<size_t>(kPageRows)) ||
        (m_bCounted && m_nRows <= kSmallTableRows);
    m_bCounted = false;
    m_nFoundRow = -1;
    m_countResult = SqlResult();

    CountJob job;
    job.strDbPath.assign(m_strDbPath.GetString(), static_cast<size_t>(m_strDbPath.GetLength()));
    job.enc = m_enc;
    CString strSql;
    const CString strWhere =
        m_filter.strCondition.IsEmpty() ? CString() : " WHERE (" + m_filter.strCondition + ")";
    for (const CellValue& v : m_filter.params)
        job.params.push_back(OwnCopy(v));
    const std::vector<CString> exprs = OrderExprs();
    if (exprs.empty()) {
        strSql = "SELECT count(*) FROM " + QuoteIdent(m_strTable) + strWhere;
        job.bCountOnly = true;
    } else {
        CString strList;
        for (size_t i = 0; i < exprs.size(); ++i)
            strList += (i ? ", " : "") + exprs[i];
        job.nKeyCols = static_cast<int>(exprs.size());
        // The row is looked for only when pFind holds one value for each key column; otherwise the
        // job only counts and gathers keys.
        if (pFind && pFind->size() == m_keyNames.size()) {
            // Whether the row is the one looked for, as SQLite compares
            // each key column (its collation included).
            CString strIs;
            // The key columns are the last exprs. Example: sorted by a column, with a rowid key,
            // exprs are {that column, rowid}, so nOffset is 1 and strIs is "rowid IS ?".
            const size_t nOffset = exprs.size() - m_keyNames.size();
            for (size_t i = 0; i < m_keyNames.size(); ++i)
                strIs += (i ? " AND " : "") + exprs[nOffset + i] + " IS ?";
            strList += ", (" + strIs + ")";
            job.bFind = true;
        }
        strSql = "SELECT " + strList + " FROM " + QuoteIdent(m_strTable) + strWhere + " ORDER BY " +
                 OrderTerms();
    }
    if (job.bFind) {
        // The key's parameters come first in the statement's text.
        std::vector<CellValue> params;
        for (const CellValue& v : *pFind)
            params.push_back(OwnCopy(v));
        params.insert(params.end(), job.params.begin(), job.params.end());
        job.params.swap(params);
    }
    job.strSql.assign(strSql.GetString(), static_cast<size_t>(strSql.GetLength()));

    // A fresh state each time, so no keys, counts or nFirstKeyPage from an earlier count carry
    // over.
    m_count = std::make_shared<CountState>();
    if (bSmall) {
        // Run on this thread with no handler; TakeCount then takes the finished result at once.
        RunCount(std::move(job), m_count, {});
        TakeCount();
        return;
    }
    // The handler is called on the count's thread each time it hands over, not on this one.
    m_count->thread = std::thread(RunCount, std::move(job), m_count, m_fnCountHandler);
}

// Sets bStop first so the loop ends before its next step, and interrupts a step already running.
// It then joins the thread and drops the state, along with any keys and counts not yet taken.
void CTableWindow::StopCount() {
    if (!m_count)
        return;
    m_count->bStop = true;
    {
        std::lock_guard<std::mutex> lock(m_count->mutex);
        if (m_count->db)
            sqlite3_interrupt(m_count->db);
    }
    if (m_count->thread.joinable())
        m_count->thread.join();
    m_count.reset();
}

namespace {

// Opens a connection of its own to the same file, so counting needs nothing from the window's
// connection. It gathers rows, keys and the found row locally and publishes them through handOver:
// at most every kCountHandover while running, and once at the end.
void RunCount(CountJob job, std::shared_ptr<CTableWindow::CountState> state,
              std::function<void()> fnHandler) {
    SqlResult result;
    SqliteDb db = OpenDatabase(
        CString(job.strDbPath.c_str(), static_cast<int>(job.strDbPath.size())), job.enc, &result);
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->db = db.get();
    }
    long long nRows = 0;
    long long nFound = -1;
    std::vector<std::vector<CellValue>> keys;
    // Keys are moved out and cleared under the mutex, so each key is handed over once. The handler
    // runs after the lock is released and is skipped once a stop has been asked for.
    auto handOver = [&](bool bDone) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->nRows = nRows;
            for (auto& key : keys)
                state->keys.push_back(std::move(key));
            keys.clear();
            if (nFound >= 0)
                state->nFound = nFound;
            if (bDone) {
                state->bDone = true;
                state->result = result;
                state->db = nullptr;
            }
        }
        if (fnHandler && !state->bStop)
            fnHandler();
    };
    // When opening failed, result already holds that failure, and the final handover passes it on.
    if (result.Ok()) {
        SqliteStmt stmt = SqlitePrepare(db.get(), CString(job.strSql.c_str()), result);
        sqlite3_stmt* pStmt = stmt.get();
        int rc = pStmt ? BindAll(pStmt, job.params) : SQLITE_ERROR;
        if (pStmt && rc != SQLITE_OK)
            result = SqlResult::Of(db.get(), rc);
        auto last = std::chrono::steady_clock::now();
        while (pStmt && result.Ok() && !state->bStop && (rc = sqlite3_step(pStmt)) == SQLITE_ROW) {
            // The count-only statement yields one row holding count(*).
            if (job.bCountOnly) {
                nRows = sqlite3_column_int64(pStmt, 0);
                continue;
            }
            // Row indexes kPageRows, 2·kPageRows and so on are the first rows of pages 1, 2 and
            // onward; their order keys are the columns before the find column.
            if (nRows > 0 && nRows % CTableWindow::kPageRows == 0) {
                std::vector<CellValue> key(static_cast<size_t>(job.nKeyCols));
                for (int i = 0; i < job.nKeyCols; ++i)
                    key[static_cast<size_t>(i)] = ReadCellValue(pStmt, i);
                keys.push_back(std::move(key));
            }
            // Only the first matching row is kept, at its position before nRows is advanced.
            if (job.bFind && nFound < 0 && sqlite3_column_int(pStmt, job.nKeyCols) != 0)
                nFound = nRows;
            ++nRows;
            // The clock is read only once every 4096 rows (low 12 bits zero), and a handover
            // happens only when kCountHandover has passed.
            if ((nRows & 0xFFF) == 0) {
                const auto now = std::chrono::steady_clock::now();
                if (now - last >= kCountHandover) {
                    last = now;
                    handOver(false);
                }
            }
        }
        // A stop noticed between steps leaves rc at SQLITE_ROW, so it records no failure; an
        // interrupted step returns an error code, which is recorded.
        if (pStmt && result.Ok() && rc != SQLITE_DONE && rc != SQLITE_ROW)
            result = SqlResult::Of(db.get(), rc);
    }
    {
        // Cleared before the connection closes; see the db field.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->db = nullptr;
    }
    db.reset();
    handOver(true);
}

} // namespace

// Merges whatever the count has handed over since the last call and returns whether the row count,
// the counted flag or the found row changed. Once the count is done, it also joins the thread and
// drops the state.
bool CTableWindow::TakeCount() {
    if (!m_count)
        return false;
    const long long nOldRows = m_nRows;
    const bool bOldCounted = m_bCounted;
    const long long nOldFound = m_nFoundRow;
    bool bDone;
    {
        std::lock_guard<std::mutex> lock(m_count->mutex);
        for (auto& key : m_count->keys) {
            // Each handed-over key belongs to the next page after those already taken.
            const long long nPage = m_count->nFirstKeyPage++;
            StoreKeyOfPage(nPage, key);
        }
        m_count->keys.clear();
        bDone = m_count->bDone;
        if (bDone) {
            m_countResult = m_count->result;
            // A failed count leaves the window uncounted, and m_nRows then keeps the larger of the
            // two values.
            m_bCounted = m_countResult.Ok();
        }
        m_nFoundRow = m_count->nFound;
        // While counting, the rows read so far may be ahead of the count.
        if (bDone && m_countResult.Ok())
            m_nRows = m_count->nRows;
        else
            m_nRows = std::max(m_nRows, m_count->nRows);
    }
    if (bDone) {
        // bDone is set in the final handover, after which the thread only returns, so the join is
        // short.
        if (m_count->thread.joinable())
            m_count->thread.join();
        m_count.reset();
        // Keys of pages past the end are left from before.
        const size_t nPages = static_cast<size_t>((m_nRows + kPageRows - 1) / kPageRows);
        if (m_bCounted && m_pageKeys.size() > nPages)
            m_pageKeys.resize(nPages);
    }
    return m_nRows != nOldRows || m_bCounted != bOldCounted || m_nFoundRow != nOldFound;
}

void CTableWindow::WaitForCount() {
    // After the join, every handover has happened, so TakeCount finds the count done.
    if (m_count && m_count->thread.joinable())
        m_count->thread.join();
    TakeCount();
}

// ---------------------------------------------------------------------------

CTableWindow::CTableWindow() = default;

CTableWindow::~CTableWindow() {
    // Close stops the count first, so no thread still writes into state of this window.
    Close();
}

void CTableWindow::Close() {
    // The count goes first, since its thread and handler must be finished before the window's
    // state is cleared.
    StopCount();
    m_db.reset();
    m_columns.clear();
    m_keyNames.clear();
    m_key = TableKey::None;
    m_bView = false;
    m_pageKeys.clear();
    m_pages.clear();
    m_lru.clear();
    m_nLastPage = -1;
    m_pLastRow = nullptr;
    m_nLastRow = -1;
    m_nRows = 0;
    m_bCounted = false;
    m_nFoundRow = -1;
}

// Resets order and filter. A failed open or LearnShape closes again and returns that failure;
// otherwise it reads page 0 and starts the count, and returns page 0's read result.
SqlResult CTableWindow::Open(const CString& strDbPath, TextEncoding enc, const CString& strTable) {
    Close();
    m_strDbPath = strDbPath;
    m_enc = enc;
    m_strTable = strTable;
    m_order = TableOrder();
    m_filter = TableFilter();
    SqlResult result;
    m_db = OpenDatabase(strDbPath, enc, &result);
    if (result.Ok())
        result = LearnShape();
    if (!result.Ok()) {
        Close();
        return result;
    }
    ReadPage(0);
    StartCount(nullptr);
    return m_readResult;
}

// Column names come from a statement that returns no rows. A view gets no key. Otherwise the first
// of rowid, _rowid_ and oid that is not a column name and still prepares gives a rowid key. When
// none does, the primary key columns are taken in pk order; with neither, the table has no key.
SqlResult CTableWindow::LearnShape() {
    SqlResult result;
    sqlite3* db = m_db.get();
    const CString strQuoted = QuoteIdent(m_strTable);
    {
        SqliteStmt stmt = SqlitePrepare(db, "SELECT * FROM " + strQuoted + " LIMIT 0", result);
        if (!stmt)
            return result.Ok() ? SqlResult(SQLITE_ERROR, "no such table") : result;
        const int n = sqlite3_column_count(stmt.get());
        for (int i = 0; i < n; ++i)
            m_columns.push_back(SqliteColumnName(stmt.get(), i));
    }
    const auto types = SqliteQueryTexts(
        db, "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE", {m_strTable});
    // NOCASE because SQLite matches table names without regard to case.
    m_bView = !types.empty() && !types[0].empty() && types[0][0] == "view";
    if (m_bView)
        return result;

    auto isColumn = [this](const char* pszName) {
        return std::any_of(m_columns.begin(), m_columns.end(), [&](const CString& c) {
            return sqlite3_stricmp(c.GetString(), pszName) == 0;
        });
    };
    for (const char* pszAlias : {"rowid", "_rowid_", "oid"}) {
        // A column with that name would hide the alias, and its values would not be the rowid.
        if (isColumn(pszAlias))
            continue;
        SqlResult probe;
        SqliteStmt stmt = SqlitePrepare(
            db, CString("SELECT ") + pszAlias + " FROM " + strQuoted + " LIMIT 0", probe);
        if (stmt) {
            m_key = TableKey::Rowid;
            m_keyNames.push_back(pszAlias);
            return result;
        }
    }
    const auto pk = SqliteQueryTexts(
        db, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk", {m_strTable});
    for (const auto& row : pk) {
        if (!row.empty())
            m_keyNames.push_back(row[0]);
    }
    if (!m_keyNames.empty())
        m_key = TableKey::PrimaryKey;
    return result;
}

// The sort column, when valid, comes first, followed by the key columns, so ties in the sort
// column are broken by the key. Rowid aliases go in bare and key columns quoted. Without a key the
// list is empty, and paging then uses OFFSET.
std::vector<CString> CTableWindow::OrderExprs() const {
    std::vector<CString> exprs;
    if (m_key == TableKey::None)
        return exprs;
    if (m_order.nColumn >= 0 && m_order.nColumn < ColumnCount())
        exprs.push_back(QuoteIdent(m_columns[static_cast<size_t>(m_order.nColumn)]));
    for (const CString& name : m_keyNames)
        exprs.push_back(m_key == TableKey::Rowid ? name : QuoteIdent(name));
    return exprs;
}

CString CTableWindow::OrderTerms() const {
    CString s;
    const std::vector<CString> exprs = OrderExprs();
    // The same direction on every term makes the key break ties in the order the sort column runs.
    for (size_t i = 0; i < exprs.size(); ++i)
        s += (i ? ", " : "") + exprs[i] + (m_order.bDescending ? " DESC" : "");
    return s;
}

CString CTableWindow::SelectList() const {
    CString s;
    for (const CString& e : OrderExprs())
        s += e + ", ";
    // The order expressions come ahead of *, so the first OrderExprs().size() columns of each row
    // are its key.
    return s + "*";
}

void CTableWindow::SetOrder(const TableOrder& order) {
    m_order = order;
    Restart();
}

void CTableWindow::SetFilter(const TableFilter& filter) {
    m_filter = filter;
    Restart();
}

// Page keys and row counts hold only for one order and filter, so all of them go.
void CTableWindow::Restart() {
    StopCount();
    m_pageKeys.clear();
    m_pages.clear();
    m_lru.clear();
    m_pLastRow = nullptr;
    m_nLastRow = -1;
    m_nLastPage = -1;
    m_nRows = 0;
    if (IsOpen()) {
        ReadPage(0);
        StartCount(nullptr);
    }
}

// Keeps the page keys and row count of the current order, since cached pages are read again when
// asked for. The count starts again and, when pFind is given, looks for that row's position.
void CTableWindow::Reload(const std::vector<CellValue>* pFind) {
    m_pages.clear();
    m_lru.clear();
    m_pLastRow = nullptr;
    m_nLastRow = -1;
    m_nLastPage = -1;
    if (IsOpen())
        StartCount(pFind);
}

void CTableWindow::StoreKeyOfPage(long long nPage, const std::vector<CellValue>& key) {
    // A negative page is ignored. Growing the vector leaves empty keys for pages not yet known.
    if (nPage < 0)
        return;
    const size_t i = static_cast<size_t>(nPage);
    if (m_pageKeys.size() <= i)
        m_pageKeys.resize(i + 1);
    m_pageKeys[i] = key;
}

int CTableWindow::FirstRowType(int i) {
    // May read page 0. When there are no rows, or the column is out of range, the result is
    // SQLITE_NULL.
    const Row* pRow = m_nRows > 0 ? RowAt(0) : nullptr;
    if (!pRow || i < 0 || static_cast<size_t>(i) >= pRow->cells.size())
        return SQLITE_NULL;
    switch (pRow->cells[static_cast<size_t>(i)].kind) {
    case CellValue::Integer:
        return SQLITE_INTEGER;
    case CellValue::Real:
        return SQLITE_FLOAT;
    case CellValue::Text:
        return SQLITE_TEXT;
    case CellValue::Blob:
        return SQLITE_BLOB;
    default:
        return SQLITE_NULL;
    }
}

// Reads kPageRows rows plus one more, whose key becomes the next page's first key. With a key, the
// read starts at the page's own first key (>=), or strictly after the last row of a full cached
// previous page, or else at the nearest earlier known page, skipping rows. Without a key, it uses
// OFFSET.
bool CTableWindow::ReadPage(long long nPage) {
    m_readResult = SqlResult();
    if (!m_db)
        return false;
    const std::vector<CString> exprs = OrderExprs();
    const size_t nKeyCols = exprs.size();
    std::vector<CellValue> params = m_filter.params;
    CString strWhere =
        m_filter.strCondition.IsEmpty() ? CString() : "(" + m_filter.strCondition + ")";
    CString strLimit;
    long long nSkip = 0; // rows read before the page's first
    if (nKeyCols == 0) {
        strLimit.Format(" LIMIT %d OFFSET %lld", kPageRows + 1, nPage * kPageRows);
    } else {
        const std::vector<CellValue>* pFrom = nullptr;
        bool bStrict = false;
        if (nPage > 0) {
            const size_t p = static_cast<size_t>(nPage);
            if (p < m_pageKeys.size() && !m_pageKeys[p].empty()) {
                pFrom = &m_pageKeys[p];
            } else {
                auto prev = m_pages.find(nPage - 1);
                if (prev != m_pages.end() && prev->second.rows.size() == kPageRows) {
                    pFrom = &prev->second.rows.back().key;
                    bStrict = true;
                } else {
                    // From the nearest page before it whose first key is known.
                    long long q =
                        std::min<long long>(nPage, static_cast<long long>(m_pageKeys.size())) - 1;
                    // Page 0 needs no start key, because it begins at the first row.
                    while (q > 0 && m_pageKeys[static_cast<size_t>(q)].empty())
                        --q;
                    if (q > 0)
                        pFrom = &m_pageKeys[static_cast<size_t>(q)];
                    nSkip = (nPage - std::max(q, 0LL)) * kPageRows;
                }
            }
        }
        if (pFrom) {
            std::vector<CellValue> keyParams;
            const CString strAfter =
                AfterKey(exprs, *pFrom, m_order.bDescending, bStrict, keyParams);
            strWhere = strWhere.IsEmpty() ? strAfter : strWhere + " AND " + strAfter;
            params.insert(params.end(), keyParams.begin(), keyParams.end());
        }
        strLimit.Format(" ORDER BY %s LIMIT %lld", OrderTerms().GetString(), nSkip + kPageRows + 1);
    }
    const CString strSql = "SELECT " + SelectList() + " FROM " + QuoteIdent(m_strTable) +
                           (strWhere.IsEmpty() ? CString() : " WHERE " + strWhere) + strLimit;

    SqliteStmt stmt = SqlitePrepare(m_db.get(), strSql, m_readResult);
    if (!stmt) {
        if (m_readResult.Ok())
            m_readResult = SqlResult(SQLITE_ERROR, "no statement");
        return false;
    }
    sqlite3_stmt* pStmt = stmt.get();
    int rc = BindAll(pStmt, params);
    Page page;
    const int nCols = sqlite3_column_count(pStmt) - static_cast<int>(nKeyCols);
    long long nRead = 0;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(pStmt);
        if (rc != SQLITE_ROW)
            break;
        // Skipped rows are stepped over without reading their values.
        if (nRead++ < nSkip)
            continue;
        Row row;
        row.key.reserve(nKeyCols);
        for (size_t i = 0; i < nKeyCols; ++i)
            row.key.push_back(ReadCellValue(pStmt, static_cast<int>(i)));
        // The extra row gives the next page's first key and is not kept.
        if (static_cast<int>(page.rows.size()) == kPageRows) {
            // The first row of the next page: its key is that page's.
            StoreKeyOfPage(nPage + 1, row.key);
            break;
        }
        row.cells.reserve(static_cast<size_t>(std::max(nCols, 0)));
        for (int c = 0; c < nCols; ++c)
            row.cells.push_back(ReadCellValue(pStmt, static_cast<int>(nKeyCols) + c));
        page.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        m_readResult = SqlResult::Of(m_db.get(), rc);
        return false;
    }
    stmt.reset(); // no read stays open between pages
    if (nKeyCols > 0 && !page.rows.empty())
        StoreKeyOfPage(nPage, page.rows.front().key);
    // Until a count has finished, the rows seen so far are the best known lower bound on the row
    // count.
    if (!m_bCounted)
        m_nRows = std::max(m_nRows, nPage * kPageRows + static_cast<long long>(page.rows.size()));
    m_pages[nPage] = std::move(page);
    // A page just read becomes the most recently used, so TrimCache never drops it.
    Touch(nPage);
    TrimCache();
    return true;
}

// m_lru runs from the most recently used page to the least recently used.
void CTableWindow::Touch(long long nPage) {
    auto it = std::find(m_lru.begin(), m_lru.end(), nPage);
    if (it != m_lru.end())
        m_lru.erase(it);
    m_lru.push_front(nPage);
}

// Drops the least recently used pages while there are more than kMaxCachedPages, or while the
// cells estimated at full pages exceed kMaxCachedCells, but always keeps one. The one-row cache is
// cleared because its pointer may lie in a dropped page.
void CTableWindow::TrimCache() {
    const long long nCols = std::max(ColumnCount(), 1);
    while (m_lru.size() > 1 &&
           (m_lru.size() > static_cast<size_t>(kMaxCachedPages) ||
            static_cast<long long>(m_lru.size()) * kPageRows * nCols > kMaxCachedCells)) {
        m_pages.erase(m_lru.back());
        m_lru.pop_back();
    }
    m_pLastRow = nullptr;
    m_nLastRow = -1;
}

// Returns a pointer into the cached page, good until the next read or trim. It returns null for a
// negative index, on a failed read, or past the last row of a short page. Touch is called only
// when the page differs from the last one, so a run of rows in one page skips the list search.
const CTableWindow::Row* CTableWindow::RowAt(long long i) {
    if (i < 0 || !m_db)
        return nullptr;
    if (i == m_nLastRow)
        return m_pLastRow;
    const long long nPage = i / kPageRows;
    auto it = m_pages.find(nPage);
    if (it == m_pages.end()) {
        if (!ReadPage(nPage))
            return nullptr;
        it = m_pages.find(nPage);
    } else if (nPage != m_nLastPage) {
        Touch(nPage);
    }
    m_nLastPage = nPage;
    const size_t k = static_cast<size_t>(i % kPageRows);
    const Row* pRow = k < it->second.rows.size() ? &it->second.rows[k] : nullptr;
    m_nLastRow = i;
    m_pLastRow = pRow;
    return pRow;
}

// Gives "k1 = ? AND k2 = ?" with one term per key column; it is empty when the table has no key.
CString CTableWindow::KeyCondition() const {
    CString s;
    for (size_t i = 0; i < m_keyNames.size() && m_key != TableKey::None; ++i)
        s += (i ? " AND " : "") +
             (m_key == TableKey::Rowid ? m_keyNames[i] : QuoteIdent(m_keyNames[i])) + " = ?";
    return s;
}

// Reads the current row for the key, whatever the window's order and filter. When no row matches,
// it returns false and result stays a success.
bool CTableWindow::ReadRowByKey(const std::vector<CellValue>& key, Row& out, SqlResult& result) {
    result = SqlResult();
    const CString strCondition = KeyCondition();
    if (!m_db || strCondition.IsEmpty() || key.size() != m_keyNames.size())
        return false;
    CString strList;
    for (const CString& name : m_keyNames)
        strList += (m_key == TableKey::Rowid ? name : QuoteIdent(name)) + ", ";
    SqliteStmt stmt = SqlitePrepare(m_db.get(),
                                    "SELECT " + strList + "* FROM " + QuoteIdent(m_strTable) +
                                        " WHERE " + strCondition,
                                    result);
    if (!stmt)
        return false;
    int rc = BindAll(stmt.get(), key);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            result = SqlResult::Of(m_db.get(), rc);
        return false;
    }
    const int nKey = static_cast<int>(key.size());
    out.key.clear();
    out.cells.clear();
    for (int i = 0; i < nKey; ++i)
        out.key.push_back(ReadCellValue(stmt.get(), i));
    for (int c = nKey; c < sqlite3_column_count(stmt.get()); ++c)
        out.cells.push_back(ReadCellValue(stmt.get(), c));
    return true;
}

// Takes the row with the highest key, ignoring the window's order and filter. An empty table gives
// false, and result stays a success.
bool CTableWindow::ReadLastRow(Row& out, SqlResult& result) {
    result = SqlResult();
    if (!m_db || m_key == TableKey::None)
        return false;
    CString strKeys, strOrder;
    for (size_t i = 0; i < m_keyNames.size(); ++i) {
        const CString strName =
            m_key == TableKey::Rowid ? m_keyNames[i] : QuoteIdent(m_keyNames[i]);
        strKeys += strName + ", ";
        strOrder += (i ? ", " : "") + strName + " DESC";
    }
    SqliteStmt stmt = SqlitePrepare(m_db.get(),
                                    "SELECT " + strKeys + "* FROM " + QuoteIdent(m_strTable) +
                                        " ORDER BY " + strOrder + " LIMIT 1",
                                    result);
    if (!stmt)
        return false;
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            result = SqlResult::Of(m_db.get(), rc);
        return false;
    }
    const int nKey = static_cast<int>(m_keyNames.size());
    out.key.clear();
    out.cells.clear();
    for (int i = 0; i < nKey; ++i)
        out.key.push_back(ReadCellValue(stmt.get(), i));
    for (int c = nKey; c < sqlite3_column_count(stmt.get()); ++c)
        out.cells.push_back(ReadCellValue(stmt.get(), c));
    return true;
}
