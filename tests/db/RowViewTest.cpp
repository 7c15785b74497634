// The rows a view of a table shows: column filters, sorting with NULLs and
// the pages read by position, on files written by the sqlite3 shell.
#include "db/rowview.h"
#include "db/sqliteconnection.h"

#include "TestDbFile.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Rowids with gaps and a negative one; texts that are numbers, a BLOB,
// NULLs and the empty text; an index on n only.
const char* const kShellTable = R"(
CREATE TABLE t(name TEXT, n INTEGER, x);
CREATE INDEX t_n ON t(n);
INSERT INTO t(rowid, name, n, x) VALUES
  (1, 'Apple', 10, '10'),
  (3, 'banana', 5, ' 7 '),
  (4, NULL, NULL, 'abc'),
  (7, 'cherry', 20, x'414243'),
  (8, 'apple pie', NULL, NULL),
  (-2, '', 3, 2.5),
  (10, '50% off_x', 5, '10.0'),
  (11, '2024-01-01', 1, '2024-02-01');
CREATE TABLE w(a TEXT, b INTEGER, v, PRIMARY KEY(a, b)) WITHOUT ROWID;
INSERT INTO w VALUES ('b', 2, 1), ('a', 9, NULL), ('b', 1, 1), ('a', 10, 0), ('c', 0, NULL);
)";

// Each test gets its own file, written by the sqlite3 shell from kShellTable and then opened
// through OpenDatabase as UTF-8. m_db is the connection every view reads on; the testdb helpers
// open connections of their own.
class RowViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strDb = m_dir.File("view.db");
        // An empty answer from the shell is success; any text it returns fails SetUp, so no test
        // runs on a half-built table.
        ASSERT_EQ(testdb::ShellSql(m_strDb, kShellTable), "");
        m_db = OpenDatabase(m_strDb.c_str(), TextEncoding::kUtf8);
        ASSERT_TRUE(m_db);
    }

    // The keys of every row of the view, read nPage rows at a time in
    // `direction` (each page after the last row of the one before), each
    // key's values joined by ':'.
    std::vector<std::string> Walk(const RowView& view, ReadDirection direction, int nPage = 3) {
        std::vector<std::string> keys;
        std::vector<ViewRow> rows;
        // Only the position of the previous page's last row is carried between reads. The first
        // read passes nullptr, so the view starts at its beginning, or at its end when reading
        // backward.
        RowPosition last;
        bool bFirst = true;
        // The guard caps a walk at 100 reads, so a view that never gives a short page fails
        // instead of hanging. For example, 8 rows at one per page take 9 reads, the last of them
        // empty.
        for (int nGuard = 0; nGuard < 100; ++nGuard) {
            SqlResult r =
                view.ReadRows(m_db.get(), direction, bFirst ? nullptr : &last, nPage, rows);
            EXPECT_TRUE(r.Ok()) << r.Error().GetString();
            for (const ViewRow& row : rows) {
                std::string key;
                // The key is the row's position key, not its values: the single rowid for t, and
                // the two primary key columns for w, so a:9 is the row with a = 'a' and b = 9.
                for (const StoredValue& v : row.position.key)
                    key += (key.empty() ? "" : ":") + Text(v);
                keys.push_back(key);
            }
            // A page shorter than asked ends the walk. 8 rows in pages of 3 come as 3, 3 and 2,
            // while pages of 2 need a fifth, empty read.
            if (static_cast<int>(rows.size()) < nPage)
                break;
            last = rows.back().position;
            bFirst = false;
        }
        return keys;
    }

    static std::string Text(const StoredValue& v) {
        // Integers print in decimal and every other class as its stored bytes, which covers the
        // rowids and the text and integer keys of w.
        return v.type == SQLITE_INTEGER ? std::to_string(v.nInt) : v.bytes;
    }

    static std::vector<std::string> Reversed(std::vector<std::string> v) {
        // A backward walk lists rows from the end, so reversed it must match the forward order,
        // ties and NULLs included.
        return {v.rbegin(), v.rend()};
    }

    // The plan SQLite makes for a statement, its lines joined by '|'.
    std::string Plan(const std::string& sql) {
        std::string plan;
        // Column 3 of each EXPLAIN QUERY PLAN row is SQLite's detail text, such as SEARCH t USING
        // INDEX t_n (n=?).
        for (const auto& row : SqliteQueryTexts(m_db.get(), ("EXPLAIN QUERY PLAN " + sql).c_str()))
            plan += (plan.empty() ? "" : "|") + std::string(row[3].GetString());
        return plan;
    }

    TestTempDir m_dir;
    std::string m_strDb;
    SqliteDb m_db;
};

