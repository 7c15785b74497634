#include "db/sqliteaccess.h"

#include "TestDbFile.h"
#include "TestTempDir.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A fresh access object on a database file in a temporary directory.
class SqliteAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        m_acc = std::make_unique<CSqliteAccess>();
        m_acc->m_strDbPath = CString((m_dir.Path() + "/test.db").c_str());
    }

    void Exec(const char* sql) { ASSERT_EQ(m_acc->ExecSql(sql), "") << sql; }

    // Single value of a query, read on a connection of the test's own.
    std::string Scalar(const char* sql) {
        sqlite3* db = OpenDatabase(m_acc->m_strDbPath).release();
        sqlite3_stmt* stmt = nullptr;
        std::string value = "<error>";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    }

    // Creates table "name" with nCols columns c0, c1, ... and nRows rows in
    // which column c of row r (1-based) holds r * 100 + c.
    void MakeTable(const char* name, int nCols, int nRows) {
        CString sql = "CREATE TABLE " + QuoteIdent(name) + "(";
        CString values = "r * 100";
        for (int c = 0; c < nCols; ++c) {
            CString col;
            col.Format("%sc%d", c ? "," : "", c);
            sql += col;
            if (c > 0) {
                CString v;
                v.Format(", r * 100 + %d", c);
                values += v;
            }
        }
        CString rows;
        rows.Format("); WITH RECURSIVE n(r) AS (SELECT 1 UNION ALL SELECT r + 1 FROM n "
                    "WHERE r < %d) INSERT INTO ",
                    nRows);
        sql += rows + QuoteIdent(name) + " SELECT " + values + " FROM n WHERE " +
               (nRows > 0 ? "1" : "0") + ";";
        Exec(sql);
    }

    static CString Num(int n) {
        CString s;
        s.Format("%d", n);
        return s;
    }

    TestTempDir m_dir;
    std::unique_ptr<CSqliteAccess> m_acc;
};

TEST(SqliteAccessGlobal, StartsEmpty) {
    EXPECT_EQ(theSqlite.m_nColCount, 0);
    EXPECT_EQ(theSqlite.m_nRowCount, 0);
    EXPECT_TRUE(theSqlite.m_strDbPath.IsEmpty());
    for (int i = 0; i < CSqliteAccess::kMaxColumns; ++i) {
        EXPECT_EQ(theSqlite.m_nColType[i], 0) << i;
        EXPECT_TRUE(theSqlite.m_strColName[i].IsEmpty()) << i;
    }
    int nFilled = 0;
    for (auto& col : theSqlite.m_strCell)
        for (const CString& cell : col)
            nFilled += cell.IsEmpty() ? 0 : 1;
    EXPECT_EQ(nFilled, 0);
    EXPECT_EQ(sizeof(theSqlite.m_strCell) / sizeof(CString), 70u * 35000u);
}

TEST_F(SqliteAccessTest, ExecSqlReturnsEmptyTextOrTheError) {
    EXPECT_EQ(m_acc->ExecSql("CREATE TABLE abc(a, b); INSERT INTO abc VALUES(1, 'x');"), "");
    std::string schema = Scalar("SELECT group_concat(sql, '|') FROM sqlite_master");

    CString err = m_acc->ExecSql("CREATE TABLE abc(z)");
    EXPECT_NE(err.Find("already exists"), -1) << (const char*)err;
    EXPECT_EQ(Scalar("SELECT group_concat(sql, '|') FROM sqlite_master"), schema);
    EXPECT_EQ(Scalar("SELECT a || b FROM abc"), "1x");

    err = m_acc->ExecSql("SELEC nothing");
    EXPECT_NE(err.Find("syntax error"), -1) << (const char*)err;
}

