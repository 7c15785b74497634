#include "db/tablerebuild.h"

#include "RebuildFields.h"
#include "TestTempDir.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

struct CreateCase {
    const char* table;
    std::vector<RebuildField> fields;
    const char* expected;
};

TEST(BuildCreateStatement, QuotesNamesAndSeparatesDefinitions) {
    const CreateCase cases[] = {
        {"Sample",
         {Kept("ID", "int"), Kept("Buf1", "TEXT"), Added("Price", "char")},
         "CREATE TABLE \"Sample\" (\"ID\" int, \"Buf1\" TEXT, \"Price\" char)"},
        {"my table",
         {Kept("a\"b", "varchar(20)")},
         "CREATE TABLE \"my table\" (\"a\"\"b\" varchar(20))"},
        {"t\"); DROP TABLE x; --",
         {Kept("x", "FLOAT"), Kept("y", "BLOB")},
         "CREATE TABLE \"t\"\"); DROP TABLE x; --\" (\"x\" FLOAT, \"y\" BLOB)"},
        {"t", {}, "CREATE TABLE \"t\" ()"},
    };
    for (const CreateCase& c : cases)
        EXPECT_EQ(std::string(BuildCreateStatement(c.table, c.fields).GetString()), c.expected);
}

TEST(ColumnAffinity, FollowsSqlitesRulesOnTheTypeText) {
    struct Case {
        const char* type;
        char affinity;
    };
    const Case cases[] = {
        {"int", 'i'},
        {"BIGINT", 'i'},
        {"FLOATING POINT", 'i'}, // "INT" comes first
        {"char", 't'},
        {"varchar(20)", 't'},
        {"CLOB", 't'},
        {"TEXT", 't'},
        {"BLOB", 'b'},
        {"", 'b'},
        {"  ", 'b'},
        {"real", 'r'},
        {"FLOAT", 'r'},
        {"DOUBLE PRECISION", 'r'},
        {"NUMERIC(10, 2)", 'n'},
        {"STRING", 'n'},
        {"DATE", 'n'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnAffinity(c.type), c.affinity) << c.type;
}

// A database file in a temporary directory, with a connection of the test's
// own to prepare and inspect it.
class TableRebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        m_strPath = CString((m_dir.Path() + "/rebuild.db").c_str());
        m_db = OpenDatabase(m_strPath).release();
        ASSERT_NE(m_db, nullptr);
    }
    void TearDown() override { sqlite3_close(m_db); }

    void Exec(const char* sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }

    // Every row of a query, each value as typeof:text, rows separated by |.
    std::string Dump(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return "<error>";
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const char* kinds[] = {"", "i", "r", "t", "b", "n"};
                out += kinds[sqlite3_column_type(stmt, c)];
                out += ":";
                if (const unsigned char* t = sqlite3_column_text(stmt, c))
                    out += reinterpret_cast<const char*>(t);
                out += c + 1 < sqlite3_column_count(stmt) ? "," : "";
            }
            out += "|";
        }
        sqlite3_finalize(stmt);
        return out;
    }

    std::string Schema() { return Dump("SELECT type, name, tbl_name, sql FROM sqlite_master"); }

    // Three fields and three rows of mixed values.
    void MakeItems() {
        Exec("CREATE TABLE items (id int, name char(255), price FLOAT);"
             "INSERT INTO items VALUES (1, 'pen', 1.5), (2, 'it''s', NULL), (3, NULL, 7.25)");
    }

    TestTempDir m_dir;
    CString m_strPath;
    sqlite3* m_db = nullptr;
};

TEST_F(TableRebuildTest, AddKeepsEveryRowAndStartsNewFieldNull) {
    MakeItems();
    std::string before = Dump("SELECT * FROM items");
    ASSERT_TRUE(RebuildTable(m_strPath, "items", true, 3,
                             {Kept("id", "int"), Kept("name", "TEXT"), Kept("price", "FLOAT"),
                              Added("Price2", "char")}));
    EXPECT_EQ(Dump("SELECT id, name, price FROM items"), before);
    EXPECT_EQ(Dump("SELECT count(*) FROM items WHERE Price2 IS NULL"), "i:3|");
    EXPECT_EQ(Dump("SELECT sql FROM sqlite_master WHERE name = 'items'"),
              "t:CREATE TABLE \"items\" (\"id\" int, \"name\" TEXT, \"price\" FLOAT, \"Price2\" "
              "char)|");
    EXPECT_EQ(Dump("SELECT count(*) FROM sqlite_master"), "i:1|");
}

