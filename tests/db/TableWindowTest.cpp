// The window onto a table: rows by position in key order, read in pages
// from tables written by the sqlite3 library itself (rowid tables with gaps
// and negative rowids, WITHOUT ROWID tables, views), the count on its own
// thread, the bounded cache, the order and filter, and how values show.
#include "db/tablewindow.h"
#include "TestDbFile.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace {

// m_strDb is initialised from m_dir, so m_dir must stay declared before it.
class TableWindowTest : public testing::Test {
protected:
    // ExecSql gives an error text, and an empty string on success.
    void Exec(const std::string& sql) { ASSERT_EQ(testdb::ExecSql(m_strDb, sql), "") << sql; }

    SqlResult Open(const char* pszTable) {
        return m_window.Open(CString(m_strDb.c_str()), TextEncoding::kUtf8, pszTable);
    }

    // The display text of cell c of row i, "-" when there is no row i.
    std::string Cell(long long i, int c) {
        // RowAt gives null for a position past the last row, and Cell turns that into "-".
        const CTableWindow::Row* pRow = m_window.RowAt(i);
        return pRow ? std::string(CellDisplayText(pRow->cells[static_cast<size_t>(c)])) : "-";
    }

    TestTempDir m_dir;
    std::string m_strDb = m_dir.File("w.db");
    CTableWindow m_window;
};

TEST_F(TableWindowTest, RowsOfAMillionRowTableAnywhereInKeyOrder) {
    // Rowids 1, 3, 5, ... (gaps) and then -5 .. -1 (negative ones first).
    Exec("CREATE TABLE big (name TEXT, n INTEGER);"
         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000)"
         " INSERT INTO big (rowid, name, n) SELECT 2 * i - 1, 'r' || i, i FROM c;"
         "INSERT INTO big (rowid, name, n) VALUES (-5, 'neg5', -5), (-1, 'neg1', -1);");
    // Rowids run 1, 3, ..., 1999999, plus -5 and -1. In key order the two negative ones come
    // first, so position p from 2 on holds r(p-1): for example 999999 holds r999998, and 1000002
    // lies past the end.
    ASSERT_TRUE(Open("big").Ok());
    EXPECT_EQ(TableKey::Rowid, m_window.Key());
    ASSERT_EQ(2, m_window.ColumnCount());
    EXPECT_EQ(CString("name"), m_window.ColumnName(0));
    EXPECT_EQ("neg5", Cell(0, 0));
    EXPECT_EQ("neg1", Cell(1, 0));
    EXPECT_EQ("r1", Cell(2, 0));

    // The count runs on its own thread; WaitForCount blocks until it has finished, so RowCount is
    // the full 1000002.
    m_window.WaitForCount();
    EXPECT_TRUE(m_window.IsCounted());
    EXPECT_EQ(1000002, m_window.RowCount());
    struct Case {
        long long i;
        const char* name;
    } cases[] = {{999999, "r999998"}, {1000001, "r1000000"}, {500000, "r499999"},
                 {256, "r255"},       {255, "r254"},         {1000002, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(c.name ? std::string(c.name) : "-", Cell(c.i, 0));
    }
    const CTableWindow::Row* pLast = m_window.RowAt(1000001);
    ASSERT_NE(nullptr, pLast);
    ASSERT_EQ(1u, pLast->key.size());
    // The last row, r1000000, has rowid 2 * 1000000 - 1 = 1999999.
    EXPECT_EQ(1999999, pLast->key[0].nInt); // its rowid
    EXPECT_EQ(CString("rowid = ?"), m_window.KeyCondition());
}

