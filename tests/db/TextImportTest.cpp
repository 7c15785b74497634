#include "db/textimport.h"
#include "db/sqliteaccess.h"
#include "db/textexport.h"

#include "SqliteFaults.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

using namespace testdb;

namespace {

struct AcceptCase {
    std::string line;
    bool bAccepted;
};

class ImportLineRule : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(ImportLineRule, AcceptsLinesThatBeginWithAPositiveNumber) {
    const std::string& line = GetParam().line;
    EXPECT_EQ(IsImportLine(line.c_str(), static_cast<int>(line.size())), GetParam().bAccepted);
}

INSTANTIATE_TEST_SUITE_P(Lines, ImportLineRule,
                         ::testing::Values(AcceptCase{"1,a", true}, AcceptCase{"12ab,c", true},
                                           AcceptCase{" 3,x", true}, AcceptCase{"+4,x", true},
                                           AcceptCase{"0,a", false}, AcceptCase{"-1,a", false},
                                           AcceptCase{"ab,c", false}, AcceptCase{"17", false},
                                           AcceptCase{",1,2", false}, AcceptCase{"", false},
                                           AcceptCase{"Database Name=x.db", false},
                                           AcceptCase{"No,name", false}));

struct SplitCase {
    const char* name;
    std::string line;
    int nCols;
    bool bKept;
    std::vector<std::string> values;
};

class ImportLineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ImportLineSplit, GivesOneValuePerColumn) {
    const SplitCase& c = GetParam();
    std::vector<TextSpan> spans;
    ASSERT_EQ(SplitImportLine(c.line.c_str(), static_cast<int>(c.line.size()), c.nCols, spans),
              c.bKept);
    if (!c.bKept)
        return;
    std::vector<std::string> values;
    for (const TextSpan& s : spans)
        values.push_back(
            c.line.substr(static_cast<size_t>(s.nStart), static_cast<size_t>(s.nLength)));
    EXPECT_EQ(values, c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportLineSplit,
    ::testing::Values(
        SplitCase{"ExactFields", "1,a,b", 3, true, {"1", "a", "b"}},
        SplitCase{"LastFieldEmpty", "1,a,", 3, true, {"1", "a", ""}},
        SplitCase{"FewerFields", "1,a", 4, true, {"1", "a", "a", "a"}},
        SplitCase{"MoreFields", "1,a,b,c", 2, true, {"1", "b,c"}},
        SplitCase{"MoreFieldsThree", "1,a,b,c,d", 3, true, {"1", "a", "c,d"}},
        SplitCase{"EmptyField", "1,,x,y", 4, true, {"1", ",x,y", ",x,y", ",x,y"}},
        SplitCase{"NegativeField", "1,-5,x", 3, false, {}},
        SplitCase{"NegativeFieldOfTheLastColumn", "1,a,-2,z", 3, false, {}},
        SplitCase{"NegativeLastFieldWithoutComma", "1,a,-2", 3, true, {"1", "a", "-2"}},
        SplitCase{"NegativeBeyondTheColumns", "1,a,b,-3,z", 3, true, {"1", "a", "-3,z"}},
        SplitCase{"OneColumn", "1,abc,x", 1, true, {"abc,x"}},
        SplitCase{"TwoByteText", "1,\x83\x65\x81\x5B,2", 3, true, {"1", "\x83\x65\x81\x5B", "2"}}),
    [](const ::testing::TestParamInfo<SplitCase>& tp) { return std::string(tp.param.name); });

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
        TextImportResult result = ImportTextFile(theSqlite.m_strDbPath, table, nCols,
                                                 theSqlite.m_nColType, path.c_str(), strError);
        m_error = strError.GetString();
        return result;
    }
    TextImportResult ImportText(const char* table, const std::string& bytes) {
        WriteFile(m_in, bytes);
        return Import(table, m_in);
    }
    Rows Table(const char* sql = "select * from T") { return QueryRows(m_db, sql); }

    TestTempDir m_dir;
    std::string m_db;
    std::string m_in;
    std::string m_error;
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
}

