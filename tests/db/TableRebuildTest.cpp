// Field commands on small tables: how each is carried out, what a refused
// command leaves (everything as it was), the undo of a command that is not
// committed, the connection's settings, hostile names, and the rename that
// the rebuild makes when SQLite refuses RENAME COLUMN.
#include "db/tablerebuild.h"

#include "TestTempDir.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Builds a FieldCommand from its parts; typeChoice defaults to kNewType, so only a caller that
// passes kKeepType asks for the field's current type to stay.
FieldCommand Command(FieldCommandKind kind, const char* field, const char* name, const char* type,
                     FieldTypeChoice choice = FieldTypeChoice::kNewType) {
    FieldCommand c;
    c.kind = kind;
    c.strField = field;
    c.strName = name;
    c.strType = type;
    c.typeChoice = choice;
    return c;
}

// An addition names no existing field, so strField is empty.
FieldCommand Add(const char* name, const char* type) {
    return Command(FieldCommandKind::kAdd, "", name, type);
}
// A rename passes an empty type with kKeepType, so only the name changes.
FieldCommand Rename(const char* field, const char* name) {
    return Command(FieldCommandKind::kChange, field, name, "", FieldTypeChoice::kKeepType);
}
// A retype keeps kNewType: the given type replaces the old one, and the name may change in the
// same command.
FieldCommand Retype(const char* field, const char* name, const char* type) {
    return Command(FieldCommandKind::kChange, field, name, type);
}
// A deletion names only the field; the new name and type are empty.
FieldCommand Delete(const char* field) {
    return Command(FieldCommandKind::kDelete, field, "", "");
}

// Names are wrapped in double quotes, and a quote inside a name is doubled, so a"b becomes "a""b"
// and the injected table name stays one quoted name; a field with an empty type is written as its
// quoted name alone, with no blank after it.
TEST(BuildCreateStatement, QuotesNamesAndSeparatesDefinitions) {
    struct Case {
        const char* table;
        std::vector<NewField> fields;
        const char* expected;
    };
    const Case cases[] = {
        {"Sample",
         {{"ID", "int"}, {"Buf1", "char(255)"}},
         "CREATE TABLE \"Sample\" (\"ID\" int, \"Buf1\" char(255))"},
        {"my table",
         {{"a\"b", "varchar(20)"}},
         "CREATE TABLE \"my table\" (\"a\"\"b\" varchar(20))"},
        {"t\"); DROP TABLE x; --",
         {{"x", "FLOAT"}, {"y", ""}},
         "CREATE TABLE \"t\"\"); DROP TABLE x; --\" (\"x\" FLOAT, \"y\")"},
    };
    // Wrapping GetString in std::string makes EXPECT_EQ compare the text rather than two pointers.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(BuildCreateStatement(c.table, c.fields).GetString()), c.expected);
}

