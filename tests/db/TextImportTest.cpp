#include "db/textimport.h"
#include "db/sqliteaccess.h"
#include "db/textexport.h"
#include "platform/text/TextEncoding.h"

#include "SqliteFaults.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

using namespace testdb;
using namespace std::string_literals;

namespace {

// The records of a file, as the reader gives them.
std::vector<TextRecord> ReadRecords(const std::string& bytes) {
    TestTempDir dir;
    const std::string path = dir.File("in.txt");
    WriteFile(path, bytes);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<TextRecord> records;
    {
        CTextRecordReader reader(f);
        TextRecord record;
        while (reader.Read(record))
            records.push_back(record);
        EXPECT_FALSE(reader.Failed());
    }
    std::fclose(f);
    return records;
}

// The records of a file: each field as its bytes, "q:" before a quoted
// one, fields joined by '|'; then the lines the record spans, and "open"
// when a quoted field was still open at the end of the file.
std::vector<std::string> Records(const std::string& bytes) {
    std::vector<std::string> out;
    for (const TextRecord& record : ReadRecords(bytes)) {
        std::string text;
        for (size_t i = 0; i < record.fields.size(); ++i) {
            const TextField& field = record.fields[i];
            text += (i ? "|" : "") + std::string(field.bQuoted ? "q:" : "") +
                    std::string(record.Field(i), static_cast<size_t>(field.nLength));
        }
        text += " @" + std::to_string(record.nFirstLine) + "-" + std::to_string(record.nLastLine) +
                (record.bUnterminated ? " open" : "");
        out.push_back(text);
    }
    return out;
}

struct RecordCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
};

class TextRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(TextRecords, SplitFieldsAsTheCommonCsvRuleSays) {
    EXPECT_EQ(Records(GetParam().bytes), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRecords,
    ::testing::Values(
        RecordCase{"Plain", "1,a,b\r\n2,c,d\n", {"1|a|b @1-1", "2|c|d @2-2"}},
        RecordCase{"EmptyFields", "1,,x,\r\n", {"1||x| @1-1"}},
        RecordCase{"QuotedComma", "1,\"a,b\",c\r\n", {"1|q:a,b|c @1-1"}},
        RecordCase{
            "DoubledQuotes", "1,\"say \"\"hi\"\"\",\"\"\"\"\r\n", {"1|q:say \"hi\"|q:\" @1-1"}},
        RecordCase{"QuotedEmpty", "1,\"\",\"\"\r\n", {"1|q:|q: @1-1"}},
        // Line ends inside quotes are kept as they were written.
        RecordCase{"CrLfInside",
                   "1,\"two\r\nlines\",x\r\n2,y\r\n",
                   {"1|q:two\r\nlines|x @1-2", "2|y @3-3"}},
        RecordCase{"LfInside", "1,\"a\n\nb\"\n", {"1|q:a\n\nb @1-3"}},
        RecordCase{"LoneCrInside", "1,\"a\rb\",\"c\r\"\r\n", {"1|q:a\rb|q:c\r @1-1"}},
        RecordCase{"AllTogether", "1,\",\"\"\r\n\r\",2\n", {"1|q:,\"\r\n\r|2 @1-2"}},
        // A quotation mark inside an unquoted field is a character.
        RecordCase{"QuoteInsideUnquoted", "1,a\"b,say \"hi\"\n", {"1|a\"b|say \"hi\" @1-1"}},
        RecordCase{"TextAfterClosingQuote", "1,\"ab\"cd,e\n", {"1|q:abcd|e @1-1"}},
        RecordCase{"EmptyLine", "1,a\r\n\r\n2,b", {"1|a @1-1", " @2-2", "2|b @3-3"}},
        RecordCase{"OpenAtTheEnd", "1,a\n2,\"b\n3,c\n", {"1|a @1-1", "2|q:b\n3,c @2-3 open"}},
        RecordCase{"OpenInALastLineWithoutEnd", "2,\"b", {"2|q:b @1-1 open"}},
        RecordCase{
            "LineEndsAtAZeroByte", "1,a\0b,c\n2,\"x\0\"\ny\"\n"s, {"1|a @1-1", "2|q:x\ny @2-3"}},
        // CP932 "ソ" ends in 0x5C, "・" in 0x45; no trail byte is a comma or
        // a quotation mark.
        RecordCase{"TwoByteText", "1,\x83\x5C,\"\x81\x45,\"\n", {"1|\x83\x5C|q:\x81\x45, @1-1"}}),
    [](const ::testing::TestParamInfo<RecordCase>& tp) { return std::string(tp.param.name); });

struct AcceptCase {
    std::string line;
    bool bAccepted;
};

class ImportLineRule : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(ImportLineRule, AcceptsRecordsThatBeginWithAPositiveNumber) {
    const std::vector<TextRecord> records = ReadRecords(GetParam().line);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(IsRowRecord(records[0]), GetParam().bAccepted);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ImportLineRule,
    ::testing::Values(AcceptCase{"1,a", true}, AcceptCase{"12ab,c", true}, AcceptCase{" 3,x", true},
                      AcceptCase{"+4,x", true}, AcceptCase{"17", true}, AcceptCase{"\"5\",x", true},
                      AcceptCase{"0,a", false}, AcceptCase{"-1,a", false},
                      AcceptCase{"ab,c", false}, AcceptCase{",1,2", false},
                      AcceptCase{"\"\",1", false}, AcceptCase{"1,\"open", false},
                      AcceptCase{"Database Name=x.db", false}, AcceptCase{"No,name", false}));

class ImportFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        m_db = m_dir.File("t.db");
        m_in = m_dir.File("in.txt");
        theSqlite.m_strDbPath = m_db.c_str();
    }
    // Imports the file into the table with the columns that ReadColumns
    // reports for it, as the command does.
    TextImportResult Import(const char* table, const std::string& path) {
        const int nCols = theSqlite.ReadColumns(table);
        CString strError;
        TextImportResult result =
            ImportTextFile(theSqlite.m_strDbPath, table, nCols, theSqlite.m_nColType, path.c_str(),
                           m_report, strError);
        m_error = strError.GetString();
        return result;
    }
    TextImportResult ImportText(const char* table, const std::string& bytes) {
        WriteFile(m_in, bytes);
        return Import(table, m_in);
    }
    Rows Table(const char* sql = "select * from T") { return QueryRows(m_db, sql); }
    // The skipped lines of the last import as "count: first-last ...".
    std::string Skipped() const {
        std::string text = std::to_string(m_report.nLinesSkipped) + ":";
        for (const auto& range : m_report.skipped)
            text += " " + std::to_string(range.first) + "-" + std::to_string(range.second);
        return text;
    }

    TestTempDir m_dir;
    std::string m_db;
    std::string m_in;
    std::string m_error;
    TextImportReport m_report;
};

TEST_F(ImportFile, ExportFileComesBackRowForRow) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, name text, price real, memo char(10));"
                            "insert into T values(1,'apple',1.5,'red');"
                            "insert into T values(2,'\x83\x8A\x83\x93\x83\x53',2.25,'');"
                            "insert into T values(3,'pear',3,'x y');"),
              "");
    const std::vector<std::string> before = TypedRows(m_db, "select * from T");
    const std::string out = m_dir.File("export.txt");
    ASSERT_TRUE(ExportTableToText(theSqlite, "T", "t.db", out.c_str()));
    ASSERT_EQ(ExecSql(m_db, "delete from T where No=2; insert into T values(9,'gone',0,'');"), "");
    EXPECT_EQ(Import("T", out), TextImportResult::Done);
    EXPECT_EQ(TypedRows(m_db, "select * from T"), before);
    // The export's first line and its column names are not counted.
    EXPECT_EQ(m_report.nRowsWritten, 3);
    EXPECT_EQ(Skipped(), "0:");
}