TEST_F(TableRebuildTest, ChangedFieldTakesItsValuesToTheNewName) {
    MakeItems();
    ASSERT_TRUE(
        RebuildTable(m_strPath, "items", true, 3,
                     {Kept("id", "int"), Changed("Memo", "TEXT", "name"), Kept("price", "FLOAT")}));
    EXPECT_EQ(Dump("SELECT id, Memo, price FROM items"),
              "i:1,t:pen,r:1.5|i:2,t:it's,n:|i:3,n:,r:7.25|");
}

TEST_F(TableRebuildTest, DeletedFieldLeavesTheOthersWithTheirRows) {
    MakeItems();
    ASSERT_TRUE(
        RebuildTable(m_strPath, "items", true, 3, {Kept("id", "int"), Kept("name", "TEXT")}));
    EXPECT_EQ(Dump("SELECT * FROM items"), "i:1,t:pen|i:2,t:it's|i:3,n:|");
}

TEST_F(TableRebuildTest, RefusedDefinitionLeavesSchemaAndRowsAsTheyWere) {
    MakeItems();
    Exec("CREATE INDEX items_name ON items(name)");
    const std::vector<std::vector<RebuildField>> refused = {
        {Kept("id", "int"), Changed("id", "TEXT", "name"), Kept("price", "FLOAT")},
        {},
        {Kept("id", "int"), Kept("name", "TEXT"), Kept("price", "FLOAT"), Added("x", "char(")},
        {Kept("id", "int"), Kept("nosuch", "TEXT")},
        {Kept("id", "int"), Kept("name", "TEXT"), Kept("price", "FLOAT"), Added("ID", "char")},
    };
    std::string schema = Schema();
    std::string rows = Dump("SELECT * FROM items");
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_FALSE(RebuildTable(m_strPath, "items", true, 3, refused[i])) << i;
        EXPECT_EQ(Schema(), schema) << i;
        EXPECT_EQ(Dump("SELECT * FROM items"), rows) << i;
    }
}

TEST_F(TableRebuildTest, RefusedWhenTheTableHasFieldsTheCallerDidNotCount) {
    MakeItems();
    std::string schema = Schema();
    EXPECT_FALSE(
        RebuildTable(m_strPath, "items", true, 2, {Kept("id", "int"), Kept("name", "TEXT")}));
    EXPECT_EQ(Schema(), schema);
}

TEST_F(TableRebuildTest, CreateOnlyWhenThereIsNoOldTable) {
    EXPECT_TRUE(RebuildTable(m_strPath, "fresh", false, 0, {Added("Price", "char")}));
    EXPECT_EQ(Dump("SELECT sql FROM sqlite_master"), "t:CREATE TABLE \"fresh\" (\"Price\" char)|");
    // A name that differs only in case is the same table for SQLite.
    EXPECT_FALSE(RebuildTable(m_strPath, "FRESH", false, 0, {Added("x", "char")}));
    EXPECT_EQ(Dump("SELECT count(*) FROM sqlite_master"), "i:1|");
}

TEST_F(TableRebuildTest, ChildRowsSurviveRebuildOfTheirParentWithEnforcementOn) {
    // The parent key is unique through an index of its own, which the
    // rebuild makes again: the child's key still finds its parent rows.
    Exec("CREATE TABLE parent (id int, name TEXT);"
         "CREATE UNIQUE INDEX parent_id ON parent(id);"
         "CREATE TABLE child (pid int REFERENCES parent(id) ON DELETE CASCADE, v TEXT);"
         "INSERT INTO parent VALUES (1, 'a'), (2, 'b');"
         "INSERT INTO child VALUES (1, 'x'), (2, 'y'), (2, 'z');"
         "PRAGMA foreign_keys = ON");
    ASSERT_EQ(Dump("PRAGMA foreign_keys"), "i:1|");
    ASSERT_TRUE(RebuildTable(m_db, "parent", true, 2,
                             {Kept("id", "int"), Kept("name", "TEXT"), Added("extra", "char")}));
    EXPECT_EQ(Dump("SELECT * FROM child"), "i:1,t:x|i:2,t:y|i:2,t:z|");
    EXPECT_EQ(Dump("SELECT id, name FROM parent"), "i:1,t:a|i:2,t:b|");
    // The child still refers to the table by its name, and enforcement is
    // back as it was.
    EXPECT_EQ(Dump("SELECT sql FROM sqlite_master WHERE name = 'child'"),
              "t:CREATE TABLE child (pid int REFERENCES parent(id) ON DELETE CASCADE, v TEXT)|");
    EXPECT_EQ(Dump("PRAGMA foreign_key_check"), "");
    EXPECT_EQ(Dump("PRAGMA foreign_keys"), "i:1|");
    EXPECT_EQ(Dump("PRAGMA legacy_alter_table"), "i:0|");
}