// A database file in a temporary directory, with a connection of the
// test's own to prepare and inspect it.
class FieldCommandTest : public ::testing::Test {
protected:
    // OpenDatabase returns an owning pointer; release hands the raw handle to m_db, and TearDown
    // closes it with sqlite3_close.
    void SetUp() override {
        m_strPath = CString((m_dir.Path() + "/fields.db").c_str());
        m_db = OpenDatabase(m_strPath).release();
        ASSERT_NE(m_db, nullptr);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // ASSERT inside a void helper ends only this helper, not the calling test; the message shows
    // SQLite's error text when there is one.
    void Exec(const char* sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }

    // Every row of a query, each value as typeof:text, rows separated by |.
    std::string Dump(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        // A statement that cannot be prepared dumps as "<error>", so a comparison with an expected
        // dump fails and does not pass silently.
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return "<error>";
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Indexed by sqlite3_column_type, whose codes run from 1 (integer) to 5 (null);
                // entry 0 is never used.
                const char* kinds[] = {"", "i", "r", "t", "b", "n"};
                out += kinds[sqlite3_column_type(stmt, c)];
                out += ":";
                // sqlite3_column_text gives null for a NULL value, so NULL dumps as "n:" with
                // nothing after the colon.
                if (const unsigned char* t = sqlite3_column_text(stmt, c))
                    out += reinterpret_cast<const char*>(t);
                // Commas go only between values, never after the last one.
                out += c + 1 < sqlite3_column_count(stmt) ? "," : "";
            }
            out += "|";
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // Covers every table, index, view and trigger, so an equal dump before and after a command
    // means that nothing in the schema changed.
    std::string Schema() { return Dump("SELECT type, name, tbl_name, sql FROM sqlite_master"); }
    // Yields the stored CREATE text of one object, or an empty string when no object has that
    // name.
    std::string Definition(const char* table) {
        return Dump(std::string("SELECT sql FROM sqlite_master WHERE name = '") + table + "'");
    }

    // Runs a command on the file and commits it when it was carried out.
    bool Run(const char* table, const FieldCommand& command,
             FieldCommandReport* pReport = nullptr) {
        // The command gets the file path rather than m_db. The && calls Commit only when the
        // command was carried out, and the report is copied in both cases so that a refused
        // command can be inspected.
        CFieldChange change(m_strPath, table, command);
        bool bDone = change.IsDone() && change.Commit();
        if (pReport)
            *pReport = change.GetReport();
        return bDone;
    }

    // Three fields and three rows of mixed values.
    void MakeItems() {
        // The second row holds an embedded quote and a NULL price, and the third an empty name:
        // values that every command must carry unchanged.
        Exec("CREATE TABLE items (id int, name char(255) NOT NULL DEFAULT '', price FLOAT);"
             "INSERT INTO items VALUES (1, 'pen', 1.5), (2, 'it''s', NULL), (3, '', 7.25)");
    }

    TestTempDir m_dir;
    CString m_strPath;
    sqlite3* m_db = nullptr;
};

TEST_F(FieldCommandTest, EachCommandTakesSqlitesOwnAlterTableFirst) {
    MakeItems();
    FieldCommandReport report;
    ASSERT_TRUE(Run("items", Add("Price2", "char"), &report));
    EXPECT_EQ(report.way, FieldCommandWay::kAlterTable);
    ASSERT_TRUE(Run("items", Rename("name", "title"), &report));
    EXPECT_EQ(report.way, FieldCommandWay::kAlterTable);
    ASSERT_TRUE(Run("items", Delete("price"), &report));
    EXPECT_EQ(report.way, FieldCommandWay::kAlterTable);
    // ALTER TABLE edits the stored text in place: the untouched parts keep their original
    // spelling, the names that the commands supplied appear quoted, price is gone and Price2 is
    // last.
    EXPECT_EQ(Definition("items"), "t:CREATE TABLE items (id int, \"title\" char(255) NOT NULL "
                                   "DEFAULT '', \"Price2\" char)|");
    // Rowids stay 1 to 3, and Price2 is NULL in every row because the addition gave it no default.
    EXPECT_EQ(Dump("SELECT rowid, * FROM items"),
              "i:1,i:1,t:pen,n:|i:2,i:2,t:it's,n:|i:3,i:3,t:,n:|");
}

TEST_F(FieldCommandTest, ATypeChangeRebuildsAndConvertsAsSqliteDoes) {
    MakeItems();
    FieldCommandReport report;
    ASSERT_TRUE(Run("items", Retype("id", "Num", "TEXT"), &report));
    // A new type needs a rebuild: the table name and the changed field come out quoted, the rest
    // of the text is kept, and under TEXT the ids 1, 2 and 3 become text while the rowids stay.
    EXPECT_EQ(report.way, FieldCommandWay::kRebuild);
    EXPECT_EQ(Definition("items"),
              "t:CREATE TABLE \"items\" (\"Num\" TEXT, name char(255) NOT NULL DEFAULT '', price "
              "FLOAT)|");
    EXPECT_EQ(Dump("SELECT rowid, * FROM items"),
              "i:1,t:1,t:pen,r:1.5|i:2,t:2,t:it's,n:|i:3,t:3,t:,r:7.25|");
}

TEST_F(FieldCommandTest, NothingToDoWhenNameAndTypeStay) {
    MakeItems();
    const std::string schema = Schema();
    // A rename to the same name, and a retype to the same name and type, are accepted as
    // kNothingToDo and leave the schema exactly as it was.
    for (const FieldCommand& command :
         {Rename("name", "name"), Retype("name", "name", "char(255)")}) {
        FieldCommandReport report;
        ASSERT_TRUE(Run("items", command, &report));
        EXPECT_EQ(report.way, FieldCommandWay::kNothingToDo);
        EXPECT_EQ(Schema(), schema);
    }
    // A name in other letter case is a rename.
    ASSERT_TRUE(Run("items", Rename("name", "Name")));
    // Although SQLite matches names without regard to case, the change of case is carried out:
    // field 1 (cid 1) now reads Name.
    EXPECT_EQ(Dump("SELECT name FROM pragma_table_info('items') WHERE cid = 1"), "t:Name|");
}

TEST_F(FieldCommandTest, AnAdditionMakesATableThatDoesNotExist) {
    FieldCommandReport report;
    // With no table of that name, the addition creates one that holds only the new field, written
    // as BuildCreateStatement quotes it.
    ASSERT_TRUE(Run("fresh", Add("Price", "char"), &report));
    EXPECT_EQ(report.way, FieldCommandWay::kCreateTable);
    EXPECT_EQ(Definition("fresh"), "t:CREATE TABLE \"fresh\" (\"Price\" char)|");
    // Changing and deleting on a name that is no table are refused; a name
    // in other letter case is the same table for SQLite.
    EXPECT_FALSE(Run("nosuch", Rename("a", "b")));
    EXPECT_FALSE(Run("nosuch", Delete("a")));
    // The addition under FRESH is refused, although fresh exists.
    EXPECT_FALSE(Run("FRESH", Add("x", "char")));
    // sqlite_master still holds only fresh, so none of the refused commands created anything.
    EXPECT_EQ(Dump("SELECT count(*) FROM sqlite_master"), "i:1|");
}

TEST_F(FieldCommandTest, RefusedCommandsLeaveSchemaAndRowsAsTheyWere) {
    MakeItems();
    Exec("CREATE INDEX items_name ON items(name);"
         "CREATE TABLE solo (only int); INSERT INTO solo VALUES (5);"
         "CREATE TABLE s (a INTEGER, b TEXT) STRICT; INSERT INTO s VALUES (1, 'x')");
    struct Case {
        const char* what;
        const char* table;
        FieldCommand command;
    };
    // ID and PRICE clash with id and price because SQLite ignores case. The STRICT table s refuses
    // the type char and cannot hold 'x' as INTEGER, and "char(" is not a type that SQLite can
    // parse.
    const Case cases[] = {
        {"rename to another field's name", "items", Rename("name", "ID")},
        {"retype to another field's name", "items", Retype("name", "id", "TEXT")},
        {"add a name in use", "items", Add("PRICE", "int")},
        {"delete the only field", "solo", Delete("only")},
        {"a field that is not there", "items", Delete("nosuch")},
        {"a type that STRICT refuses", "s", Retype("a", "a", "char")},
        {"values that STRICT cannot take", "s", Retype("b", "b", "INTEGER")},
        {"a type that SQLite cannot read", "items", Add("x", "char(")},
    };
    const std::string schema = Schema();
    const std::string rows =
        Dump("SELECT * FROM items") + Dump("SELECT * FROM solo") + Dump("SELECT * FROM s");
    // The schema and rows are captured once and compared after every case, so a refusal that left
    // any step half done shows up under the case that SCOPED_TRACE names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldCommandReport report;
        EXPECT_FALSE(Run(c.table, c.command, &report));
        EXPECT_EQ(Schema(), schema);
        EXPECT_EQ(Dump("SELECT * FROM items") + Dump("SELECT * FROM solo") +
                      Dump("SELECT * FROM s"),
                  rows);
    }
}

