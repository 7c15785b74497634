/*
 * Tests the text export. FileNamePartOf turns a table name into part of a file name.
 * ExportFilePath joins a directory, that part and a 14-digit local timestamp, ending in ".txt".
 * ExportTableToText writes one table of the database that the shared theSqlite object points at,
 * as CRLF lines: a "Database Name=" line, the column names, then one line per row. The ExportTable
 * fixture repoints theSqlite at a fresh CP932 database in each test, because theSqlite is global
 * state. Several tests check that the export leaves theSqlite's result table as an earlier
 * QueryTable filled it.
 */
#include "db/textexport.h"
#include "db/sqliteaccess.h"
#include "platform/text/TextEncoding.h"

#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testdb;

namespace {

// One parameter: the table name given to FileNamePartOf, the part expected back, and name, which
// the generator lambda turns into the test's suffix.
struct NameCase {
    const char* name;
    std::string table;
    std::string part;
};

class FileNamePart : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNamePart, KeepsTheFileInTheDirectory) {
    // The cases show that '/', '\\', tab and 0x7f each become one '_', and so does every dot of a
    // name made only of dots. Dots beside other characters stay, so "../x" gives ".._x" and "a..b"
    // is unchanged. Multibyte characters and quotation marks pass through.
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

// The timestamp follows the name part with no separator, as YYYYMMDDhhmmss. For 2024-03-02
// 14:30:05 that is "20240302143005". An empty table name leaves the timestamp alone before ".txt".
TEST(ExportFilePath, NamesTheTableAndTheMoment) {
    const std::time_t t = LocalTime(2024, 3, 2, 14, 30, 5);
    EXPECT_STREQ(ExportFilePath("/start", "DATA1", t), "/start/DATA120240302143005.txt");
    EXPECT_STREQ(ExportFilePath("/start", "", LocalTime(2025, 12, 31, 9, 8, 7)),
                 "/start/20251231090807.txt");
    // Only the name part is rewritten; the directory "/start" is joined as given.
    EXPECT_STREQ(ExportFilePath("/start", "../up", t), "/start/.._up20240302143005.txt");
}

TEST(ExportFilePath, HasNoLengthLimit) {
    const std::string dir(300, 'd');
    const std::string table(200, 't');
    const CString path = ExportFilePath(("/" + dir).c_str(), table.c_str(), 0);
    // 1 + 300 + 1 + 200 + 14 + 4 = 520: the leading '/', the directory, the joining '/', the
    // table, the timestamp digits and ".txt". None of them is cut, and time 0 still gives 14
    // digits.
    EXPECT_EQ(path.GetLength(), 1 + 300 + 1 + 200 + 14 + 4);
}

class ExportTable : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty Path means the directory could not be made, so the test stops before it builds
        // files from an empty path.
        ASSERT_FALSE(m_dir.Path().empty());
        m_db = m_dir.File("t.db");
        // theSqlite is shared by every test, so each SetUp points it at this test's database
        // before anything queries it.
        theSqlite.m_strDbPath = m_db.c_str();
        // A CP932 database, whose file is the old format's bytes; a
        // database of ASCII texts alone would be read as UTF-8.
        theSqlite.SetEncoding(TextEncoding::kCp932);
    }
    // Export checks that the export reports success and returns the file's raw bytes, CR and LF
    // included, for exact comparison.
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
    // dbName is copied verbatim after "Database Name=", and the NULL in row 2 is written as an
    // empty field after the comma.
    EXPECT_EQ(Export("T", "/home/u/sample.db"),
              "Database Name=/home/u/sample.db\r\nID,N1\r\n1,a\r\n2,\r\n");
}

// The export reads the table once, straight into the file: the result
// table keeps what the last query left there.
TEST_F(ExportTable, LeavesTheResultTableAsItWas) {
    ASSERT_EQ(ExecSql(m_db, "create table T(ID int, N1 text);insert into T values(1,'a');"
                            "create table U(No int);insert into U values(5),(6),(7);"),
              "");
    // Loads U into the result table, so the checks after the export can show that T was never read
    // into it. Row 0 of m_strCell holds the column name "No" and row 3 holds the last value "7".
    ASSERT_EQ(theSqlite.QueryTable("select * from \"U\""), 3);
    EXPECT_EQ(Export("T", "x.db"), "Database Name=x.db\r\nID,N1\r\n1,a\r\n");
    EXPECT_EQ(theSqlite.m_nRowCount, 3);
    EXPECT_EQ(theSqlite.m_nColCount, 1);
    EXPECT_STREQ(theSqlite.m_strCell[0][0], "No");
    EXPECT_STREQ(theSqlite.m_strCell[0][3], "7");
}