TEST_F(TableRebuildTest, HostileNamesStayNames) {
    Exec("CREATE TABLE other (a int); INSERT INTO other VALUES (5);"
         "CREATE TABLE \"we\"\"ird; t\" (a int); INSERT INTO \"we\"\"ird; t\" VALUES (1)");
    const char* hostile = "x\" TEXT); DROP TABLE other; --";
    ASSERT_TRUE(
        RebuildTable(m_strPath, "we\"ird; t", true, 1, {Kept("a", "int"), Added(hostile, "char")}));
    EXPECT_EQ(Dump("SELECT * FROM other"), "i:5|");
    EXPECT_EQ(Dump("SELECT name FROM pragma_table_info('we\"ird; t') ORDER BY cid"),
              std::string("t:a|t:") + hostile + "|");
    EXPECT_EQ(Dump("SELECT * FROM \"we\"\"ird; t\""), "i:1,n:|");
}

TEST_F(TableRebuildTest, TemporaryNameInUseIsSteppedOver) {
    Exec("CREATE TABLE tf_rebuild_1 (q int); INSERT INTO tf_rebuild_1 VALUES (9);"
         "CREATE TABLE t (a int); INSERT INTO t VALUES (1)");
    ASSERT_TRUE(RebuildTable(m_strPath, "t", true, 1, {Kept("a", "int"), Added("b", "char")}));
    EXPECT_EQ(Dump("SELECT * FROM tf_rebuild_1"), "i:9|");
    EXPECT_EQ(Dump("SELECT * FROM t"), "i:1,n:|");
}

TEST_F(TableRebuildTest, AddedTypeIsWrittenAsTyped) {
    MakeItems();
    const char* types[] = {"varchar(20)", "varchar(20) ", " NUMERIC ( 10 , 2 )", "char"};
    for (const char* type : types) {
        SCOPED_TRACE(type);
        Exec("DROP TABLE items");
        MakeItems();
        ASSERT_TRUE(RebuildTable(
            m_strPath, "items", true, 3,
            {Kept("id", "int"), Kept("name", "TEXT"), Kept("price", "FLOAT"), Added("x", type)}));
        EXPECT_EQ(Dump("SELECT sql FROM sqlite_master WHERE name = 'items'"),
                  std::string("t:CREATE TABLE \"items\" (\"id\" int, \"name\" TEXT, \"price\" "
                              "FLOAT, \"x\" ") +
                      type + ")|");
        EXPECT_EQ(Dump("SELECT * FROM items"),
                  "i:1,t:pen,r:1.5,n:|i:2,t:it's,n:,n:|i:3,n:,r:7.25,n:|");
    }
}

TEST_F(TableRebuildTest, ConnectionSettingsComeBack) {
    MakeItems();
    const char* settings[] = {"foreign_keys", "legacy_alter_table", "secure_delete", "cache_size"};
    Exec("PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON; PRAGMA cache_size = -1234");
    std::vector<std::string> before;
    for (const char* name : settings)
        before.push_back(Dump((std::string("PRAGMA ") + name).c_str()));
    // One rebuild that carries every field, one that deletes a field, and one
    // that is refused.
    ASSERT_TRUE(RebuildTable(
        m_db, "items", true, 3,
        {Kept("id", "int"), Kept("name", "TEXT"), Kept("price", "FLOAT"), Added("x", "char")}));
    ASSERT_TRUE(RebuildTable(m_db, "items", true, 4,
                             {Kept("id", "int"), Kept("name", "TEXT"), Kept("price", "FLOAT")}));
    ASSERT_FALSE(RebuildTable(m_db, "items", true, 3, {}));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Dump((std::string("PRAGMA ") + settings[i]).c_str()), before[i]) << settings[i];
    EXPECT_EQ(Dump("SELECT * FROM items"), "i:1,t:pen,r:1.5|i:2,t:it's,n:|i:3,n:,r:7.25|");
}

} // namespace
