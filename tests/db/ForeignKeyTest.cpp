// The database's own rules on every connection the program opens, on a
// file the sqlite3 shell wrote: a delete cascades as a foreign key
// declares and a change that breaks one is refused; the commands that
// replace a table's rows or rebuild it leave the tables that refer to it
// alone, and are refused when the result would break a key.
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "db/sqliteaccess.h"
#include "db/tablerebuild.h"
#include "db/textimport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const char kFamily[] =
    "CREATE TABLE parent(No INTEGER PRIMARY KEY, name TEXT);"
    "CREATE TABLE child(No INTEGER, parent_no INTEGER REFERENCES parent(No) ON DELETE CASCADE);"
    "INSERT INTO parent VALUES (1, 'a'), (2, 'b');"
    "INSERT INTO child VALUES (1, 1), (2, 1), (3, 2);";

class ForeignKeys : public ::testing::Test {
protected:
    void SetUp() override {
        m_strDb = m_dir.File("family.db");
        ASSERT_EQ(testdb::ShellSql(m_strDb, kFamily), "");
        theSqlite.m_strDbPath = m_strDb.c_str();
    }
    TextImportResult Import(const std::string& strBytes, CString& strError) {
        const std::string strFile = m_dir.File("in.txt");
        WriteFile(strFile, strBytes);
        const int nCols = theSqlite.ReadColumns("parent");
        TextImportReport report;
        return ImportTextFile(theSqlite.m_strDbPath, "parent", nCols, strFile.c_str(), report,
                              strError);
    }
    Strings Rows(const char* pszTable) { return testdb::TableRows(m_strDb, pszTable); }

    TestTempDir m_dir;
    std::string m_strDb;
};

TEST_F(ForeignKeys, DeleteCascadesAndABrokenKeyIsRefused) {
    EXPECT_EQ(theSqlite.ExecSql("DELETE FROM parent WHERE No = 1"), "");
    EXPECT_EQ(Rows("parent"), Strings{"2|b"});
    EXPECT_EQ(Rows("child"), Strings{"3|2"});
    EXPECT_EQ(theSqlite.ExecSql("UPDATE child SET parent_no = 9"), "FOREIGN KEY constraint failed");
    EXPECT_EQ(theSqlite.ExecSql("INSERT INTO child VALUES (4, 7)"),
              "FOREIGN KEY constraint failed");
    EXPECT_EQ(Rows("child"), Strings{"3|2"});
}

// The import replaces the parent's rows: the children stay when their
// parents come back, and the import is refused, the file unchanged, when
// they would not.
TEST_F(ForeignKeys, ImportKeepsTheChildrenAndIsRefusedWhenItWouldOrphanThem) {
    CString strError;
    EXPECT_EQ(Import("1,A\r\n2,B\r\n", strError), TextImportResult::Done) << strError.GetString();
    EXPECT_EQ(Rows("parent"), (Strings{"1|A", "2|B"}));
    EXPECT_EQ(Rows("child"), (Strings{"1|1", "2|1", "3|2"}));

    const std::string strBefore = ReadFile(m_strDb);
    EXPECT_EQ(Import("1,x\r\n", strError), TextImportResult::Failed);
    EXPECT_STREQ(strError, "FOREIGN KEY constraint failed");
    EXPECT_TRUE(ReadFile(m_strDb) == strBefore) << "the file changed";
}

} // namespace