// The file is in the database's encoding, its first line too: a CP932
// database gives CP932 bytes (a character CP932 lacks as '?'); a UTF-8 one
// gives UTF-8 after a byte-order mark, the name's characters as they are
// and a stray byte of a text as it is.
TEST(ExportTableEncoding, WritesTheDatabasesEncoding) {
    struct Case {
        const char* pszName;
        TextEncoding encoding;
        const char* pszScript;
        const char* pszTable;
        const char* pszDbName;
        std::string expected;
    };
    const Case cases[] = {
        {"CP932", TextEncoding::kCp932,
         "create table \"\x95\x5C\"(No int, \"\x96\xBC\" text);"
         "insert into \"\x95\x5C\" values(1, CAST(X'C3DEB0C0' AS TEXT));",
         "表", "café 表.db",
         "Database Name=caf? \x95\x5C.db\r\nNo,\x96\xBC\r\n1,\xC3\xDE\xB0\xC0\r\n"},
        {"UTF-8", TextEncoding::kUtf8,
         "create table 表(No int, 名 text);"
         "insert into 表 values(1, 'ﾃﾞｰﾀ 😀'), (2, CAST(X'61FF' AS TEXT));",
         "表", "café 😀.db",
         "\xEF\xBB\xBF"
         "Database Name=café 😀.db\r\nNo,名\r\n1,ﾃﾞｰﾀ 😀\r\n2,a\xFF\r\n"},
        {"UTF-8, ASCII alone", TextEncoding::kUtf8,
         "create table T(ID int, N1 char(10));"
         "insert into T values(1,'a');insert into T values(2,NULL);",
         "T", "/home/u/sample.db",
         "\xEF\xBB\xBF"
         "Database Name=/home/u/sample.db\r\nID,N1\r\n1,a\r\n2,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each case gets its own directory and database, so no case's encoding or tables carry
        // into the next.
        TestTempDir dir;
        const std::string strDb = dir.File("t.db");
        ASSERT_EQ(ExecSql(strDb, c.pszScript), "");
        theSqlite.m_strDbPath = strDb.c_str();
        // A UTF-8 file is told by its texts; the CP932 one is the old
        // format's, as the user chose it.
        theSqlite.ForgetEncoding();
        if (c.encoding == TextEncoding::kCp932)
            theSqlite.SetEncoding(TextEncoding::kCp932);
        ASSERT_EQ(theSqlite.Encoding(), c.encoding);
        const std::string out = dir.File("out.txt");
        ASSERT_TRUE(ExportTableToText(theSqlite, c.pszTable, c.pszDbName, out.c_str()));
        EXPECT_EQ(ReadFile(out), c.expected);
    }
}

TEST_F(ExportTable, TableWithoutRowsGivesTheFirstLineAlone) {
    ASSERT_EQ(ExecSql(m_db, "create table E(ID int, N1 text);"), "");
    EXPECT_EQ(Export("E", "x.db"), "Database Name=x.db\r\n");
    // A table that does not exist still gives success and just the first line, the same as a table
    // without rows.
    EXPECT_EQ(Export("NoSuchTable", "x.db"), "Database Name=x.db\r\n");
}

TEST_F(ExportTable, WritesPlainValuesAsHeld) {
    // CP932 bytes ("テーブル", "ソ" with its trail byte 0x5C), blanks, an
    // apostrophe, negative and exponent numbers, a blob.
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, V text, R real, B blob);"
                            "insert into T values(1, CAST(X'8365815B8375838B835C' AS TEXT), 1.5,"
                            " x'414243');"
                            "insert into T values(2, ' a b ', -0.25, NULL);"
                            "insert into T values(-3, 'x''y', 1e20, x'7e');"),
              "");
    // Text with blanks at either end is quoted, an apostrophe stays plain, 1e20 becomes "1.0e+20",
    // a blob is written as X'' with uppercase hex, and a NULL blob is an empty field.
    EXPECT_EQ(Export("T"), "Database Name=sample.db\r\nNo,V,R,B\r\n"
                           "1,\x83\x65\x81\x5B\x83\x75\x83\x8B\x83\x5C,1.5,X'414243'\r\n"
                           "2,\" a b \",-0.25,\r\n"
                           "-3,x'y,1.0e+20,X'7E'\r\n");
}