TEST_F(FieldCommandTest, ACommandThatIsNotCommittedIsUndone) {
    MakeItems();
    Exec("CREATE VIEW names AS SELECT name FROM items;"
         "CREATE TRIGGER items_upd AFTER UPDATE ON items BEGIN SELECT NEW.name; END");
    const std::string schema = Schema();
    const std::string rows = Dump("SELECT rowid, * FROM items");
    {
        // Given m_db, the change runs on the test's own connection. Leaving the block without
        // Commit destroys it, and that undoes the deletion.
        CFieldChange change(m_db, "items", Delete("name"));
        ASSERT_TRUE(change.IsDone());
        EXPECT_EQ(change.GetReport().way, FieldCommandWay::kRebuild);
        std::vector<std::string> unusable;
        for (const CString& s : change.GetReport().unusable)
            unusable.push_back(s.GetString());
        // The report names the view and the trigger that read name, in this order.
        EXPECT_EQ(unusable, (std::vector<std::string>{"names", "items_upd"}));
    }
    // After the undo, the schema and every row, rowids included, match the copies taken before the
    // command.
    EXPECT_EQ(Schema(), schema);
    EXPECT_EQ(Dump("SELECT rowid, * FROM items"), rows);
    // The rebuild turned enforcement off; the connection has it back on,
    // as every connection of the program does.
    EXPECT_EQ(Dump("PRAGMA foreign_keys"), "i:1|");
}