TEST_F(SqliteAccessTest, ExecSqlReportsAnUnopenableFile) {
    m_acc->m_strDbPath = CString((m_dir.Path() + "/no/such/dir/x.db").c_str());
    EXPECT_FALSE(m_acc->ExecSql("CREATE TABLE t(a)").IsEmpty());
    m_acc->m_strDbPath = CString(m_dir.Path().c_str()); // a directory
    EXPECT_FALSE(m_acc->ExecSql("CREATE TABLE t(a)").IsEmpty());
}

TEST_F(SqliteAccessTest, FirstOperationCreatesTheFile) {
    std::filesystem::path file(m_dir.Path() + "/test.db");
    ASSERT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(m_acc->TableExists("t"), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(SqliteAccessTest, JapanesePathsAndNamesAreUtf8) {
    const std::string strDir = m_dir.Path() + "/ﾃﾞｰﾀベース";
    ASSERT_TRUE(std::filesystem::create_directory(strDir));
    const std::string strDb = strDir + "/表計算.db";
    m_acc->m_strDbPath = strDb.c_str();
    Exec("CREATE TABLE 表(名前); INSERT INTO 表 VALUES('ｶﾅ');");
    EXPECT_TRUE(std::filesystem::exists(strDb));
    EXPECT_EQ(m_acc->Encoding(), TextEncoding::kUtf8);
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT name, sql FROM sqlite_master"),
              std::vector<std::string>{"t:表|t:CREATE TABLE 表(名前)"});
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT * FROM 表"), std::vector<std::string>{"t:ｶﾅ"});
    EXPECT_EQ(m_acc->TableExists("表"), 1);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM " + QuoteIdent("表")), 1);
    EXPECT_EQ(m_acc->m_strCell[0][0], "名前");
    EXPECT_EQ(m_acc->m_strCell[0][1], "ｶﾅ");
}

// A database in CP932 gets its names, statements and values in CP932, and
// shows them as their characters; what CP932 cannot hold is not written.
TEST_F(SqliteAccessTest, Cp932DatabaseIsWrittenAndReadInCp932) {
    const std::string strDb = m_dir.Path() + "/test.db";
    m_acc->SetEncoding(TextEncoding::kCp932);
    // Unquoted, the trail byte 0x5C of 表 is no identifier character.
    EXPECT_NE(m_acc->ExecSql("CREATE TABLE 表(a)"), "");
    Exec("CREATE TABLE " + QuoteIdent("表") + "(" + QuoteIdent("名前") + ");INSERT INTO " +
         QuoteIdent("表") + " VALUES('ｶﾅ髙');");
    const std::vector<std::string> rows = {"t:\xB6\xC5\xFB\xFC"};
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT name FROM sqlite_master"),
              std::vector<std::string>{"t:\x95\x5C"});
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT * FROM \"\x95\x5C\""), rows);
    EXPECT_EQ(m_acc->TableExists("表"), 1);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM " + QuoteIdent("表")), 1);
    EXPECT_EQ(m_acc->m_strCell[0][0], "名前");
    EXPECT_EQ(m_acc->m_strCell[0][1], "ｶﾅ髙");
    EXPECT_EQ(m_acc->UnwritableChar("ok é"), "é");
    EXPECT_NE(m_acc->ExecSql("INSERT INTO " + QuoteIdent("表") + " VALUES('café')"), "");
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT * FROM \"\x95\x5C\""), rows);
    // Decided again from the file, the encoding is the same.
    m_acc->ForgetEncoding();
    EXPECT_EQ(m_acc->Encoding(), TextEncoding::kCp932);
}

TEST_F(SqliteAccessTest, TableExistsIsExactAndCaseSensitive) {
    Exec("CREATE TABLE abc(a); CREATE VIEW v AS SELECT * FROM abc;");
    EXPECT_EQ(m_acc->TableExists("abc"), 1);
    EXPECT_EQ(m_acc->TableExists("Abc"), 0);
    EXPECT_EQ(m_acc->TableExists("ab"), 0);
    EXPECT_EQ(m_acc->TableExists("v"), 0); // a view is no table
    EXPECT_EQ(m_acc->TableExists(""), 0);
}

