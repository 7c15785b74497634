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
// one, fields joined by '|'; then the lines the record spans, "open" when
// a quoted field was still open at the end of the file, and "nul" when a
// line of it holds a zero byte.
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
                (record.bUnterminated ? " open" : "") + (record.bZeroByte ? " nul" : "");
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
        RecordCase{"ZeroBytesAreMarked",
                   "1,a\0b,c\n2,\"x\0\"\ny\"\n"s,
                   {"1|a\0b|c @1-1 nul"s, "2|q:x\0 @2-2 nul"s, "y\" @3-3"}},
        // CP932 "ソ" ends in 0x5C, "・" in 0x45; no trail byte is a comma or
        // a quotation mark.
        RecordCase{"TwoByteText", "1,\x83\x5C,\"\x81\x45,\"\n", {"1|\x83\x5C|q:\x81\x45, @1-1"}}),
    [](const ::testing::TestParamInfo<RecordCase>& tp) { return std::string(tp.param.name); });

// A record of many fields keeps as many as the reader is told, and says
// that there were more; a quoted line end in a field it passes over still
// joins the lines.
TEST(TextRecordsLimit, KeepsTheFirstFieldsOnly) {
    TestTempDir dir;
    const std::string path = dir.File("in.txt");
    WriteFile(path, "1,2,3,\"4\n4\",5\n6,7\n");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<std::string> records;
    {
        CTextRecordReader reader(f, 2);
        TextRecord record;
        while (reader.Read(record)) {
            std::string text;
            for (size_t i = 0; i < record.fields.size(); ++i)
                text += (i ? "|" : "") + std::string(record.Field(i));
            records.push_back(text + " @" + std::to_string(record.nFirstLine) + "-" +
                              std::to_string(record.nLastLine) +
                              (record.bMoreFields ? " more" : ""));
        }
    }
    std::fclose(f);
    EXPECT_EQ(records, (std::vector<std::string>{"1|2 @1-2 more", "6|7 @3-3"}));
}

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
            ImportTextFile(theSqlite.m_strDbPath, table, nCols, path.c_str(), m_report, strError);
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
            text += " " + std::to_string(range.nFirstLine) + "-" + std::to_string(range.nLastLine);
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

// A line of names in another encoding than the database's is the header
// as well: "品名,値" in UTF-8 with a mark, into a CP932 database.
TEST_F(ImportFile, HeaderInTheOtherEncodingIsSkipped) {
    ASSERT_EQ(ExecSql(m_db, "create table T(\"\x95\x69\x96\xBC\" text, \"\x92\x6C\" int);"
                            "insert into T values(CAST(X'955C' AS TEXT), 1);"),
              "");
    ASSERT_EQ(theSqlite.Encoding(), TextEncoding::kCp932);
    EXPECT_EQ(ImportText("T", "\xEF\xBB\xBF品名,値\r\n表,2\r\n"), TextImportResult::Done);
    EXPECT_EQ(TypedRows(m_db, "select * from T"), (std::vector<std::string>{"t:\x95\x5C|i:2"}));
    EXPECT_EQ(Skipped(), "0:");
}