TEST_F(ImportFile, ColumnNamesAreSkippedOnlyAfterTheFirstLine) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);"), "");
    // Without the export's first line, a line of names is an ordinary
    // line that is no row.
    EXPECT_EQ(ImportText("T", "No,v\r\n1,a\r\n"), TextImportResult::Done);
    EXPECT_EQ(Skipped(), "1: 1-1");
    // "Database Name=" counts only as the file's first line.
    EXPECT_EQ(ImportText("T", "1,a\r\nDatabase Name=x\r\nNo,v\r\n"), TextImportResult::Done);
    EXPECT_EQ(Skipped(), "2: 2-2 3-3");
}

// A file imported into a table: the rows stored, with their storage
// classes, and the lines skipped.
struct ImportCase {
    const char* name;
    std::string create; // table T and its rows before the import
    std::string bytes;
    std::vector<std::string> rows; // TypedRows of T
    std::string skipped;           // as ImportFile::Skipped gives it
};

class ImportCases : public ImportFile, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportCases, StoresTheRowsAndCountsTheSkippedLines) {
    ASSERT_EQ(ExecSql(m_db, GetParam().create), "");
    EXPECT_EQ(ImportText("T", GetParam().bytes), TextImportResult::Done);
    EXPECT_EQ(TypedRows(m_db, "select * from T"), GetParam().rows);
    EXPECT_EQ(m_report.nRowsWritten, static_cast<int>(GetParam().rows.size()));
    EXPECT_EQ(Skipped(), GetParam().skipped);
}

std::string LongLines() {
    return "1," + std::string(5000, 'L') + "\r\n2,after\r\n";
}

std::string TenSkipped() {
    std::string text = "1,\"two\nlines\",x\n";
    for (int i = 0; i < 8; ++i)
        text += "0,zero\n";
    return text + "5,five\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportCases,
    ::testing::Values(
        // 3 to 5 and 7 are no rows; "12" is a row of fewer fields.
        ImportCase{"RecordsThatAreNoRows",
                   "create table T(No int, v text);insert into T values(1,'old');",
                   "Database Name=x\r\nNo,v\r\n0,zero\r\n-4,neg\r\nab,word\r\n12\r\n,3,x\r\n"
                   "5,five\r\n",
                   {"i:12|n", "i:5|t:five"},
                   "4: 3-3 4-4 5-5 7-7"},
        // 3: "x" is no number; 4: fewer fields; 5: an empty field is NULL;
        // 6: a negative number is a value; 7: more fields; 8: quoted.
        ImportCase{"ValueForms",
                   "create table T(No int, n real, a text);insert into T values(1,2.5,'x');",
                   "1,3,p\r\n2, 12 ,q\r\n3,x,r\r\n4,1e3\r\n5,,7\r\n6,-1,-8\r\n7,8,a,b\r\n"
                   "\"8\",\"-2.5e-3\",\"\"\r\n",
                   {"i:1|r:3|t:p", "i:2|r:12|t:q", "i:4|r:1000|n", "i:5|n|t:7", "i:6|r:-1|t:-8",
                    "i:8|r:-0.0025000000000000001|t:"},
                   "2: 3-3 7-7"},
        ImportCase{"EmptyTextIsNoNumber",
                   "create table T(No int, n int);insert into T values(1, 10);",
                   "1,abc\n2,20\n3,\n4,\"\"\n",
                   {"i:2|i:20", "i:3|n"},
                   "2: 1-1 4-4"},
        ImportCase{"BlobColumnKeepsBlobs",
                   "create table T(No int, b blob, t text);insert into T values(1, x'41', 'x');",
                   "1,AB,AB\n2,\"\",\"\"\n3,,\n",
                   {"i:1|b:4142|t:AB", "i:2|b:|t:", "i:3|n|n"},
                   "0:"},
        // Lines of more than one field are skipped.
        ImportCase{"OneColumnTakesTheFirstField",
                   "create table T(v int);insert into T values(9);",
                   "1\n2,x\n3\n",
                   {"i:1", "i:3"},
                   "1: 2-2"},
        ImportCase{"LongLinesAndTheLinesAfterThem",
                   "create table T(No int, v text);",
                   LongLines(),
                   {"i:1|t:" + std::string(5000, 'L'), "i:2|t:after"},
                   "0:"},
        ImportCase{"EmptyLinesArePassedOver",
                   "create table T(No int, v text);",
                   "\r\n1,a\r\n\r\n\n2,b\r\n\r\n",
                   {"i:1|t:a", "i:2|t:b"},
                   "0:"},
        ImportCase{"RecordOpenAtTheEnd",
                   "create table T(No int, v text);",
                   "1,a\r\n2,\"b\r\n3,c\r\n4,d\r\n",
                   {"i:1|t:a"},
                   "3: 2-4"},
        ImportCase{"FirstSkippedLinesListed",
                   "create table T(No int, v text);",
                   TenSkipped(),
                   {"i:5|t:five"},
                   "10: 1-2 3-3 4-4 5-5 6-6"},
        // "2x" is no number for No; the second 4 is a duplicate; 6 has no v.
        ImportCase{"FailingInsertSkipsItsLineOnly",
                   "create table T(No int unique, v text not null);insert into T values(1,'old');",
                   "1,a\n2x,b\n4,c\n4,dup\n5,e\n6\n",
                   {"i:1|t:a", "i:4|t:c", "i:5|t:e"},
                   "3: 2-2 4-4 6-6"}),
    [](const ::testing::TestParamInfo<ImportCase>& tp) { return std::string(tp.param.name); });