TEST_F(SqliteAccessTest, HostileNamesChangeNothing) {
    Exec("CREATE TABLE t(a); INSERT INTO t VALUES(1);");
    const char* hostile[] = {"x' OR '1'='1",
                             "t' --",
                             "t'; DROP TABLE t; --",
                             "a\"; DROP TABLE t; --",
                             "t\" WHERE 0 UNION SELECT 1 --",
                             "\x83\"; DROP TABLE t; --"};
    for (const char* name : hostile) {
        EXPECT_EQ(m_acc->TableExists(name), 0) << name;
        EXPECT_EQ(m_acc->ReadColumns(name), 0) << name;
        EXPECT_EQ(m_acc->m_nColCount, 0) << name;
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM t"), "1");

    // A table that really has such a name is found and read as it is.
    const char* weird = "a\"; DROP TABLE t; --";
    Exec("CREATE TABLE " + QuoteIdent(weird) + "(\"x\"\"y\", z)");
    EXPECT_EQ(m_acc->TableExists(weird), 1);
    ASSERT_EQ(m_acc->ReadColumns(weird), 2);
    EXPECT_EQ(m_acc->m_strColName[0], "x\"y");
    EXPECT_EQ(Scalar("SELECT count(*) FROM t"), "1");
}

TEST_F(SqliteAccessTest, QueryTableCopiesNamesAndTexts) {
    Exec("CREATE TABLE t(i, r, s, n, b);"
         "INSERT INTO t VALUES(7, 1.5, 'ﾃｰﾌﾞﾙ表', NULL, x'41420043');"
         "INSERT INTO t VALUES(-1, 1e20, '', 'x', x'');");
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM t"), 2);
    EXPECT_EQ(m_acc->m_nRowCount, 2);
    EXPECT_EQ(m_acc->m_nColCount, 5);
    const char* expected[3][5] = {{"i", "r", "s", "n", "b"},
                                  {"7", "1.5", "ﾃｰﾌﾞﾙ表", "", "AB"}, // a BLOB up to its zero
                                  {"-1", "1.0e+20", "", "x", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(m_acc->m_strCell[c][r], expected[r][c]) << c << "," << r;
}

TEST_F(SqliteAccessTest, EarlierLargerResultIsCleared) {
    MakeTable("big", 5, 10);
    MakeTable("small", 3, 2);
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM big"), 10);
    ASSERT_EQ(m_acc->m_strCell[4][10], "1004");
    m_acc->m_strCell[4][11] = "staged"; // the row commands stage a row here

    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM small"), 2);
    EXPECT_EQ(m_acc->m_nColCount, 3);
    EXPECT_EQ(m_acc->m_nRowCount, 2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(m_acc->m_strCell[c][0], "c" + Num(c));
        for (int r = 1; r <= 2; ++r)
            EXPECT_EQ(m_acc->m_strCell[c][r], Num(r * 100 + c));
    }
    for (int c = 0; c < 5; ++c)
        for (int r = (c < 3 ? 3 : 0); r <= 11; ++r)
            EXPECT_TRUE(m_acc->m_strCell[c][r].IsEmpty()) << c << "," << r;
}

// The same table shown again writes each text into its cell's own buffer,
// in either encoding; a copy of a cell taken meanwhile keeps its text, and
// a text that no longer fits is whole.
TEST_F(SqliteAccessTest, TableShownAgainKeepsTheCellsBuffers) {
    for (const TextEncoding enc : {TextEncoding::kUtf8, TextEncoding::kCp932}) {
        SCOPED_TRACE(enc == TextEncoding::kUtf8 ? "UTF-8" : "CP932");
        m_acc->m_strDbPath = CString(
            (m_dir.Path() + "/again" + (enc == TextEncoding::kUtf8 ? "8" : "932") + ".db").c_str());
        m_acc->SetEncoding(enc);
        Exec("CREATE TABLE t(n, s);"
             "INSERT INTO t VALUES(1, '社員ｶﾅ'), (2, 'second row'), (3, 'short')");
        ASSERT_EQ(m_acc->QueryTable("SELECT * FROM t"), 3);
        const char* pFirst = m_acc->m_strCell[1][1].GetString();
        const CString strHeld = m_acc->m_strCell[1][2];
        Exec("UPDATE t SET s = '社員ｶﾀ' WHERE n = 1;"
             "UPDATE t SET s = 'row two' WHERE n = 2;"
             "UPDATE t SET s = 'a text far longer than the one before' WHERE n = 3");

        ASSERT_EQ(m_acc->QueryTable("SELECT * FROM t"), 3);
        EXPECT_EQ(m_acc->m_strCell[1][1], "社員ｶﾀ");
        EXPECT_EQ(m_acc->m_strCell[1][1].GetString(), pFirst);
        EXPECT_EQ(m_acc->m_strCell[1][2], "row two");
        EXPECT_EQ(strHeld, "second row");
        EXPECT_EQ(m_acc->m_strCell[1][3], "a text far longer than the one before");
    }
}

TEST_F(SqliteAccessTest, EmptyTableQueryGivesNoRowsAndNoColumns) {
    MakeTable("big", 5, 10);
    MakeTable("empty", 4, 0);
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM big"), 10);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM empty"), 0);
    EXPECT_EQ(m_acc->m_nColCount, 0);
    EXPECT_EQ(m_acc->m_nRowCount, 0);
    for (int c = 0; c < CSqliteAccess::kCellCols; ++c)
        for (int r = 0; r <= 11; ++r)
            EXPECT_TRUE(m_acc->m_strCell[c][r].IsEmpty()) << c << "," << r;
}

TEST_F(SqliteAccessTest, FailedQueryGivesZeroCountsAndClears) {
    MakeTable("big", 5, 10);
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM big"), 10);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM missing"), 0);
    EXPECT_EQ(m_acc->m_nColCount, 0);
    EXPECT_EQ(m_acc->m_nRowCount, 0);
    EXPECT_TRUE(m_acc->m_strCell[0][0].IsEmpty());
    EXPECT_TRUE(m_acc->m_strCell[4][10].IsEmpty());
}