// The expected rowids follow rowid order, so -2 comes first. Each case also checks that the count
// statement agrees with the walk.
TEST_F(RowViewTest, ColumnFiltersFindTheRowsTheyDescribe) {
    struct Case {
        const char* column;
        const char* filter;
        std::vector<std::string> rowids; // in table order
    };
    const Case cases[] = {
        // Contains: A to Z in either case, % and _ as themselves.
        {"name", "apple", {"1", "8"}},
        {"name", "APP", {"1", "8"}},
        {"name", "%", {"10"}},
        {"name", "_", {"10"}},
        {"name", "x' OR 1=1 --", {}},
        {"name", "nothing like it", {}},
        // The empty text, NULL, and everything but NULL.
        {"name", "=", {"-2"}},
        {"name", "=NULL", {"4"}},
        {"name", "<>null", {"-2", "1", "3", "7", "8", "10", "11"}},
        // Text comparisons find texts, in the column's order.
        {"name", ">=banana", {"3", "7"}},
        {"name", "<b", {"-2", "1", "8", "10", "11"}},
        {"name", "= banana", {"3"}},
        // Number comparisons on an INTEGER column; NULL is never found.
        {"n", ">5", {"1", "7"}},
        {"n", ">=5", {"1", "3", "7", "10"}},
        {"n", "<5", {"-2", "11"}},
        {"n", "=5", {"3", "10"}},
        {"n", "!=5", {"-2", "1", "7", "11"}},
        {"n", "0", {"1", "7"}},
        {"n", "=NULL", {"4", "8"}},
        // A column without a type: texts that are whole numbers compare as
        // numbers, other texts and BLOBs never do; a BLOB contains nothing.
        {"x", ">6", {"1", "3", "10"}},
        {"x", "<=2.5", {"-2"}},
        {"x", "=10", {"1", "10"}},
        {"x", "<>10", {"-2", "3", "4", "7", "11"}},
        {"x", "B", {"4"}},
        {"x", ">2024-01-15", {"4", "11"}},
        {"x", "<>abc", {"-2", "1", "3", "7", "10", "11"}},
        {"x", "", {"-2", "1", "3", "4", "7", "8", "10", "11"}},
    };
    for (const Case& c : cases) {
        RowView view("t", {"rowid"});
        view.SetFilter(c.column, c.filter);
        // A page of 100 reads the whole table at once, so the list is the filter's full result.
        EXPECT_EQ(Walk(view, ReadDirection::Forward, 100), c.rowids)
            << c.column << " filtered by " << c.filter;
        SqlResult r;
        // When PrepareCount gives no statement, it leaves the reason in r. Its single row holds
        // the number of rows the filter finds, and that number must match the walk, for the empty
        // cases too.
        SqliteStmt count = view.PrepareCount(m_db.get(), r);
        ASSERT_TRUE(count) << r.Error().GetString();
        ASSERT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(count.get(), 0), static_cast<int>(c.rowids.size()))
            << c.column << " filtered by " << c.filter;
    }
}

// Filters on different columns must all hold. Name containing a gives 1, 3 and 8, and n >= 5 gives
// 1, 3, 7 and 10, so together only 1 and 3 remain. An empty filter text removes that column's
// filter again.
TEST_F(RowViewTest, FiltersOfSeveralColumnsAllHoldAndCanBeCleared) {
    RowView view("t", {"rowid"});
    view.SetFilter("name", "a");
    view.SetFilter("n", ">=5");
    EXPECT_EQ(Walk(view, ReadDirection::Forward), (std::vector<std::string>{"1", "3"}));
    view.SetFilter("n", "");
    EXPECT_EQ(Walk(view, ReadDirection::Forward), (std::vector<std::string>{"1", "3", "8"}));
    view.ClearFilters();
    EXPECT_FALSE(view.IsFiltered());
    EXPECT_EQ(Walk(view, ReadDirection::Forward).size(), 8u);
}