TEST_F(FieldCommandTest, AViewOrTriggerThatWasBrokenBeforeIsNotNamed) {
    MakeItems();
    Exec("CREATE VIEW old_broken AS SELECT * FROM nosuch;"
         "CREATE TABLE log (v); CREATE TRIGGER items_ins AFTER INSERT ON items BEGIN "
         "INSERT INTO log VALUES (NEW.price); END");
    FieldCommandReport report;
    // old_broken already failed before the deletion, so only the trigger that reads price is
    // listed.
    ASSERT_TRUE(Run("items", Delete("price"), &report));
    EXPECT_EQ(report.way, FieldCommandWay::kRebuild);
    ASSERT_EQ(report.unusable.size(), 1u);
    EXPECT_EQ(std::string(report.unusable[0].GetString()), "items_ins");
}

TEST_F(FieldCommandTest, ATriggerThatAnAddedFieldBreaksIsNamed) {
    // ADD COLUMN itself does not look at the triggers that write to the
    // table without naming its columns.
    MakeItems();
    Exec("CREATE TABLE src (v); CREATE TRIGGER src_ins AFTER INSERT ON src BEGIN "
         "INSERT INTO items VALUES (NEW.v, 'x', 1); END");
    FieldCommandReport report;
    // The trigger inserts three values into items without a column list. With a fourth field that
    // insert no longer fits, so the trigger is named even though ALTER TABLE carried out the
    // addition.
    ASSERT_TRUE(Run("items", Add("more", "int"), &report));
    EXPECT_EQ(report.way, FieldCommandWay::kAlterTable);
    ASSERT_EQ(report.unusable.size(), 1u);
    EXPECT_EQ(std::string(report.unusable[0].GetString()), "src_ins");
}

TEST_F(FieldCommandTest, TheRebuildRenamesWhenSqliteRefusesRenameColumn) {
    // SQLite checks every view when it renames a column and refuses while
    // one of them is broken: the rebuild renames the field in the table's
    // definition and its indexes instead; a view that named it is reported.
    Exec("CREATE TABLE t (a INT CHECK (a > 0), b TEXT, CHECK (a < 100 AND b <> ''));"
         "INSERT INTO t VALUES (1, 'x'), (5, 'y');"
         "CREATE INDEX t_a ON t(a DESC) WHERE a > 1;"
         "CREATE VIEW broken AS SELECT * FROM nosuch;"
         "CREATE VIEW uses_a AS SELECT a FROM t");
    FieldCommandReport report;
    ASSERT_TRUE(Run("t", Rename("a", "n"), &report));
    EXPECT_EQ(report.way, FieldCommandWay::kRebuild);
    // The new name reaches the column CHECK, the table CHECK, and the index's column and WHERE
    // clause. The index is kept rather than dropped, the view that was already broken is not
    // named, and the rows keep their rowids.
    EXPECT_EQ(Definition("t"), "t:CREATE TABLE \"t\" (\"n\" INT CHECK (\"n\" > 0), b TEXT, CHECK "
                               "(\"n\" < 100 AND b <> ''))|");
    EXPECT_EQ(Definition("t_a"), "t:CREATE INDEX t_a ON t(\"n\" DESC) WHERE \"n\" > 1|");
    EXPECT_TRUE(report.droppedIndexes.empty());
    ASSERT_EQ(report.unusable.size(), 1u);
    EXPECT_EQ(std::string(report.unusable[0].GetString()), "uses_a");
    EXPECT_EQ(Dump("SELECT rowid, n, b FROM t"), "i:1,i:1,t:x|i:2,i:5,t:y|");
}