TEST_F(SqliteAccessTest, SeveralStatementsGiveOneResultAsSqliteGetTableDoes) {
    MakeTable("big", 5, 10);
    // Rows of statements with the same number of columns add up; the names
    // come from the first statement that has rows.
    EXPECT_EQ(m_acc->QueryTable("SELECT 1 AS a, 'x' AS b WHERE 0; SELECT 2 AS c, 'y' AS d; "
                                "SELECT 3, 'z';"),
              2);
    EXPECT_EQ(m_acc->m_nColCount, 2);
    EXPECT_EQ(m_acc->m_strCell[0][0], "c");
    EXPECT_EQ(m_acc->m_strCell[1][2], "z");
    // Rows of different widths make the query fail, and nothing is left.
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM big"), 10);
    EXPECT_EQ(m_acc->QueryTable("SELECT 1; SELECT 1, 2"), 0);
    EXPECT_EQ(m_acc->m_nColCount, 0);
    EXPECT_TRUE(m_acc->m_strCell[0][0].IsEmpty());
    EXPECT_TRUE(m_acc->m_strCell[0][1].IsEmpty());
    EXPECT_TRUE(m_acc->m_strCell[4][10].IsEmpty());
    // A statement that fails after rows were read fails the whole query.
    EXPECT_EQ(m_acc->QueryTable("SELECT 1 UNION ALL SELECT abs(-9223372036854775807 - 1)"), 0);
    EXPECT_TRUE(m_acc->m_strCell[0][1].IsEmpty());
}