TEST_F(RowViewTest, AFilterConditionStandsAloneWithItsValuesBound) {
    // q gets a column whose name holds a quote, two rows of its own and the 8 names of t, NULL
    // among them.
    ASSERT_EQ(testdb::ExecSql(m_strDb, "CREATE TABLE q(\"a\"\"b\" TEXT); INSERT INTO q VALUES "
                                       "('it''s'), ('x'); INSERT INTO q SELECT name FROM t;"),
              "");
    struct Case {
        std::vector<std::pair<CString, CString>> filters;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {{},
         {"it's", "x", "", "Apple", "banana", "", "cherry", "apple pie", "50% off_x",
          "2024-01-01"}},
        {{{"a\"b", ""}},
         {"it's", "x", "", "Apple", "banana", "", "cherry", "apple pie", "50% off_x",
          "2024-01-01"}},
        {{{"a\"b", "'"}}, {"it's"}},
        {{{"a\"b", "'); DROP TABLE q; --"}}, {}},
        {{{"a\"b", "p"}, {"a\"b", ">b"}}, {}},
        {{{"a\"b", "p"}, {"a\"b", "<b"}}, {"Apple", "apple pie"}},
    };
    for (const Case& c : cases) {
        // Here the filters are a plain list of pairs, so two conditions on one column both hold: p
        // with <b leaves Apple and apple pie.
        const FilterSql f = BuildFilterSql(c.filters);
        std::string sql = "SELECT \"a\"\"b\" FROM q";
        // A list that filters nothing gives an empty condition, and then no WHERE is added.
        if (!f.condition.empty())
            sql += " WHERE " + f.condition;
        SqlResult r;
        SqliteStmt stmt = SqlitePrepare(m_db.get(), (sql + " ORDER BY rowid").c_str(), r);
        ASSERT_TRUE(stmt) << sql;
        // Parameters are bound from 1 in the order of f.params, which must be the order of their ?
        // marks in the condition.
        for (size_t i = 0; i < f.params.size(); ++i)
            ASSERT_EQ(BindSqlValue(stmt.get(), static_cast<int>(i) + 1, f.params[i]), SQLITE_OK);
        std::vector<std::string> found;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW)
            found.push_back(SqliteColumnText(stmt.get(), 0).GetString());
        EXPECT_EQ(found, c.found) << sql;
    }
    // Read on a connection of its own, q still has its 10 rows after the filter that holds a DROP
    // text.
    EXPECT_EQ(testdb::QueryRows(m_strDb, "SELECT count(*) FROM q")[0][0], "10");
}

// With n ascending, NULLs come first and ties fall back to rowid: 4 and 8 have no n, then come 11
// (1), -2 (3), 3 and 10 (both 5), 1 (10) and 7 (20). Descending is that list exactly reversed.
TEST_F(RowViewTest, SortedWalksPutNullsFirstAscendingAndGoBothWays) {
    struct Case {
        const char* column;
        SortDirection direction;
        std::vector<std::string> rowids;
    };
    const Case cases[] = {
        {"n", SortDirection::TableOrder, {"-2", "1", "3", "4", "7", "8", "10", "11"}},
        // Indexed; NULLs by key, equal values by key.
        {"n", SortDirection::Ascending, {"4", "8", "11", "-2", "3", "10", "1", "7"}},
        {"n", SortDirection::Descending, {"7", "1", "10", "3", "-2", "11", "8", "4"}},
        // No index: NULL, then the texts in byte order.
        {"name", SortDirection::Ascending, {"4", "-2", "11", "10", "1", "8", "3", "7"}},
        {"name", SortDirection::Descending, {"7", "3", "8", "1", "10", "11", "-2", "4"}},
        // Mixed storage classes: NULL, numbers, texts, BLOBs.
        {"x", SortDirection::Ascending, {"8", "-2", "3", "1", "10", "11", "4", "7"}},
    };
    for (const Case& c : cases) {
        RowView view("t", {"rowid"});
        view.SetOrder(c.column, c.direction);
        // Pages of 1, 2 and 3 put page breaks between equal values and between the two NULLs,
        // where the next page must resume by key.
        for (int nPage : {1, 2, 3, 100}) {
            EXPECT_EQ(Walk(view, ReadDirection::Forward, nPage), c.rowids)
                << c.column << " page " << nPage;
            EXPECT_EQ(Reversed(Walk(view, ReadDirection::Backward, nPage)), c.rowids)
                << c.column << " backward, page " << nPage;
        }
    }
}

// Sorted by n descending, the rows whose name contains a come as 1 (10), 3 (5) and then 8, whose
// NULL goes last. A filter that finds nothing ends the walk on the first read.
TEST_F(RowViewTest, SortAndFilterTogether) {
    RowView view("t", {"rowid"});
    view.SetOrder("n", SortDirection::Descending);
    view.SetFilter("name", "a");
    EXPECT_EQ(Walk(view, ReadDirection::Forward, 1), (std::vector<std::string>{"1", "3", "8"}));
    view.SetFilter("name", "no such name");
    EXPECT_EQ(Walk(view, ReadDirection::Forward, 1), std::vector<std::string>{});
}

