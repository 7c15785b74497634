#include "db/textexport.h"
#include "db/sqliteaccess.h"

#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testdb;

namespace {

struct NameCase {
    const char* name;
    std::string table;
    std::string part;
};

class FileNamePart : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNamePart, KeepsTheFileInTheDirectory) {
    EXPECT_EQ(std::string(FileNamePartOf(GetParam().table.c_str()).GetString()), GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNamePart,
    ::testing::Values(NameCase{"Plain", "DATA1", "DATA1"}, NameCase{"Empty", "", ""},
                      NameCase{"Slash", "a/b", "a_b"}, NameCase{"UpAndOut", "../x", ".._x"},
                      NameCase{"Backslash", "a\\b", "a_b"}, NameCase{"Dot", ".", "_"},
                      NameCase{"DotDot", "..", "__"}, NameCase{"DotsInside", "a..b", "a..b"},
                      NameCase{"ControlBytes", "a\tb\x7f", "a_b_"},
                      NameCase{"QuotesKept", "\"q\"", "\"q\""},
                      NameCase{"Japanese", "ソ表/ﾃﾞｰﾀ\\", "ソ表_ﾃﾞｰﾀ_"}),
    [](const ::testing::TestParamInfo<NameCase>& tp) { return std::string(tp.param.name); });

TEST(ExportFilePath, NamesTheTableAndTheMoment) {
    const std::time_t t = LocalTime(2024, 3, 2, 14, 30, 5);
    EXPECT_STREQ(ExportFilePath("/start", "DATA1", t), "/start/DATA120240302143005.txt");
    EXPECT_STREQ(ExportFilePath("/start", "", LocalTime(2025, 12, 31, 9, 8, 7)),
                 "/start/20251231090807.txt");
    EXPECT_STREQ(ExportFilePath("/start", "../up", t), "/start/.._up20240302143005.txt");
}

TEST(ExportFilePath, HasNoLengthLimit) {
    const std::string dir(300, 'd');
    const std::string table(200, 't');
    const CString path = ExportFilePath(("/" + dir).c_str(), table.c_str(), 0);
    EXPECT_EQ(path.GetLength(), 1 + 300 + 1 + 200 + 14 + 4);
}

class ExportTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        m_db = m_dir.File("t.db");
        theSqlite.m_strDbPath = m_db.c_str();
    }
    std::string Export(const char* table, const char* dbName = "sample.db") {
        const std::string out = m_dir.File("out.txt");
        EXPECT_TRUE(ExportTableToText(theSqlite, table, dbName, out.c_str()));
        return ReadFile(out);
    }

    TestTempDir m_dir;
    std::string m_db;
};

TEST_F(ExportTable, WritesTheExampleTable) {
    ASSERT_EQ(ExecSql(m_db, "create table T(ID int, N1 char(10));"
                            "insert into T values(1,'a');insert into T values(2,NULL);"),
              "");
    EXPECT_EQ(Export("T", "/home/u/sample.db"),
              "Database Name=/home/u/sample.db\r\nID,N1\r\n1,a\r\n2,\r\n");
    // The result table is left as a query of the table leaves it.
    EXPECT_EQ(theSqlite.m_nRowCount, 2);
    EXPECT_EQ(theSqlite.m_nColCount, 2);
    EXPECT_STREQ(theSqlite.m_strCell[1][0], "N1");
    EXPECT_STREQ(theSqlite.m_strCell[1][1], "a");
    EXPECT_STREQ(theSqlite.m_strCell[1][2], "");
}

// The file is in the database's encoding, its first line too: a CP932
// database gives CP932 bytes (a character CP932 lacks as '?'), a UTF-8 one
// UTF-8.
TEST_F(ExportTable, WritesTheDatabasesEncoding) {
    ASSERT_EQ(ExecSql(m_db, "create table \"\x95\x5C\"(No int, \"\x96\xBC\" text);"
                            "insert into \"\x95\x5C\" values(1, CAST(X'C3DEB0C0' AS TEXT));"),
              "");
    EXPECT_EQ(Export("表", "café 表.db"),
              "Database Name=caf? \x95\x5C.db\r\nNo,\x96\xBC\r\n1,\xC3\xDE\xB0\xC0\r\n");
}

TEST(ExportTableUtf8, WritesTheDatabasesEncoding) {
    TestTempDir dir;
    const std::string strDb = dir.File("u.db");
    ASSERT_EQ(ExecSql(strDb, "create table 表(No int, 名 text);"
                             "insert into 表 values(1, 'ﾃﾞｰﾀ 😀'), (2, CAST(X'61FF' AS TEXT));"),
              "");
    theSqlite.m_strDbPath = strDb.c_str();
    const std::string out = dir.File("out.txt");
    ASSERT_TRUE(ExportTableToText(theSqlite, "表", "café 😀.db", out.c_str()));
    EXPECT_EQ(ReadFile(out), "Database Name=café 😀.db\r\nNo,名\r\n1,ﾃﾞｰﾀ 😀\r\n2,a\xFF\r\n");
}