TEST_F(ImportFile, FileWithoutRowsLeavesTheTable) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    EXPECT_EQ(ImportText("T", "nothing here\n"), TextImportResult::NothingImported);
    EXPECT_EQ(Table(), (Rows{{"1", "old"}}));
    EXPECT_EQ(Skipped(), "1: 1-1");
    // An export of a table without rows: its first line alone.
    EXPECT_EQ(ImportText("T", "Database Name=t.db\r\n"), TextImportResult::NothingImported);
    EXPECT_EQ(Table(), (Rows{{"1", "old"}}));
    EXPECT_EQ(Skipped(), "0:");
    // Rows that all fail.
    ASSERT_EQ(ExecSql(m_db, "create table U(No int check (No > 5), v text);"
                            "insert into U values(6,'old');"),
              "");
    EXPECT_EQ(ImportText("U", "1,a\n2,b\n"), TextImportResult::NothingImported);
    EXPECT_EQ(Table("select * from U"), (Rows{{"6", "old"}}));
    EXPECT_EQ(Skipped(), "2: 1-1 2-2");
}

TEST_F(ImportFile, FileThatCannotBeReadLeavesTheTable) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    // Missing file: not opened at all.
    EXPECT_EQ(Import("T", m_dir.File("missing.txt")), TextImportResult::FileNotOpened);
    EXPECT_EQ(Table(), (Rows{{"1", "old"}}));
    // A directory opens but cannot be read.
    EXPECT_EQ(Import("T", m_dir.Path()), TextImportResult::Failed);
    EXPECT_FALSE(m_error.empty());
    EXPECT_EQ(Table(), (Rows{{"1", "old"}}));
}

// The disk fills up at the second line: SQLite undoes that line only and
// keeps the transaction open; the import rolls back the lines before it and
// the deletion of the old rows itself.
TEST_F(ImportFile, FailureInTheMiddleKeepsTheOldRows) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);"
                            "insert into T values(1,'old');insert into T values(2,'old2');"),
              "");
    SqliteFaults faults;
    faults.strOnOpen = "create temp trigger full before insert on main.T when NEW.No = 8 "
                       "begin select tf_fail('database or disk is full', 13); end";
    const ScopedSqliteFaults armed(faults);
    EXPECT_EQ(ImportText("T", "7,a\n8,b\n9,c\n"), TextImportResult::NotWritten);
    EXPECT_EQ(m_error, "database or disk is full");
    EXPECT_EQ(Table(), (Rows{{"1", "old"}, {"2", "old2"}}));
}