// The view reads every column of t, not only the key, each with its storage class, so the BLOB
// arrives as BLOB rather than as text.
TEST_F(RowViewTest, RowsCarryTheirValuesAsStored) {
    RowView view("t", {"rowid"});
    view.SetFilter("name", "cherry");
    std::vector<ViewRow> rows;
    ASSERT_TRUE(view.ReadRows(m_db.get(), ReadDirection::Forward, nullptr, 10, rows).Ok());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].values.size(), 3u);
    EXPECT_EQ(rows[0].values[0].type, SQLITE_TEXT);
    EXPECT_EQ(rows[0].values[0].bytes, "cherry");
    EXPECT_EQ(rows[0].values[1].type, SQLITE_INTEGER);
    EXPECT_EQ(rows[0].values[1].nInt, 20);
    EXPECT_EQ(rows[0].values[2].type, SQLITE_BLOB);
    EXPECT_EQ(rows[0].values[2].bytes, "ABC");
}

// w has no rowid, so the view's key is (a, b), and b compares as an integer: a:9 comes before
// a:10. Sorted by v, the NULL rows a:9 and c:0 come first in key order, then 0, then the two 1s by
// key.
TEST_F(RowViewTest, WithoutRowidTablesWalkByTheirPrimaryKey) {
    RowView view("w", {"a", "b"});
    const std::vector<std::string> byKey = {"a:9", "a:10", "b:1", "b:2", "c:0"};
    EXPECT_EQ(Walk(view, ReadDirection::Forward, 2), byKey);
    EXPECT_EQ(Reversed(Walk(view, ReadDirection::Backward, 2)), byKey);
    view.SetOrder("v", SortDirection::Ascending);
    const std::vector<std::string> byV = {"a:9", "c:0", "a:10", "b:1", "b:2"};
    EXPECT_EQ(Walk(view, ReadDirection::Forward, 2), byV);
    EXPECT_EQ(Reversed(Walk(view, ReadDirection::Backward, 2)), byV);
}

TEST_F(RowViewTest, PagesOfAnIndexedSortSeekInTheIndex) {
    RowView view("t", {"rowid"});
    // atValue is the position of a row with n = 5 and rowid 3. atNull keeps that key but has a
    // default-made sort value, and the plans below show that the page SQL treats it as a NULL n.
    RowPosition atValue;
    atValue.sortValue.type = SQLITE_INTEGER;
    atValue.sortValue.nInt = 5;
    atValue.key.resize(1);
    atValue.key[0].type = SQLITE_INTEGER;
    atValue.key[0].nInt = 3;
    RowPosition atNull = atValue;
    atNull.sortValue = StoredValue();

    // Each expectation pins the detail text of SQLite's plan. A page condition that stops SQLite
    // from seeking in the rowid or in t_n, for example one that wraps n in a function, turns
    // SEARCH into SCAN and fails here.
    EXPECT_EQ(Plan(view.PageSql(ReadDirection::Forward, &atValue)),
              "SEARCH t USING INTEGER PRIMARY KEY (rowid>?)");
    view.SetOrder("n", SortDirection::Ascending);
    EXPECT_EQ(Plan(view.PageSql(ReadDirection::Forward, nullptr)),
              "SEARCH t USING INDEX t_n (n=?)");
    EXPECT_EQ(Plan(view.PageSql(ReadDirection::Forward, &atNull)),
              "SEARCH t USING INDEX t_n (n=? AND rowid>?)");
    EXPECT_EQ(Plan(view.PageSql(ReadDirection::Forward, &atValue)),
              "SEARCH t USING INDEX t_n (n>?)");
    EXPECT_EQ(Plan(view.PageSql(ReadDirection::Backward, &atValue)),
              "SEARCH t USING INDEX t_n (n>? AND n<?)");
    view.SetOrder("n", SortDirection::Descending);
    EXPECT_EQ(Plan(view.PageSql(ReadDirection::Forward, nullptr)),
              "SEARCH t USING INDEX t_n (n>?)");
    EXPECT_EQ(Plan(view.PageSql(ReadDirection::Forward, &atNull)),
              "SEARCH t USING INDEX t_n (n=? AND rowid<?)");
}

// From table order, one click sorts ascending, the next descending and the third returns to table
// order; then the cycle repeats.
TEST(RowViewOrder, AHeaderClickGoesAscendingDescendingThenTableOrder) {
    SortDirection d = SortDirection::TableOrder;
    const SortDirection expected[] = {SortDirection::Ascending, SortDirection::Descending,
                                      SortDirection::TableOrder, SortDirection::Ascending};
    for (SortDirection e : expected) {
        d = NextSortDirection(d);
        EXPECT_EQ(d, e);
    }
}

} // namespace