TEST_F(TableWindowTest, ScrollingThroughEveryRowKeepsTheCacheBounded) {
    Exec("CREATE TABLE big (a, b, c);"
         "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 200000)"
         " INSERT INTO big SELECT i, 'text ' || i, i * 0.5 FROM s;");
    ASSERT_TRUE(Open("big").Ok());
    m_window.WaitForCount();
    ASSERT_EQ(200000, m_window.RowCount());
    size_t nMostPages = 0;
    // Reading every 37th of 200000 rows moves through many pages. The cache size is sampled after
    // each read and must stay between 2 and 64 pages, and a in row p is p + 1.
    for (long long i = 0; i < 200000; i += 37) {
        ASSERT_EQ(std::to_string(i + 1), Cell(i, 0)) << i;
        nMostPages = std::max(nMostPages, m_window.CachedPages());
    }
    EXPECT_LE(nMostPages, 64u);
    EXPECT_GE(nMostPages, 2u);
}

TEST_F(TableWindowTest, WithoutRowidTableIsWalkedByItsPrimaryKey) {
    // A text primary key of two columns, inserted out of order.
    Exec("CREATE TABLE w (city TEXT, code INTEGER, note, PRIMARY KEY (city, code)) WITHOUT ROWID;"
         "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000)"
         " INSERT INTO w SELECT CASE i % 2 WHEN 0 THEN 'b' ELSE 'a' END, 1000 - i, i FROM s;");
    // code = 1000 - i: odd i gives 'a' with the odd codes 1 to 999 and even i gives 'b' with the
    // even codes 0 to 998, 500 rows each. Key order sorts by city, then code.
    ASSERT_TRUE(Open("w").Ok());
    EXPECT_EQ(TableKey::PrimaryKey, m_window.Key());
    ASSERT_EQ(2u, m_window.KeyNames().size());
    EXPECT_EQ(CString("\"city\" = ? AND \"code\" = ?"), m_window.KeyCondition());
    m_window.WaitForCount();
    ASSERT_EQ(1000, m_window.RowCount());
    // 'a' rows (odd i) by code 1..999, then 'b' rows (even i) by code 0..998.
    EXPECT_EQ("a|1", Cell(0, 0) + "|" + Cell(0, 1));
    EXPECT_EQ("a|999", Cell(499, 0) + "|" + Cell(499, 1));
    EXPECT_EQ("b|0", Cell(500, 0) + "|" + Cell(500, 1));
    EXPECT_EQ("b|998", Cell(999, 0) + "|" + Cell(999, 1));
    EXPECT_EQ("-", Cell(1000, 0));

    CTableWindow::Row row;
    SqlResult result;
    // ('b', 500) comes from i = 500, so note holds 500. A key with no row returns false but leaves
    // result Ok, because a missing row is not an error.
    ASSERT_TRUE(
        m_window.ReadRowByKey({CellValue::OfText("b"), CellValue::OfInt(500)}, row, result));
    EXPECT_EQ("500", std::string(CellDisplayText(row.cells[2])));
    EXPECT_FALSE(
        m_window.ReadRowByKey({CellValue::OfText("c"), CellValue::OfInt(500)}, row, result));
    EXPECT_TRUE(result.Ok());
}

TEST_F(TableWindowTest, ViewIsReadInItsOwnOrderWithoutAKey) {
    Exec("CREATE TABLE t (a);"
         "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 700)"
         " INSERT INTO t SELECT i FROM s;"
         "CREATE VIEW v AS SELECT a * 2 AS twice FROM t ORDER BY a DESC;");
    // A view has no key, so rows come in the view's own ORDER BY: position p shows 2 * (700 - p),
    // for example 256 shows 888.
    ASSERT_TRUE(Open("v").Ok());
    EXPECT_TRUE(m_window.IsView());
    EXPECT_EQ(TableKey::None, m_window.Key());
    EXPECT_EQ(CString(), m_window.KeyCondition());
    m_window.WaitForCount();
    EXPECT_EQ(700, m_window.RowCount());
    EXPECT_EQ("1400", Cell(0, 0));
    EXPECT_EQ("2", Cell(699, 0));
    EXPECT_EQ("888", Cell(256, 0));
}