TEST_F(ExportTable, TableWithoutRowsGivesTheFirstLineAlone) {
    ASSERT_EQ(ExecSql(m_db, "create table E(ID int, N1 text);"), "");
    EXPECT_EQ(Export("E", "x.db"), "Database Name=x.db\r\n");
    EXPECT_EQ(Export("NoSuchTable", "x.db"), "Database Name=x.db\r\n");
}

TEST_F(ExportTable, WritesBytesAsHeldWithoutQuoting) {
    // CP932 bytes ("テーブル"), a comma, a quotation mark and a real number.
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, V text, R real);"
                            "insert into T values(1, CAST(X'8365815B8375838B' AS TEXT), 1.5);"
                            "insert into T values(2, 'a,\"b\"', -0.25);"),
              "");
    EXPECT_EQ(Export("T"),
              "Database Name=sample.db\r\nNo,V,R\r\n1,\x83\x65\x81\x5B\x83\x75\x83\x8B,"
              "1.5\r\n2,a,\"b\",-0.25\r\n");
}

TEST_F(ExportTable, QuotesTheTableName) {
    ASSERT_EQ(
        ExecSql(m_db, "create table \"a\"\"b/..\"(No int);insert into \"a\"\"b/..\" values(7);"),
        "");
    EXPECT_EQ(Export("a\"b/.."), "Database Name=sample.db\r\nNo\r\n7\r\n");
}

struct SizeCase {
    const char* name;
    int nRows;
    int nCols;
};

class ExportTableSize : public ExportTable, public ::testing::WithParamInterface<SizeCase> {};

// Every row and every column is written, also where the result table
// cannot hold them; the result table keeps what it can.
TEST_P(ExportTableSize, WritesEveryRowAndColumn) {
    const int nRows = GetParam().nRows;
    const int nCols = GetParam().nCols;
    std::string def = "No int", select = "i", header = "No", lastRow = std::to_string(nRows);
    for (int c = 1; c < nCols; ++c) {
        def += ", c" + std::to_string(c) + " text";
        select += ", 'v' || i || '_" + std::to_string(c) + "'";
        header += ",c" + std::to_string(c);
        lastRow += ",v" + std::to_string(nRows) + "_" + std::to_string(c);
    }
    ASSERT_EQ(ExecSql(m_db, "create table Big(" + def +
                                ");with recursive n(i) as (select 1 union all select i+1 from n "
                                "where i<" +
                                std::to_string(nRows) + ") insert into Big select " + select +
                                " from n;"),
              "");
    const std::string text = Export("Big");
    size_t nLines = 0;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++nLines;
    EXPECT_EQ(nLines, static_cast<size_t>(nRows) + 2);
    EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2) + 2),
              "Database Name=sample.db\r\n" + header + "\r\n");
    lastRow += "\r\n";
    ASSERT_GE(text.size(), lastRow.size());
    EXPECT_EQ(text.substr(text.size() - lastRow.size()), lastRow);
    EXPECT_EQ(theSqlite.m_nRowCount, std::min(nRows, CSqliteAccess::kCellRows - 1));
    EXPECT_EQ(theSqlite.m_nColCount, std::min(nCols, CSqliteAccess::kCellCols));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ExportTableSize,
    ::testing::Values(SizeCase{"Small", 3, 2},
                      SizeCase{"ResultTableFull", CSqliteAccess::kCellRows - 1, 2},
                      SizeCase{"MoreRows", CSqliteAccess::kCellRows + 1000, 2},
                      SizeCase{"AllColumnsFit", 3, CSqliteAccess::kCellCols},
                      SizeCase{"MoreColumns", 3, CSqliteAccess::kCellCols + 5}),
    [](const ::testing::TestParamInfo<SizeCase>& tp) { return std::string(tp.param.name); });

TEST_F(ExportTable, FileThatCannotBeCreatedChangesNothing) {
    ASSERT_EQ(ExecSql(m_db,
                      "create table T(No int);insert into T values(1);"
                      "create table U(No int);insert into U values(5);insert into U values(6);"),
              "");
    theSqlite.QueryTable("select * from \"U\"");
    const std::string path = m_dir.File("no/such/dir/out.txt");
    EXPECT_FALSE(ExportTableToText(theSqlite, "T", "x", path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(theSqlite.m_nRowCount, 2);
    EXPECT_STREQ(theSqlite.m_strCell[0][2], "6");
}

TEST_F(ExportTable, ReplacesAnEarlierFile) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int);insert into T values(1);"), "");
    WriteFile(m_dir.File("out.txt"), std::string(1000, 'z'));
    EXPECT_EQ(Export("T", "d"), "Database Name=d\r\nNo\r\n1\r\n");
}

} // namespace