TEST_F(ImportFile, SkipsLinesThatAreNotRows) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    EXPECT_EQ(ImportText("T", "Database Name=x\r\nNo,v\r\n0,zero\r\n-4,neg\r\nab,word\r\n"
                              "12\r\n,3,x\r\n5,five\r\n"),
              TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"5", "five"}}));
}

TEST_F(ImportFile, StoresTheSplitValuesInTheirValueForms) {
    ASSERT_EQ(
        ExecSql(m_db, "create table T(No int, n real, a text);insert into T values(1,2.5,'x');"),
        "");
    // 3: "x" is no number; 4: fewer fields; 5: an empty field gives ",7",
    // no number; 6: a negative field drops the line; 7: more fields.
    EXPECT_EQ(
        ImportText("T", "1,3,p\r\n2, 12 ,q\r\n3,x,r\r\n4,1e3\r\n5,,7\r\n6,-1,8\r\n7,8,a,b\r\n"),
        TextImportResult::Done);
    EXPECT_EQ(Table("select No, typeof(No), n, typeof(n), a from T"),
              (Rows{{"1", "integer", "3.0", "real", "p"},
                    {"2", "integer", "12.0", "real", "q"},
                    {"4", "integer", "1000.0", "real", "1e3"},
                    {"7", "integer", "8.0", "real", "b"}}));
}

TEST_F(ImportFile, OneColumnTableTakesTheTextAfterTheFirstComma) {
    ASSERT_EQ(ExecSql(m_db, "create table T(v text);insert into T values('old');"), "");
    EXPECT_EQ(ImportText("T", "1,abc,def\n2,x\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"abc,def"}, {"x"}}));
}

TEST_F(ImportFile, ReadsLongLinesWholeAndTheLinesAfterThem) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    const std::string sLong(5000, 'L');
    EXPECT_EQ(ImportText("T", "1," + sLong + "\r\n2,after\r\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"1", sLong}, {"2", "after"}}));
}

TEST_F(ImportFile, EmptyLineEndsTheImport) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);"), "");
    EXPECT_EQ(ImportText("T", "1,a\r\n\r\n2,b\r\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"1", "a"}}));
}

TEST_F(ImportFile, FileWithoutRowsEmptiesTheTable) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    EXPECT_EQ(ImportText("T", "nothing here\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), Rows{});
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

TEST_F(ImportFile, FailingInsertSkipsItsLineOnly) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int unique, v text not null);"
                            "insert into T values(1,'old');"),
              "");
    // "2x" is no number for No; the second 4 is a duplicate; the others
    // are stored.
    EXPECT_EQ(ImportText("T", "1,a\n2x,b\n4,c\n4,dup\n5,e\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"1", "a"}, {"4", "c"}, {"5", "e"}}));
}

TEST_F(ImportFile, NumberColumnRefusesText) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, n int);insert into T values(1, 10);"), "");
    EXPECT_EQ(ImportText("T", "1,abc\n2,20\n3,\n"), TextImportResult::Done);
    EXPECT_EQ(Table(), (Rows{{"2", "20"}}));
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
    EXPECT_EQ(ImportText("T", "7,a\n8,b\n9,c\n"), TextImportResult::Failed);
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
    EXPECT_EQ(
        ImportTextFile(m_db.c_str(), "T", nCols, theSqlite.m_nColType, m_in.c_str(), strError),
        TextImportResult::NotWritten);
    EXPECT_STREQ(strError, "database is locked");
    sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Table(), (Rows{{"1", "old"}}));
}

TEST_F(ImportFile, NoSuchTableChangesNothing) {
    ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"), "");
    EXPECT_EQ(ImportText("Nope", "1,a\n"), TextImportResult::Done);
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

} // namespace