TEST_F(FieldCommandTest, ChildRowsSurviveRebuildOfTheirParentWithEnforcementOn) {
    // Enforcement is switched on for m_db; the rebuild of parent must not let ON DELETE CASCADE
    // remove any child row.
    Exec("CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT);"
         "CREATE TABLE child (pid int REFERENCES parent(id) ON DELETE CASCADE, v TEXT);"
         "INSERT INTO parent VALUES (1, 'a'), (2, 'b');"
         "INSERT INTO child VALUES (1, 'x'), (2, 'y'), (2, 'z');"
         "PRAGMA foreign_keys = ON");
    FieldCommandReport report;
    {
        // Built on m_db, so the rebuild runs under the enforcement that was just set.
        CFieldChange change(m_db, "parent", Retype("name", "name", "VARCHAR(10)"));
        ASSERT_TRUE(change.IsDone()) << change.GetReport().strError.GetString();
        EXPECT_EQ(change.GetReport().way, FieldCommandWay::kRebuild);
        ASSERT_TRUE(change.Commit());
    }
    // All three child rows remain, child's definition is untouched, foreign_key_check finds no
    // violation, and enforcement is back on.
    EXPECT_EQ(Dump("SELECT * FROM child"), "i:1,t:x|i:2,t:y|i:2,t:z|");
    EXPECT_EQ(Dump("SELECT * FROM parent"), "i:1,t:a|i:2,t:b|");
    EXPECT_EQ(Dump("SELECT sql FROM sqlite_master WHERE name = 'child'"),
              "t:CREATE TABLE child (pid int REFERENCES parent(id) ON DELETE CASCADE, v TEXT)|");
    EXPECT_EQ(Dump("PRAGMA foreign_key_check"), "");
    EXPECT_EQ(Dump("PRAGMA foreign_keys"), "i:1|");
}

TEST_F(FieldCommandTest, ConnectionSettingsComeBack) {
    MakeItems();
    const char* settings[] = {"foreign_keys", "legacy_alter_table", "secure_delete", "cache_size"};
    Exec("PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON; PRAGMA cache_size = -1234");
    std::vector<std::string> before;
    // Each setting is read before any command, so the loop at the end can compare it with its
    // value afterwards.
    for (const char* name : settings)
        before.push_back(Dump(std::string("PRAGMA ") + name));
    // A rebuild that carries every field, one that deletes a field, one that
    // is refused and one that is not committed.
    for (const FieldCommand& command :
         {Retype("price", "price", "REAL"), Retype("name", "name", "TEXT"), Delete("nosuch")}) {
        CFieldChange change(m_db, "items", command);
        // Commit is called even for the refused Delete("nosuch"); the row dump at the end shows
        // that this leaves the data as it was.
        change.Commit();
    }
    { CFieldChange change(m_db, "items", Retype("id", "id", "INTEGER")); }
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Dump(std::string("PRAGMA ") + settings[i]), before[i]) << settings[i];
    // The committed REAL and TEXT retypes keep 1.5, 7.25 and the texts as stored, and ids stay
    // integers.
    EXPECT_EQ(Dump("SELECT * FROM items"), "i:1,t:pen,r:1.5|i:2,t:it's,n:|i:3,t:,r:7.25|");
}