TEST_F(ExportTable, QuotesValuesThatHoldSeparators) {
    ASSERT_EQ(ExecSql(m_db, "create table \"a,b\"(\"x,y\" int, \"q\"\"\" text, n text, b blob);"
                            "insert into \"a,b\" values(1, 'a,b', 'say \"hi\"', x'0d');"
                            "insert into \"a,b\" values(2, 'two' || char(13,10) || 'lines',"
                            " ',\"' || char(13) || char(10), x'0a');"
                            "insert into \"a,b\" values(3, '', NULL, x'');"),
              "");
    // A name or value holding a comma, a quotation mark, CR or LF is wrapped in quotes with inner
    // quotes doubled. An empty text is written as "", which keeps it apart from NULL, which is
    // written as nothing.
    EXPECT_EQ(Export("a,b"), "Database Name=sample.db\r\n\"x,y\",\"q\"\"\",n,b\r\n"
                             "1,\"a,b\",\"say \"\"hi\"\"\",X'0D'\r\n"
                             "2,\"two\r\nlines\",\",\"\"\r\n\",X'0A'\r\n"
                             "3,\"\",,X''\r\n");
}

// Each value in the form that reads back as itself: texts that would read
// as a number or a BLOB are quoted, and so are texts with blanks at either
// end; BLOBs are hex, whatever bytes they hold, so the file stays text.
TEST_F(ExportTable, WritesEachKindInItsOwnForm) {
    ASSERT_EQ(ExecSql(m_db, "create table T(a, b, c);"
                            "insert into T values('1', '0012', '1e3');"
                            "insert into T values(' 7', 'X''31''', x'31');"
                            "insert into T values(x'000102FF', x'89504E47', '');"
                            "insert into T values(NULL, -0.5, 'a b');"
                            "insert into T values(-7, '-7', 'x''');"),
              "");
    // Texts such as '1', '0012', '1e3' and '-7' are quoted because unquoted they would read back
    // as numbers, and X'31' is quoted because it would read back as a blob. "x'" stays plain
    // because it is no complete blob form.
    EXPECT_EQ(Export("T"), "Database Name=sample.db\r\na,b,c\r\n"
                           "\"1\",\"0012\",\"1e3\"\r\n"
                           "\" 7\",\"X'31'\",X'31'\r\n"
                           "X'000102FF',X'89504E47',\"\"\r\n"
                           ",-0.5,a b\r\n"
                           "-7,\"-7\",x'\r\n");
}

struct RealCase {
    const char* name;
    std::string sql;
    std::string text;
};

// Reuses the ExportTable fixture and adds a RealCase parameter to it.
class ExportReal : public ExportTable, public ::testing::WithParamInterface<RealCase> {};

// SQLite's text of 15 digits where it reads back as the number, else the
// shortest text that does.
TEST_P(ExportReal, ReadsBackAsTheSameNumber) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, R real);insert into T values(1, " +
                                GetParam().sql + ");"),
              "");
    // In the cases, the whole number 3 gains ".0", 0.1 + 0.2 needs 17 digits to read back exactly,
    // and the infinities are written as 1e999 and -1e999.
    EXPECT_EQ(Export("T"), "Database Name=sample.db\r\nNo,R\r\n1," + GetParam().text + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Reals, ExportReal,
    ::testing::Values(RealCase{"Plain", "2.25", "2.25"}, RealCase{"Whole", "3", "3.0"},
                      RealCase{"Tenth", "0.1", "0.1"}, RealCase{"Negative", "-1.5", "-1.5"},
                      RealCase{"Big", "1e20", "1.0e+20"}, RealCase{"Small", "-2.5e-7", "-2.5e-07"},
                      RealCase{"FifteenDigits", "123456789.012345", "123456789.012345"},
                      RealCase{"SeventeenDigits", "0.1 + 0.2", "0.30000000000000004"},
                      RealCase{"SixteenDigits", "1.0 / 3", "0.3333333333333333"},
                      RealCase{"WholeBeyond15Digits", "12345678901234567.0", "12345678901234568.0"},
                      RealCase{"ExponentBeyond15Digits", "1.0000000000000002e300",
                               "1.0000000000000002e+300"},
                      RealCase{"Largest", "1.7976931348623157e308", "1.7976931348623157e+308"},
                      RealCase{"Infinity", "1e999", "1e999"},
                      RealCase{"MinusInfinity", "-1e999", "-1e999"}),
    [](const ::testing::TestParamInfo<RealCase>& tp) { return std::string(tp.param.name); });