TEST_F(SqliteAccessTest, StagedRowAfterColumnReadIsCleared) {
    // The add command reads the columns of an empty table and stages its
    // row in row 1 across them; the next query must not show it.
    MakeTable("empty", 3, 0);
    MakeTable("one", 1, 1);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM empty"), 0);
    ASSERT_EQ(m_acc->ReadColumns("empty"), 3);
    for (int c = 0; c < 3; ++c)
        m_acc->m_strCell[c][1] = "staged";
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM one"), 1);
    EXPECT_EQ(m_acc->m_strCell[0][1], "100");
    EXPECT_TRUE(m_acc->m_strCell[1][1].IsEmpty());
    EXPECT_TRUE(m_acc->m_strCell[2][1].IsEmpty());
}

TEST_F(SqliteAccessTest, ReadColumnsReportsTheFirstRowsStorageClasses) {
    // The class is that of the first row's value, not of the declared type.
    Exec("CREATE TABLE t(i blob, s int, n, r, b);"
         "INSERT INTO t VALUES(12, 'a', NULL, 2.5, x'00');"
         "INSERT INTO t VALUES('x', 1, 2, 3, 4);"
         "CREATE TABLE e(p int, q text);");
    ASSERT_EQ(m_acc->ReadColumns("t"), 5);
    EXPECT_EQ(m_acc->m_nColCount, 5);
    const char* names[] = {"i", "s", "n", "r", "b"};
    int types[] = {1, 3, 5, 2, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m_acc->m_strColName[i], names[i]);
        EXPECT_EQ(m_acc->m_nColType[i], types[i]) << i;
    }

    ASSERT_EQ(m_acc->ReadColumns("e"), 2);
    EXPECT_EQ(m_acc->m_nColType[0], 5);
    EXPECT_EQ(m_acc->m_nColType[1], 5);
    EXPECT_EQ(m_acc->m_strColName[1], "q");
    EXPECT_EQ(m_acc->m_strColName[2], "n"); // later entries keep their contents
    EXPECT_EQ(m_acc->m_nColType[2], 5);
    EXPECT_EQ(m_acc->m_nColType[4], 4);

    EXPECT_EQ(m_acc->ReadColumns("nothing"), 0);
    EXPECT_EQ(m_acc->m_nColCount, 0);
    EXPECT_EQ(m_acc->ReadColumns("T"), 5); // SQLite itself ignores the case
}

TEST_F(SqliteAccessTest, QueryAndColumnReadShareTheColumnCount) {
    MakeTable("t", 4, 3);
    ASSERT_EQ(m_acc->QueryTable("SELECT c0 FROM t"), 3);
    EXPECT_EQ(m_acc->m_nColCount, 1);
    ASSERT_EQ(m_acc->ReadColumns("t"), 4);
    EXPECT_EQ(m_acc->m_nColCount, 4);
    EXPECT_EQ(m_acc->m_nRowCount, 3);
}

TEST_F(SqliteAccessTest, WideResultIsCutOffAtSeventyColumns) {
    MakeTable("wide", 75, 2);
    for (int i = 0; i < CSqliteAccess::kMaxColumns; ++i) {
        m_acc->m_nColType[i] = 42;
        m_acc->m_strColName[i] = "keep";
    }
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM wide"), 2);
    EXPECT_EQ(m_acc->m_nColCount, 70);
    EXPECT_EQ(m_acc->m_strCell[69][0], "c69");
    EXPECT_EQ(m_acc->m_strCell[69][2], "269");
    for (int i = 0; i < CSqliteAccess::kMaxColumns; ++i) {
        EXPECT_EQ(m_acc->m_nColType[i], 42) << i;
        EXPECT_EQ(m_acc->m_strColName[i], "keep") << i;
    }
    // The next query clears all seventy columns.
    ASSERT_EQ(m_acc->QueryTable("SELECT c0 FROM wide"), 2);
    EXPECT_TRUE(m_acc->m_strCell[69][0].IsEmpty());
    EXPECT_TRUE(m_acc->m_strCell[69][2].IsEmpty());
}