TEST_F(TableWindowTest, TableWithAColumnNamedRowidUsesAnotherAlias) {
    Exec("CREATE TABLE r (rowid TEXT, x); INSERT INTO r VALUES ('z', 1), ('y', 2);");
    ASSERT_TRUE(Open("r").Ok());
    EXPECT_EQ(TableKey::Rowid, m_window.Key());
    // The shadowed name forces the _rowid_ alias, and the key still holds the real rowid, 1 for
    // the first row.
    EXPECT_EQ(CString("_rowid_ = ?"), m_window.KeyCondition());
    EXPECT_EQ("z", Cell(0, 0));
    EXPECT_EQ(1, m_window.RowAt(0)->key[0].nInt);
}

TEST_F(TableWindowTest, MissingTableLeavesTheWindowClosed) {
    Exec("CREATE TABLE t (a);");
    // A failed open leaves no columns, no rows and no row at any position.
    const SqlResult result = Open("nothere");
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(m_window.IsOpen());
    EXPECT_EQ(0, m_window.ColumnCount());
    EXPECT_EQ(0, m_window.RowCount());
    EXPECT_EQ(nullptr, m_window.RowAt(0));
}

TEST_F(TableWindowTest, CountHandsOverOnItsOwnThreadAndFindsARowAfterReload) {
    Exec("CREATE TABLE t (a);"
         "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 300000)"
         " INSERT INTO t SELECT i FROM s;");
    std::atomic<int> nCalls{0};
    // The handler runs on the counting thread, hence the atomic counter.
    m_window.SetCountHandler([&] { ++nCalls; });
    ASSERT_TRUE(Open("t").Ok());
    EXPECT_EQ(256, m_window.RowCount()); // the first page, until the count hands over
    m_window.WaitForCount();
    EXPECT_GE(nCalls.load(), 1);
    EXPECT_EQ(300000, m_window.RowCount());

    // Another program appends a row; the reload finds it at the end.
    Exec("INSERT INTO t (rowid, a) VALUES (400000, 'new');");
    std::vector<CellValue> key{CellValue::OfInt(400000)};
    // A reload with a key looks that row up again; rowid 400000 is the last of 300001 rows, so
    // FoundRow is position 300000.
    m_window.Reload(&key);
    m_window.WaitForCount();
    EXPECT_EQ(300001, m_window.RowCount());
    EXPECT_EQ(300000, m_window.FoundRow());
    EXPECT_EQ("new", Cell(300000, 0));
}

TEST_F(TableWindowTest, DeletedRowsShiftTheRowsAfterThemOnReload) {
    Exec("CREATE TABLE t (a);"
         "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 2000)"
         " INSERT INTO t SELECT i FROM s;");
    ASSERT_TRUE(Open("t").Ok());
    m_window.WaitForCount();
    EXPECT_EQ("1001", Cell(1000, 0));
    // a = 1000 sits at position 999; after the reload every later row moves up one position.
    Exec("DELETE FROM t WHERE a = 1000;");
    m_window.Reload();
    m_window.WaitForCount();
    EXPECT_EQ(1999, m_window.RowCount());
    EXPECT_EQ("999", Cell(998, 0));
    EXPECT_EQ("1001", Cell(999, 0));
    EXPECT_EQ("2000", Cell(1998, 0));
}