TEST_F(ImportFile, LockedDatabaseKeepsTheOldRows) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    WriteFile(m_in, "5,new\n");
    const int nCols = theSqlite.ReadColumns("T");
    sqlite3* other = nullptr;
    sqlite3_open(m_db.c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
    CString strError;
    // The lock is held past the wait: the database could not be written.
    EXPECT_EQ(ImportTextFile(m_db.c_str(), "T", nCols, theSqlite.m_nColType, m_in.c_str(), m_report,
                             strError),
              TextImportResult::NotWritten);
    EXPECT_STREQ(strError, "database is locked");
    sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Table(), (Rows{{"1", "old"}}));
}

TEST_F(ImportFile, NoSuchTableChangesNothing) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    EXPECT_EQ(ImportText("Nope", "1,a\n"), TextImportResult::NothingImported);
    EXPECT_EQ(Table(), (Rows{{"1", "old"}}));
    EXPECT_EQ(QueryRows(m_db, "select name from sqlite_master"), (Rows{{"T"}}));
}

// A table that the import's INSERT cannot be written for: no line could
// be stored, so the import fails and the old rows stay.
struct UnpreparedCase {
    const char* name;
    std::string create;
};

class ImportWithoutInsert : public ImportFile,
                            public ::testing::WithParamInterface<UnpreparedCase> {};

TEST_P(ImportWithoutInsert, FailsAndKeepsTheOldRows) {
    ASSERT_EQ(ShellSql(m_db, GetParam().create + "; insert into T (No) values (1);"), "");
    const std::vector<std::string> before = TypedRows(m_db, "select rowid, * from T");
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(ImportText("T", "2,a,b\n3,c,d\n"), TextImportResult::Failed);
    EXPECT_FALSE(m_error.empty());
    EXPECT_EQ(TypedRows(m_db, "select rowid, * from T"), before);
}

std::string WideTable() {
    std::string sql = "create table T(No int";
    for (int i = 1; i <= 100; ++i)
        sql += ", c" + std::to_string(i);
    return sql + ")";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ImportWithoutInsert,
    ::testing::Values(UnpreparedCase{"MoreColumnsThanTheProgramReads", WideTable()},
                      UnpreparedCase{"GeneratedColumn",
                                     "create table T(No int, v text, w as (No * 2))"}),
    [](const ::testing::TestParamInfo<UnpreparedCase>& tp) { return std::string(tp.param.name); });

struct NameCase {
    const char* name;
    std::string table;
};

class ImportTableName : public ImportFile, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ImportTableName, QuotesTheName) {
    const std::string& table = GetParam().table;
    const std::string quoted = QuoteName(table);
    ASSERT_EQ(ExecSql(m_db, "create table " + quoted + "(No int, v text);insert into " + quoted +
                                " values(1,'old');create table T(No int);"),
              "");
    EXPECT_EQ(ImportText(table.c_str(), "3,new\n"), TextImportResult::Done);
    EXPECT_EQ(QueryRows(m_db, "select * from " + quoted), (Rows{{"3", "new"}}));
    EXPECT_EQ(QueryRows(m_db, "select count(*) from sqlite_master"), (Rows{{"2"}}));
}

INSTANTIATE_TEST_SUITE_P(Names, ImportTableName,
                         ::testing::Values(NameCase{"Slash", "a/b"}, NameCase{"DotDot", ".."},
                                           NameCase{"Quotes", "x\"; drop table T; --"}),
                         [](const ::testing::TestParamInfo<NameCase>& tp) {
                             return std::string(tp.param.name);
                         });

// A file in either encoding, read into a database in either: the texts
// are stored in the database's encoding.
struct EncodingCase {
    const char* name;
    std::string firstText; // T's first row's text: its bytes decide the database's encoding
    TextEncoding db;
    std::string bytes;
    std::vector<std::string> rows; // TypedRows of T
};

class ImportEncodings : public ImportFile, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(ImportEncodings, StoresTheDatabasesEncoding) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1, CAST(X'" +
                                GetParam().firstText + "' AS TEXT));"),
              "");
    ASSERT_EQ(theSqlite.Encoding(), GetParam().db);
    EXPECT_EQ(ImportText("T", GetParam().bytes), TextImportResult::Done);
    EXPECT_EQ(TypedRows(m_db, "select * from T"), GetParam().rows);
}