TEST_F(FieldCommandTest, HostileNamesStayNames) {
    Exec("CREATE TABLE other (a int); INSERT INTO other VALUES (5);"
         "CREATE TABLE \"we\"\"ird; t\" (a int); INSERT INTO \"we\"\"ird; t\" VALUES (1)");
    const char* hostile = "x\" TEXT); DROP TABLE other; --";
    // The hostile text is used as a field name and also as the new name in a rename with retype;
    // every part of it stays inside a quoted name.
    ASSERT_TRUE(Run("we\"ird; t", Add(hostile, "char")));
    ASSERT_TRUE(Run("we\"ird; t", Retype("a", "a\"); --", "TEXT")));
    // other still has its row, the stored field names are the literal texts, and the weird table
    // keeps its row, with NULL in the added field.
    EXPECT_EQ(Dump("SELECT * FROM other"), "i:5|");
    EXPECT_EQ(Dump("SELECT name FROM pragma_table_info('we\"ird; t') ORDER BY cid"),
              std::string("t:a\"); --|t:") + hostile + "|");
    EXPECT_EQ(Dump("SELECT * FROM \"we\"\"ird; t\""), "t:1,n:|");
}

TEST_F(FieldCommandTest, TemporaryNameInUseIsSteppedOver) {
    // The name tf_rebuild_1 is taken before the rebuild; its table must keep its row while t is
    // retyped.
    Exec("CREATE TABLE tf_rebuild_1 (q int); INSERT INTO tf_rebuild_1 VALUES (9);"
         "CREATE TABLE t (a int); INSERT INTO t VALUES (1)");
    ASSERT_TRUE(Run("t", Retype("a", "a", "TEXT")));
    EXPECT_EQ(Dump("SELECT * FROM tf_rebuild_1"), "i:9|");
    EXPECT_EQ(Dump("SELECT * FROM t"), "t:1|");
}

TEST_F(FieldCommandTest, RowidsStayWhenAFieldIsNamedRowid) {
    // A field named rowid hides that alias, so rows are written and read through _rowid_. The
    // rebuild keeps rowids 4 and 8, turns 5 into text and leaves NULL as NULL.
    Exec("CREATE TABLE shadow (\"rowid\" TEXT, n INT);"
         "INSERT INTO shadow (_rowid_, \"rowid\", n) VALUES (4, 'r1', NULL), (8, 'r2', 5)");
    ASSERT_TRUE(Run("shadow", Retype("n", "n", "TEXT")));
    EXPECT_EQ(Dump("SELECT _rowid_, \"rowid\", n FROM shadow"), "i:4,t:r1,n:|i:8,t:r2,t:5|");
}

TEST_F(FieldCommandTest, AddedTypeIsWrittenAsTyped) {
    // As ADD COLUMN writes a definition: without the blanks at its end.
    const std::pair<const char*, const char*> types[] = {
        {"varchar(20)", "varchar(20)"},
        {"varchar(20) ", "varchar(20)"},
        {" NUMERIC ( 10 , 2 )", " NUMERIC ( 10 , 2 )"},
        {"char", "char"},
    };
    // Each type gets a fresh items table. Only blanks at the end are dropped: "varchar(20) " is
    // stored as varchar(20), while the leading and inner blanks of the NUMERIC type stay.
    for (const auto& type : types) {
        SCOPED_TRACE(type.first);
        Exec("DROP TABLE IF EXISTS items");
        MakeItems();
        ASSERT_TRUE(Run("items", Add("x", type.first)));
        EXPECT_EQ(Definition("items"),
                  std::string("t:CREATE TABLE items (id int, name char(255) NOT NULL DEFAULT '', "
                              "price FLOAT, \"x\" ") +
                      type.second + ")|");
        EXPECT_EQ(Dump("SELECT * FROM items"),
                  "i:1,t:pen,r:1.5,n:|i:2,t:it's,n:,n:|i:3,t:,r:7.25,n:|");
    }
}

} // namespace