TEST_F(ExportTable, FirstLineStaysOneLine) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int);insert into T values(1);"), "");
    EXPECT_EQ(Export("T", "/a,b/x\"y.db"), "Database Name=/a,b/x\"y.db\r\nNo\r\n1\r\n");
    EXPECT_EQ(Export("T", "/a\n5,b.db"), "\"Database Name=/a\n5,b.db\"\r\nNo\r\n1\r\n");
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
// could not hold them.
TEST_P(ExportTableSize, WritesEveryRowAndColumn) {
    const int nRows = GetParam().nRows;
    const int nCols = GetParam().nCols;
    // For nRows 3 and nCols 2 this builds the columns "No int, c1 text", the header "No,c1" and
    // the last row "3,v3_1". The select expression 'v' || i || '_1' produces the same values in
    // SQLite.
    std::string def = "No int", select = "i", header = "No", lastRow = std::to_string(nRows);
    for (int c = 1; c < nCols; ++c) {
        def += ", c" + std::to_string(c) + " text";
        select += ", 'v' || i || '_" + std::to_string(c) + "'";
        header += ",c" + std::to_string(c);
        lastRow += ",v" + std::to_string(nRows) + "_" + std::to_string(c);
    }
    // The recursive CTE counts i from 1 to nRows, and each i becomes one inserted row.
    ASSERT_EQ(ExecSql(m_db, "create table Big(" + def +
                                ");with recursive n(i) as (select 1 union all select i+1 from n "
                                "where i<" +
                                std::to_string(nRows) + ") insert into Big select " + select +
                                " from n;"),
              "");
    const std::string text = Export("Big");
    size_t nLines = 0;
    // Counts the CRLFs. No generated value contains one, so the count is nRows plus the first line
    // and the header line.
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++nLines;
    EXPECT_EQ(nLines, static_cast<size_t>(nRows) + 2);
    // The text up to the end of the second CRLF is exactly the first line and the header.
    EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2) + 2),
              "Database Name=sample.db\r\n" + header + "\r\n");
    lastRow += "\r\n";
    ASSERT_GE(text.size(), lastRow.size());
    EXPECT_EQ(text.substr(text.size() - lastRow.size()), lastRow);
}

// The cases sit below, at and beyond the result table's limits kCellRows and kCellCols, so the
// output must not be bounded by either.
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
    // Fills the result table with U, so that a failed export can be shown to leave it holding U.
    theSqlite.QueryTable("select * from \"U\"");
    const std::string path = m_dir.File("no/such/dir/out.txt");
    // The missing directories make the output file impossible to create. The export returns false,
    // creates no file, and the result table still has U's 2 rows, with "6" at row 2.
    EXPECT_FALSE(ExportTableToText(theSqlite, "T", "x", path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(theSqlite.m_nRowCount, 2);
    EXPECT_STREQ(theSqlite.m_strCell[0][2], "6");
}

TEST_F(ExportTable, ReplacesAnEarlierFile) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int);insert into T values(1);"), "");
    // The old file is longer than the new output, so any leftover 'z' would show that the file was
    // not replaced whole.
    WriteFile(m_dir.File("out.txt"), std::string(1000, 'z'));
    EXPECT_EQ(Export("T", "d"), "Database Name=d\r\nNo\r\n1\r\n");
}

} // namespace
