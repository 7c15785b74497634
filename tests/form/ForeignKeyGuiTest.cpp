// The database's own rules through the real form, on a file the sqlite3
// shell wrote: a row delete cascades as a foreign key declares; a change or
// delete that a foreign key refuses says so, with SQLite's reason, and
// changes nothing in the file.
#include "FormTestFixture.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const char kFamily[] =
    "CREATE TABLE parent(No INTEGER PRIMARY KEY, name TEXT);"
    "CREATE TABLE child(No INTEGER, parent_no INTEGER REFERENCES parent(No) ON DELETE CASCADE);"
    "CREATE TABLE pinned(No INTEGER, parent_no INTEGER REFERENCES parent(No));"
    "INSERT INTO parent VALUES (1, 'a'), (2, 'b'), (3, 'c');"
    "INSERT INTO child VALUES (1, 1), (2, 1), (3, 2);"
    "INSERT INTO pinned VALUES (1, 3);";

class ForeignKeys : public FormTestFixture {};

TEST_F(ForeignKeys, DeleteCascadesAndARefusalSaysWhyAndChangesNothing) {
    const std::string strDb = m_pDir->File("family.db");
    ASSERT_EQ(testdb::ShellSql(strDb, kFamily), "");
    StartIn("café");
    Choose(IDC_DB_CHANGE, strDb);

    // Parent 1 goes, and its two children with it.
    SelectTable("parent");
    ClickCell(1, 1);
    Press(IDC_ROW_DELETE);
    EXPECT_EQ(testdb::TableRows(strDb, "parent"), (Strings{"2|b", "3|c"}));
    EXPECT_EQ(testdb::TableRows(strDb, "child"), (Strings{"3|2"}));
    EXPECT_EQ(GridRows(), (Strings{"2|b", "3|c"}));

    // Parent 3 is held by pinned, whose key does not cascade.
    const std::string strBefore = ReadFile(strDb);
    ClickCell(2, 1);
    EXPECT_EQ(PressExpectingMessage(IDC_ROW_DELETE),
              "データベースに書き込めませんでした。\nFOREIGN KEY constraint failed");
    EXPECT_TRUE(ReadFile(strDb) == strBefore) << "the file changed";

    // A child may not be given a parent that is not there.
    SelectTable("child");
    ClickCell(1, 1);
    Type(IDC_ITEM4, "9");
    EXPECT_EQ(PressExpectingMessage(IDC_ROW_CHANGE),
              "データベースに書き込めませんでした。\nFOREIGN KEY constraint failed");
    EXPECT_TRUE(ReadFile(strDb) == strBefore) << "the file changed";
    EXPECT_EQ(GridRows(), (Strings{"3|2"}));
}

} // namespace