TEST_F(SqliteAccessTest, LongResultIsCutOffAt34999Rows) {
    MakeTable("long", 2, 35002);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM long"), 34999);
    EXPECT_EQ(m_acc->m_nRowCount, 34999);
    EXPECT_EQ(m_acc->m_nColCount, 2);
    EXPECT_EQ(m_acc->m_strCell[0][34999], "3499900");
    EXPECT_EQ(m_acc->m_strCell[1][34999], "3499901");
    EXPECT_EQ(m_acc->m_strCell[1][0], "c1"); // column 0 did not run into column 1
    EXPECT_TRUE(m_acc->m_strCell[2][0].IsEmpty());

    // Clearing after a full table stays inside it as well.
    MakeTable("small", 1, 1);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM small"), 1);
    EXPECT_TRUE(m_acc->m_strCell[0][34999].IsEmpty());
    EXPECT_TRUE(m_acc->m_strCell[1][1].IsEmpty());
}

TEST_F(SqliteAccessTest, ColumnReadIsCutOffAtOneHundredColumns) {
    MakeTable("wide", 105, 1);
    CString path = m_acc->m_strDbPath;
    EXPECT_EQ(m_acc->ReadColumns("wide"), 100);
    EXPECT_EQ(m_acc->m_nColCount, 100);
    EXPECT_EQ(m_acc->m_strColName[99], "c99");
    EXPECT_EQ(m_acc->m_nColType[99], 1);
    EXPECT_EQ(m_acc->m_strDbPath, path);
}

// Resident pages among those that lie wholly inside the result table, and
// their number.
struct CellPages {
    size_t nResident;
    size_t nTotal;
};

CellPages ResidentCellPages(const CSqliteAccess& acc) {
    auto nPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto nBegin = reinterpret_cast<uintptr_t>(&acc.m_strCell[0][0]);
    uintptr_t nEnd = nBegin + sizeof acc.m_strCell;
    nBegin = (nBegin + nPage - 1) / nPage * nPage;
    nEnd = nEnd / nPage * nPage;
    size_t nTotal = (nEnd - nBegin) / nPage;
    std::vector<unsigned char> vec(nTotal);
    if (mincore(reinterpret_cast<void*>(nBegin), nEnd - nBegin, vec.data()) != 0)
        return {nTotal + 1, nTotal}; // cannot tell: fails the checks below
    size_t nResident = 0;
    for (unsigned char b : vec)
        nResident += b & 1;
    return {nResident, nTotal};
}

TEST_F(SqliteAccessTest, ResultTableCostsPagesOnlyForFilledCells) {
    CellPages fresh = ResidentCellPages(*m_acc);
    ASSERT_GT(fresh.nTotal, 4000u); // 19.6 MB of cells
    EXPECT_EQ(fresh.nResident, 0u);

    // Three columns of five rows: a page or two at the top of each column.
    MakeTable("small", 3, 5);
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM small"), 5);
    EXPECT_EQ(m_acc->m_strCell[2][5], "502");
    EXPECT_TRUE(m_acc->m_strCell[3][0].IsEmpty());
    EXPECT_LE(ResidentCellPages(*m_acc).nResident, 6u);

    // A column of 34,999 rows fills its own 280 kB, not the other columns.
    MakeTable("long", 1, 34999);
    ASSERT_EQ(m_acc->QueryTable("SELECT * FROM long"), 34999);
    EXPECT_EQ(m_acc->m_strCell[0][34999], "3499900");
    CellPages filled = ResidentCellPages(*m_acc);
    EXPECT_GE(filled.nResident, 60u);
    EXPECT_LE(filled.nResident, 80u);
}

} // namespace