// "ﾃﾞｰﾀ表" and "ソ,ｱ" in each encoding.
const std::string kUtf8Data = "ﾃﾞｰﾀ表";
const std::string kUtf8So = "ソ,ｱ";
const std::string kCpData = "\xC3\xDE\xB0\xC0\x95\x5C";
const std::string kCpSo = "\x83\x5C,\xB1";
const char kCpTable[] = "955C";     // 表 in CP932
const char kUtf8Table[] = "E8A1A8"; // 表 in UTF-8

// The two lines of a file in one encoding, and the rows they give.
std::string TwoLines(const std::string& strData, const std::string& strSo) {
    return "1," + strData + "\r\n2,\"" + strSo + "\"\r\n";
}
std::vector<std::string> TwoRows(const std::string& strData, const std::string& strSo) {
    return {"i:1|t:" + strData, "i:2|t:" + strSo};
}
const char kMark[] = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Files, ImportEncodings,
    ::testing::Values(
        EncodingCase{"Utf8WithMarkIntoCp932", kCpTable, TextEncoding::kCp932,
                     kMark + TwoLines(kUtf8Data, kUtf8So), TwoRows(kCpData, kCpSo)},
        EncodingCase{"Utf8IntoCp932", kCpTable, TextEncoding::kCp932, TwoLines(kUtf8Data, kUtf8So),
                     TwoRows(kCpData, kCpSo)},
        EncodingCase{"Cp932IntoCp932", kCpTable, TextEncoding::kCp932, TwoLines(kCpData, kCpSo),
                     TwoRows(kCpData, kCpSo)},
        EncodingCase{"Cp932IntoUtf8", kUtf8Table, TextEncoding::kUtf8, TwoLines(kCpData, kCpSo),
                     TwoRows(kUtf8Data, kUtf8So)},
        // The mark is no part of the first line's first field.
        EncodingCase{"Utf8WithMarkIntoUtf8", kUtf8Table, TextEncoding::kUtf8,
                     kMark + TwoLines(kUtf8Data, kUtf8So), TwoRows(kUtf8Data, kUtf8So)},
        // A byte that is no character stays that byte.
        EncodingCase{"Utf8WithABadByteIntoUtf8",
                     kUtf8Table,
                     TextEncoding::kUtf8,
                     kMark + std::string("1,a\xFF\r\n"),
                     {"i:1|t:a\xFF"}},
        EncodingCase{"AsciiIntoCp932", kCpTable, TextEncoding::kCp932, "1,abc\r\n", {"i:1|t:abc"}}),
    [](const ::testing::TestParamInfo<EncodingCase>& tp) { return std::string(tp.param.name); });

// A character that a CP932 database cannot hold stops the import, naming
// its line; the table is as it was.
TEST_F(ImportFile, CharacterThatTheDatabaseCannotHoldStopsTheImport) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text, w text);"
                            "insert into T values(1, CAST(X'955C' AS TEXT), 'old');"),
              "");
    ASSERT_EQ(theSqlite.Encoding(), TextEncoding::kCp932);
    const std::vector<std::string> before = TypedRows(m_db, "select * from T");
    EXPECT_EQ(ImportText("T", "1,表,ok\r\n2,\"two\r\nlines\",\"a\nb\r\ncafé\"\r\n3,c,d\r\n"),
              TextImportResult::Unwritable);
    EXPECT_EQ(m_report.nUnwritableLine, 5);
    EXPECT_EQ(std::string(m_report.strUnwritable), "é");
    EXPECT_EQ(TypedRows(m_db, "select * from T"), before);
    EXPECT_EQ(ImportText("T", kMark + std::string("1,😀\r\n")), TextImportResult::Unwritable);
    EXPECT_EQ(m_report.nUnwritableLine, 1);
    EXPECT_EQ(std::string(m_report.strUnwritable), "😀");
    EXPECT_EQ(TypedRows(m_db, "select * from T"), before);
}

} // namespace