TEST_F(ImportFile, HeadingLinesAreSkippedWhereTheyBelong) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);"), "");
    // Without the export's first line, a first line of the column names
    // (in any case) is the header; later, such a line is a row.
    EXPECT_EQ(ImportText("T", "no,V\r\n1,a\r\nNo,v\r\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"1", "a"}, {"No", "v"}}));
    EXPECT_EQ(Skipped(), "0:");
    // Other names on the first line make it a row.
    EXPECT_EQ(ImportText("T", "No,w\r\n1,a\r\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"No", "w"}, {"1", "a"}}));
    // "Database Name=" counts only as the file's first line.
    EXPECT_EQ(ImportText("T", "1,a\r\nDatabase Name=x\r\nNo,v\r\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"1", "a"}, {"Database Name=x", "<null>"}, {"No", "v"}}));
    // After it, the next line is the header whatever it holds.
    EXPECT_EQ(ImportText("T", "Database Name=x\r\nA,B,C\r\n2,b\r\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"2", "b"}}));
    EXPECT_EQ(Skipped(), "0:");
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
        text += "0,zero,extra\n";
    return text + "5,five\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportCases,
    ::testing::Values(
        // Every line is a row, whatever its first field; 7 has more fields
        // than T has columns.
        ImportCase{"EveryLineIsARow",
                   "create table T(No int, v text);insert into T values(1,'old');",
                   "Database Name=x\r\nNo,v\r\n0,zero\r\n-4,neg\r\nab,word\r\n12\r\n,3,x\r\n"
                   "5,five\r\n",
                   {"i:0|t:zero", "i:-4|t:neg", "t:ab|t:word", "i:12|n", "i:5|t:five"},
                   "1: 7-7"},
        // The form of each field says its value; the column's affinity
        // does the rest, as for any insert: " 12 " and "8" become numbers
        // of n and No, 7 a text of a. 7 has more fields than columns.
        ImportCase{"ValueForms",
                   "create table T(No int, n real, a text);insert into T values(1,2.5,'x');",
                   "1,3,p\r\n2, 12 ,q\r\n3,x,r\r\n4,1e3\r\n5,,7\r\n6,-1,-8\r\n7,8,a,b\r\n"
                   "\"8\",\"-2.5e-3\",\"\"\r\n",
                   {"i:1|r:3|t:p", "i:2|r:12|t:q", "i:3|t:x|t:r", "i:4|r:1000|n", "i:5|n|t:7",
                    "i:6|r:-1|t:-8", "i:8|r:-0.0025000000000000001|t:"},
                   "1: 7-7"},
        // In columns without a type every form keeps its kind.
        ImportCase{"UntypedColumnsKeepEveryKind",
                   "create table T(a, b, c);",
                   "1,\"1\",0012\r\n\"0012\",1e3,\"1e3\"\r\n-0.5,\" 7\",\"X'31'\"\r\n"
                   "X'31',x'00ff',X''\r\n,\"\",\r\n9223372036854775808,1e999,-1e999\r\n"
                   "X'3,X'4G',+5\r\n",
                   {"i:1|t:1|i:12", "t:0012|r:1000|t:1e3", "r:-0.5|t: 7|t:X'31'", "b:31|b:00FF|b:",
                    "n|t:|n", "r:9.2233720368547758e+18|r:inf|r:-inf", "t:X'3|t:X'4G'|i:5"},
                   "0:"},
        ImportCase{"TextsInNumberColumnsStayTexts",
                   "create table T(No int, n int);insert into T values(1, 10);",
                   "1,abc\n2,20\n3,\n4,\"\"\n",
                   {"i:1|t:abc", "i:2|i:20", "i:3|n", "i:4|t:"},
                   "0:"},
        ImportCase{"BlobsInAnyColumn",
                   "create table T(No int, b blob, t text);insert into T values(1, x'41', 'x');",
                   "1,X'4142',x'00ff'\n2,X'',\"X'41'\"\n3,,\n",
                   {"i:1|b:4142|b:00FF", "i:2|b:|t:X'41'", "i:3|n|n"},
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
        // In an export file, an empty line is a row of one NULL.
        ImportCase{"EmptyLinesOfAnExportFileAreRows",
                   "create table T(v);",
                   "Database Name=x\r\nv\r\n1\r\n\r\n2\r\n",
                   {"i:1", "n", "i:2"},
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
        // The second 4 is a duplicate; 6 has no v.
        ImportCase{"FailingInsertSkipsItsLineOnly",
                   "create table T(No int unique, v text not null);insert into T values(1,'old');",
                   "1,a\n2x,b\n4,c\n4,dup\n5,e\n6\n",
                   {"i:1|t:a", "t:2x|t:b", "i:4|t:c", "i:5|t:e"},
                   "2: 4-4 6-6"},
        // A STRICT table refuses what its types cannot hold.
        ImportCase{"StrictTableRefusesOtherKinds",
                   "create table T(No integer, v text) strict;",
                   "1,a\n2x,b\n3,X'41'\n4,5\n\"5\",\"\"\n",
                   {"i:1|t:a", "i:4|t:5", "i:5|t:"},
                   "2: 2-2 3-3"}),
    [](const ::testing::TestParamInfo<ImportCase>& tp) { return std::string(tp.param.name); });

// Each skipped line is listed with why: SQLite's reason when the table
// refused it.
TEST_F(ImportFile, SkippedLinesTellWhy) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No integer unique, v text not null) strict;"), "");
    EXPECT_EQ(ImportText("T", "1,a\n1,b\n2\n3,c,d\nx,y\n4,\"a\0b\"\n5,\"open\n"s),
              TextImportResult::Done);
    std::vector<std::string> reasons;
    for (const SkippedRecord& skip : m_report.skipped)
        reasons.push_back(std::to_string(skip.nFirstLine) + "-" + std::to_string(skip.nLastLine) +
                          " " + std::string(skip.strReason));
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "2-2 UNIQUE constraint failed: T.No",
                           "3-3 NOT NULL constraint failed: T.v",
                           u8"4-4 テーブルの列より多くの値があります",
                           "5-5 cannot store TEXT value in INTEGER column T.No",
                           u8"6-6 NUL 文字（0x00）があります",
                       }));
    EXPECT_EQ(Skipped(), "6: 2-2 3-3 4-4 5-5 6-6");
    EXPECT_EQ(Table(), (Rows{{"1", "a"}}));
}

TEST_F(ImportFile, FileWithoutRowsLeavesTheTable) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    EXPECT_EQ(ImportText("T", "nothing,here,x\n"), TextImportResult::NothingImported);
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
    EXPECT_EQ(ImportTextFile(m_db.c_str(), "T", nCols, m_in.c_str(), m_report, strError),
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

// A byte that is no character of the file's encoding stops the import,
// naming its line and the byte; the table is as it was. The encoding is
// that of most lines.
struct StrayCase {
    const char* name;
    std::string firstText; // T's first row's text: its bytes decide the database's encoding
    std::string bytes;
    TextEncoding file;
    int nLine;
    unsigned char byte;
};

class ImportStrayBytes : public ImportFile, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(ImportStrayBytes, StopTheImport) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1, CAST(X'" +
                                GetParam().firstText + "' AS TEXT));"),
              "");
    const std::vector<std::string> before = TypedRows(m_db, "select * from T");
    EXPECT_EQ(ImportText("T", GetParam().bytes), TextImportResult::Unreadable);
    EXPECT_EQ(m_report.fileEncoding, GetParam().file);
    EXPECT_EQ(m_report.nUnreadableLine, GetParam().nLine);
    EXPECT_EQ(m_report.unreadableByte, GetParam().byte);
    EXPECT_EQ(TypedRows(m_db, "select * from T"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportStrayBytes,
    ::testing::Values(
        StrayCase{"Utf8WithMark", kUtf8Table, kMark + std::string("1,a\r\n2,\"x\ny\xFF\"\r\n"),
                  TextEncoding::kUtf8, 3, 0xFF},
        // Three lines of UTF-8 and one of CP932 ("あ"): the file is UTF-8.
        StrayCase{"MostlyUtf8", kCpTable, "1,日本\r\n2,本日\r\n3,\x82\xA0\r\n4,表\r\n",
                  TextEncoding::kUtf8, 3, 0x82},
        StrayCase{"Cp932IntoCp932", kCpTable, "1,\x95\x5C\r\n2,\x83\x5C\r\n3,ab\x81\r\n",
                  TextEncoding::kCp932, 3, 0x81},
        StrayCase{"Cp932IntoUtf8", kUtf8Table, "1,\x95\x5C\r\n2,\x83\x5C\x81 x\r\n",
                  TextEncoding::kCp932, 2, 0x81},
        StrayCase{"AsciiButOneByteIntoUtf8", kUtf8Table, "1,a\r\n2,b\xFF\r\n", TextEncoding::kUtf8,
                  2, 0xFF}),
    [](const ::testing::TestParamInfo<StrayCase>& tp) { return std::string(tp.param.name); });

// Files that other tools write read in, with or without a line of column
// names and a byte-order mark.
struct OtherToolCase {
    const char* name;
    std::string command; // writes the file named by the shell variable F
};

class ImportOtherTools : public ImportFile, public ::testing::WithParamInterface<OtherToolCase> {};

TEST_P(ImportOtherTools, FilesComeInRowForRow) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, name text, price real, memo);"
                            "insert into T values(9, 'old', 0, 'x');"),
              "");
    const std::string script = "F=" + ShellQuoted(m_in) + "; " + GetParam().command;
    ASSERT_EQ(std::system(script.c_str()), 0) << script;
    EXPECT_EQ(Import("T", m_in), TextImportResult::Done);
    EXPECT_EQ(TypedRows(m_db, "select * from T"),
              (std::vector<std::string>{"i:1|t:a,b|r:1.5|t:say \"hi\"", "i:2|t:日本|r:-0.25|n",
                                        "i:-3|t:x y|r:1.0000000000000001e-05|t:n/a"}));
    EXPECT_EQ(Skipped(), "0:");
}

// The rows above, written by Python's csv module.
const char kPythonRows[] = "import csv, sys\n"
                           "rows = [(1, \"a,b\", 1.5, 'say \"hi\"'), (2, '日本', -0.25, None), "
                           "(-3, 'x y', 1e-05, 'n/a')]\n";

INSTANTIATE_TEST_SUITE_P(
    Tools, ImportOtherTools,
    ::testing::Values(
        OtherToolCase{"PythonCsvWithHeaderAndMark",
                      std::string("python3 - \"$F\" <<'PY'\n") + kPythonRows +
                          "with open(sys.argv[1], 'w', newline='', encoding='utf-8-sig') as f:\n"
                          "    w = csv.writer(f)\n"
                          "    w.writerow(['No', 'name', 'price', 'memo'])\n"
                          "    w.writerows(rows)\nPY\n"},
        OtherToolCase{"PythonCsvWithoutHeader",
                      std::string("python3 - \"$F\" <<'PY'\n") + kPythonRows +
                          "with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:\n"
                          "    csv.writer(f).writerows(rows)\nPY\n"},
        OtherToolCase{
            "SqliteShellCsv",
            "sqlite3 -batch :memory: \"CREATE TABLE R(No int, name text, price real, memo);"
            "INSERT INTO R VALUES(1, 'a,b', 1.5, 'say \\\"hi\\\"'), (2, '日本', -0.25, NULL),"
            " (-3, 'x y', 1e-05, 'n/a');\" '.headers on' '.mode csv' \".once $F\" 'SELECT * FROM "
            "R'"}),
    [](const ::testing::TestParamInfo<OtherToolCase>& tp) { return std::string(tp.param.name); });

} // namespace