TEST_F(TableWindowTest, OrderAndFilterChangeOnlyWhatIsShown) {
    Exec("CREATE TABLE t (n, s);"
         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000)"
         " INSERT INTO t SELECT CASE WHEN i % 10 = 0 THEN NULL ELSE i % 7 END, 'x' || i FROM c;");
    ASSERT_TRUE(Open("t").Ok());
    struct Case {
        TableOrder order;
        long long i;
        const char* expected; // n|s
    } cases[] = {
        // 100 NULLs first, by rowid; then the 0s (i = 7, 14, 21, ...).
        {{0, false}, 0, "NULL|x10"},
        {{0, false}, 99, "NULL|x1000"},
        {{0, false}, 100, "0|x7"},
        {{0, false}, 257, "1|x225"},
        // Descending: the 6s from the largest rowid, the NULLs last.
        {{0, true}, 0, "6|x993"},
        {{0, true}, 999, "NULL|x10"},
        {{0, true}, 899, "0|x7"},
        {{-1, false}, 999, "NULL|x1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order.nColumn) + (c.order.bDescending ? " desc " : " ") +
                     std::to_string(c.i));
        m_window.SetOrder(c.order);
        m_window.WaitForCount();
        EXPECT_EQ(1000, m_window.RowCount());
        // Every row once, walking the pages from the counted keys.
        EXPECT_EQ(c.expected, Cell(c.i, 0) + "|" + Cell(c.i, 1));
    }
    m_window.SetOrder({0, false});
    m_window.WaitForCount();
    std::string strPrev;
    long long nNulls = 0;
    // Non-NULL values must never decrease in ascending order; comparing display text works because
    // every value is a single digit.
    for (long long i = 0; i < 1000; ++i) {
        const std::string n = Cell(i, 0);
        nNulls += n == "NULL";
        if (n != "NULL" && !strPrev.empty() && strPrev != "NULL") {
            EXPECT_LE(strPrev, n) << i;
        }
        strPrev = n;
    }
    EXPECT_EQ(100, nNulls);

    TableFilter filter;
    filter.strCondition = "\"n\" = ?";
    filter.params.push_back(CellValue::OfInt(3));
    // The condition is bound with params. n = 3 holds for 143 of i = 1 to 1000, less the 15 that
    // are multiples of 10 (i = 10, 80, ..., 990), which leaves 128.
    m_window.SetFilter(filter);
    m_window.WaitForCount();
    EXPECT_EQ(128, m_window.RowCount());
    EXPECT_EQ("3|x3", Cell(0, 0) + "|" + Cell(0, 1));
    // Setting the filter again with a changed value finds no rows, while the table itself still
    // holds 1000.
    filter.params[0].nInt = 99;
    m_window.SetFilter(filter);
    m_window.WaitForCount();
    EXPECT_EQ(0, m_window.RowCount());
    EXPECT_EQ("-", Cell(0, 0));
    EXPECT_EQ("1000", testdb::JoinRows(testdb::QueryRows(m_strDb, "SELECT count(*) FROM t"))[0]);
}

TEST_F(TableWindowTest, ValuesShowAsTheyAreStored) {
    Exec("CREATE TABLE v (x);"
         "INSERT INTO v VALUES (NULL), (''), (x'00ff41'), (0.1 + 0.2), (0.5), (1e20), (-7),"
         " (x'000102030405060708090a0b0c0d0e0f10'), (x''), ('NULL');");
    ASSERT_TRUE(Open("v").Ok());
    // A blob shows its length and at most 16 bytes in hex, then an ellipsis. Reals show the
    // shortest text that reads back as the same value, and 1e20 shows with an exponent.
    const char* expected[] = {"NULL",
                              "",
                              "BLOB 3バイト: 00 FF 41",
                              "0.30000000000000004",
                              "0.5",
                              "1.0e+20",
                              "-7",
                              "BLOB 17バイト: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F…",
                              "BLOB 0バイト",
                              "NULL"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], Cell(i, 0)) << i;
    // NULL and the text NULL read the same but are different values.
    EXPECT_EQ(CellValue::Null, m_window.RowAt(0)->cells[0].kind);
    EXPECT_EQ(CellValue::Text, m_window.RowAt(9)->cells[0].kind);
    EXPECT_EQ(0.1 + 0.2, m_window.RowAt(3)->cells[0].dReal);
}

TEST(RealTextTest, ReadsBackAsTheSameNumber) {
    struct Case {
        double d;
        const char* text;
    } cases[] = {{0.1, "0.1"},
                 {0.1 + 0.2, "0.30000000000000004"},
                 {1.0, "1.0"},
                 {-2.5, "-2.5"},
                 {1e20, "1.0e+20"},
                 {123456789012345678.0, "1.2345678901234568e+17"},
                 {1.0 / 3.0, "0.3333333333333333"}};
    // RealText always shows a decimal point or an exponent (1.0, not 1), and strtod must read its
    // text back as exactly the same double.
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.text), RealText(c.d)) << c.text;
        EXPECT_EQ(c.d, std::strtod(RealText(c.d), nullptr)) << c.text;
    }
}

} // namespace
