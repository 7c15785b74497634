// A rebuild keeps what the command does not change: on a file written by
// the sqlite3 shell with values of every storage class, every kept value
// keeps its bytes and storage class, every row its rowid, the table its
// indexes and triggers, and every other table its rows.
#include "db/tablerebuild.h"

#include "RebuildFields.h"
#include "TestDbFile.h"
#include "TestTempDir.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// UTF-8 throughout, as other tools write it.
const char kMixedFile[] = u8R"sql(
CREATE TABLE mixed (id INTEGER PRIMARY KEY, loose, n INT, price REAL, note VARCHAR(20),
                    data BLOB, "名前" TEXT, word);
INSERT INTO mixed VALUES (3, 5, NULL, NULL, 'a', X'00410042', 'café', 'abc');
INSERT INTO mixed VALUES (7, '007', 12, 0.30000000000000004, NULL, X'', '日本語', 'x''y');
INSERT INTO mixed VALUES (12, '1e3', -4, 12.0, 'it''s', NULL, NULL, NULL);
INSERT INTO mixed VALUES (20, X'FF00', 9223372036854775807, 1e308, 42, 'text', ' 12 ', 'zz');
CREATE INDEX mixed_note ON mixed(note);
CREATE INDEX mixed_loose_word ON mixed(loose, word);
CREATE TRIGGER mixed_ins AFTER INSERT ON mixed BEGIN
  UPDATE mixed SET note = NEW.word WHERE id = NEW.id;
END;
CREATE TRIGGER mixed_upd AFTER UPDATE OF price ON mixed BEGIN SELECT NEW.price; END;
CREATE VIEW cheap AS SELECT id, note FROM mixed WHERE price < 1;
CREATE TABLE loose_rows (a, b INT, c TEXT);
INSERT INTO loose_rows (rowid, a, b, c) VALUES (5, 5, NULL, 'x'), (9, '007', 3, '7'),
                                               (100, 2.5, '4', NULL);
CREATE TABLE gaps (n INT, t TEXT);
INSERT INTO gaps (rowid, n, t) VALUES (2, 10, 'a'), (5, NULL, 'b'), (6, 30, NULL);
CREATE TABLE counted (n INT, t TEXT);
INSERT INTO counted (rowid, n, t) VALUES (1, 10, 'a'), (2, NULL, 'b'), (3, 30, NULL);
CREATE TABLE keyed (k TEXT PRIMARY KEY, v) WITHOUT ROWID;
INSERT INTO keyed VALUES ('a', '007'), ('b', 5);
CREATE TABLE shadow ("rowid" TEXT, n INT);
INSERT INTO shadow (_rowid_, "rowid", n) VALUES (4, 'r1', NULL), (8, 'r2', 5);
CREATE TABLE empty (x INT, y REAL);
CREATE TABLE parent (k TEXT, v);
CREATE UNIQUE INDEX parent_k ON parent(k);
INSERT INTO parent VALUES ('a', 1), ('b', 2);
CREATE TABLE child (pk REFERENCES parent(k), w);
INSERT INTO child VALUES ('a', X'00'), ('b', 0.1);
CREATE TABLE parent2 (id INTEGER PRIMARY KEY, v);
INSERT INTO parent2 VALUES (1, 'one');
CREATE TABLE child2 (pid REFERENCES parent2(id));
INSERT INTO child2 VALUES (1);
)sql";

const char* const kTables[] = {"mixed", "loose_rows", "gaps",  "counted", "keyed", "shadow",
                               "empty", "parent",     "child", "parent2", "child2"};

class RebuildKeeps : public ::testing::Test {
protected:
    void SetUp() override {
        m_strDb = m_dir.File("mixed.db");
        ASSERT_EQ(testdb::ShellSql(m_strDb, kMixedFile), "");
    }

    // Every table of the file but one, each value with its storage class,
    // in rowid or key order.
    std::vector<std::string> OtherTables(const std::string& strTable) {
        std::vector<std::string> all;
        for (const char* name : kTables) {
            if (strTable == name)
                continue;
            const char* order = std::string(name) == "keyed" ? "k" : "_rowid_";
            for (const std::string& row : testdb::TypedRows(
                     m_strDb, std::string("SELECT * FROM ") + name + " ORDER BY " + order))
                all.push_back(std::string(name) + ": " + row);
        }
        return all;
    }

    std::vector<std::string> Schema() {
        return testdb::TypedRows(m_strDb, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                                          "ORDER BY name");
    }

    // The rows of the named fields with the row's key first.
    std::vector<std::string> Fields(const std::string& strTable, const std::string& strKey,
                                    const std::vector<std::string>& names) {
        std::string sql = "SELECT " + strKey;
        for (const std::string& name : names)
            sql += ", " + testdb::QuoteName(name);
        return testdb::TypedRows(m_strDb, sql + " FROM " + testdb::QuoteName(strTable) +
                                              " ORDER BY " + strKey);
    }

    std::string Definition(const std::string& strTable) {
        std::vector<std::string> rows = testdb::TypedRows(
            m_strDb,
            "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + strTable + "'");
        return rows.size() == 1 ? rows[0] : "<none>";
    }

    bool Rebuild(const char* pszTable, int nOld, const std::vector<RebuildField>& fields,
                 RebuildReport* pReport = nullptr) {
        return RebuildTable(Utf8ToCp932(m_strDb), pszTable, true, nOld, fields, pReport);
    }

    TestTempDir m_dir;
    std::string m_strDb;
};

// One field command on one table, with the declared types that the field
// list gives for the kept fields (after the first row's values).
struct KeepCase {
    const char* name;
    const char* table;
    const char* key; // how a row is told: its rowid, or its key
    int nOld;
    std::vector<RebuildField> fields;
    const char* definition;
    std::vector<std::string> dependents; // indexes and triggers afterwards
    std::vector<std::string> dropped;
};

void PrintTo(const KeepCase& c, std::ostream* os) {
    *os << c.name;
}

class RebuildKeepsCase : public RebuildKeeps, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(RebuildKeepsCase, EveryCarriedValueRowidAndOtherTableStays) {
    const KeepCase& c = GetParam();
    std::vector<std::string> sources;
    std::vector<std::string> names;
    for (const RebuildField& f : c.fields) {
        if (f.bFromOld) {
            sources.push_back(f.strSource.GetString());
            names.push_back(f.strName.GetString());
        }
    }
    const std::vector<std::string> before = Fields(c.table, c.key, sources);
    const std::vector<std::string> others = OtherTables(c.table);
    const std::vector<std::string> schema = Schema();
    ASSERT_FALSE(before.empty() && std::string(c.table) != "empty");

    // Names reach the rebuild as the bytes that the file holds.
    RebuildReport report;
    ASSERT_TRUE(Rebuild(c.table, c.nOld, c.fields, &report));

    EXPECT_EQ(Fields(c.table, c.key, names), before);
    EXPECT_EQ(OtherTables(c.table), others);
    EXPECT_EQ(Definition(c.table), std::string("t:") + c.definition);
    std::vector<std::string> dependents;
    for (const std::string& row : testdb::TypedRows(
             m_strDb, std::string("SELECT name FROM sqlite_master WHERE tbl_name = '") + c.table +
                          "' AND type IN ('index', 'trigger') ORDER BY name"))
        dependents.push_back(row.substr(2));
    EXPECT_EQ(dependents, c.dependents);
    // What is made again is made from the same SQL.
    const std::vector<std::string> schemaAfter = Schema();
    for (const std::string& row : schema) {
        for (const std::string& name : dependents) {
            if (row.find("|t:" + name + "|") != std::string::npos) {
                EXPECT_NE(std::find(schemaAfter.begin(), schemaAfter.end(), row), schemaAfter.end())
                    << row;
            }
        }
    }
    std::vector<std::string> dropped;
    for (const CString& name : report.dropped)
        dropped.push_back(name.GetString());
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(testdb::TypedRows(m_strDb, "PRAGMA integrity_check"),
              std::vector<std::string>{"t:ok"});
}

const std::vector<std::string> kMixedDependents = {"mixed_ins", "mixed_loose_word", "mixed_note",
                                                   "mixed_upd"};

INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildKeepsCase,
    ::testing::Values(
        // The untyped field whose first value is 5 keeps no type, or '007'
        // and '1e3' would become numbers; the INT and REAL fields whose
        // first value is NULL keep their types, or their numbers would
        // become texts; the untyped field of texts only takes TEXT.
        KeepCase{"AddToMixedTypes",
                 "mixed",
                 "_rowid_",
                 8,
                 {Kept("id", "int"), Kept("loose", "int"), Kept("n", "char"), Kept("price", "char"),
                  Kept("note", "TEXT"), Kept("data", "BLOB"), Kept(u8"名前", "TEXT"),
                  Kept("word", "TEXT"), Added("extra", "char")},
                 "CREATE TABLE \"mixed\" (\"id\" int, \"loose\", \"n\" INT, \"price\" REAL, "
                 "\"note\" TEXT, \"data\" BLOB, "
                 u8"\"名前\" TEXT"
                 ", \"word\" TEXT, \"extra\" char)",
                 kMixedDependents,
                 {}},
        KeepCase{"DeleteFieldThatAnIndexAndATriggerName",
                 "mixed",
                 "_rowid_",
                 8,
                 {Kept("id", "int"), Kept("loose", "int"), Kept("n", "char"), Kept("price", "char"),
                  Kept("note", "TEXT"), Kept("data", "BLOB"), Kept(u8"名前", "TEXT")},
                 "CREATE TABLE \"mixed\" (\"id\" int, \"loose\", \"n\" INT, \"price\" REAL, "
                 "\"note\" TEXT, \"data\" BLOB, "
                 u8"\"名前\" TEXT"
                 ")",
                 {"mixed_note", "mixed_upd"},
                 {"mixed_loose_word", "mixed_ins"}},
        KeepCase{"ChangeTheTypeOfOneFieldOnly",
                 "mixed",
                 "_rowid_",
                 8,
                 {Kept("id", "int"), Kept("loose", "int"), Kept("n", "char"),
                  Changed("price", "FLOAT", "price"), Kept("note", "TEXT"), Kept("data", "BLOB"),
                  Kept(u8"名前", "TEXT"), Kept("word", "TEXT")},
                 "CREATE TABLE \"mixed\" (\"id\" int, \"loose\", \"n\" INT, \"price\" FLOAT, "
                 "\"note\" TEXT, \"data\" BLOB, "
                 u8"\"名前\" TEXT"
                 ", \"word\" TEXT)",
                 kMixedDependents,
                 {}},
        KeepCase{"ImplicitRowidsWithGapsStay",
                 "loose_rows",
                 "_rowid_",
                 3,
                 {Kept("a", "int"), Kept("b", "char"), Kept("c", "TEXT"), Added("d", "char")},
                 "CREATE TABLE \"loose_rows\" (\"a\", \"b\" INT, \"c\" TEXT, \"d\" char)",
                 {},
                 {}},
        // Only a field added, every kept field of its old type: the copy
        // that leaves the rows' values alone and appends the field, which
        // numbers the rows afresh, must not be taken while the rowids have
        // gaps.
        KeepCase{"AddedFieldKeepsRowidsWithGaps",
                 "gaps",
                 "_rowid_",
                 2,
                 {Kept("n", "INT"), Kept("t", "TEXT"), Added("x", "char")},
                 "CREATE TABLE \"gaps\" (\"n\" INT, \"t\" TEXT, \"x\" char)",
                 {},
                 {}},
        KeepCase{"AddedFieldKeepsRowidsCountedFromOne",
                 "counted",
                 "_rowid_",
                 2,
                 {Kept("n", "INT"), Kept("t", "TEXT"), Added("x", "char")},
                 "CREATE TABLE \"counted\" (\"n\" INT, \"t\" TEXT, \"x\" char)",
                 {},
                 {}},
        KeepCase{"TableWithoutRowidKeepsItsTypes",
                 "keyed",
                 "k",
                 2,
                 {Kept("k", "TEXT"), Kept("v", "TEXT"), Added("x", "char")},
                 "CREATE TABLE \"keyed\" (\"k\" TEXT, \"v\", \"x\" char)",
                 {},
                 {}},
        KeepCase{"FieldNamedRowid",
                 "shadow",
                 "_rowid_",
                 2,
                 {Kept("rowid", "TEXT"), Kept("n", "char")},
                 "CREATE TABLE \"shadow\" (\"rowid\" TEXT, \"n\" INT)",
                 {},
                 {}},
        KeepCase{"TableWithoutRowsIsWrittenBackAsChar",
                 "empty",
                 "_rowid_",
                 2,
                 {Kept("x", "char"), Kept("y", "char")},
                 "CREATE TABLE \"empty\" (\"x\" char, \"y\" char)",
                 {},
                 {}}),
    [](const ::testing::TestParamInfo<KeepCase>& p) { return p.param.name; });

TEST_F(RebuildKeeps, RenamedFieldCarriesItsNameIntoIndexesTriggersAndViews) {
    const std::vector<std::string> view = testdb::TypedRows(m_strDb, "SELECT * FROM cheap");
    ASSERT_FALSE(view.empty());
    RebuildReport report;
    ASSERT_TRUE(Rebuild("mixed", 8,
                        {Kept("id", "int"), Kept("loose", "int"), Kept("n", "char"),
                         Kept("price", "char"), Changed("memo", "TEXT", "note"),
                         Kept("data", "BLOB"), Kept(u8"名前", "TEXT"), Kept("word", "TEXT")},
                        &report));
    EXPECT_TRUE(report.dropped.empty());
    EXPECT_EQ(testdb::TypedRows(m_strDb, "SELECT * FROM cheap"), view);
    EXPECT_EQ(testdb::TypedRows(m_strDb, "SELECT name FROM pragma_index_info('mixed_note')"),
              std::vector<std::string>{"t:memo"});
    for (const char* name : {"mixed_ins", "cheap"}) {
        std::vector<std::string> sql = testdb::TypedRows(
            m_strDb, std::string("SELECT sql FROM sqlite_master WHERE name = '") + name + "'");
        ASSERT_EQ(sql.size(), 1u) << name;
        EXPECT_NE(sql[0].find("memo"), std::string::npos) << sql[0];
        EXPECT_EQ(sql[0].find("note"), std::string::npos) << sql[0];
    }
    // The trigger made again still works on the new name.
    ASSERT_EQ(testdb::ExecSql(m_strDb, "INSERT INTO mixed (id, word) VALUES (30, 'w')"), "");
    EXPECT_EQ(testdb::TypedRows(m_strDb, "SELECT memo FROM mixed WHERE id = 30"),
              std::vector<std::string>{"t:w"});
}

// Commands that would break a foreign key of the file are rolled back.
struct ForeignKeyCase {
    const char* name;
    const char* table;
    int nOld;
    std::vector<RebuildField> fields;
    const char* broken;
};

void PrintTo(const ForeignKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class RebuildForeignKeys : public RebuildKeeps,
                           public ::testing::WithParamInterface<ForeignKeyCase> {};

TEST_P(RebuildForeignKeys, BrokenKeyRollsBackAndNamesTheTable) {
    const ForeignKeyCase& c = GetParam();
    const std::vector<std::string> schema = Schema();
    const std::vector<std::string> rows = OtherTables("");
    RebuildReport report;
    EXPECT_FALSE(Rebuild(c.table, c.nOld, c.fields, &report));
    ASSERT_EQ(report.brokenForeignKeys.size(), 1u);
    EXPECT_EQ(std::string(report.brokenForeignKeys[0].GetString()), c.broken);
    EXPECT_EQ(Schema(), schema);
    EXPECT_EQ(OtherTables(""), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildForeignKeys,
    ::testing::Values(
        // Constraints are not carried: a parent key that is unique only as
        // the primary key would no longer be unique.
        ForeignKeyCase{"ParentKeyedByItsPrimaryKey",
                       "parent2",
                       2,
                       {Kept("id", "int"), Kept("v", "TEXT"), Added("x", "char")},
                       "child2"},
        ForeignKeyCase{"DeletedParentKey", "parent", 2, {Kept("v", "int")}, "child"}),
    [](const ::testing::TestParamInfo<ForeignKeyCase>& p) { return p.param.name; });

TEST_F(RebuildKeeps, ParentWithAUniqueIndexAndChildRebuildCleanly) {
    for (const char* table : {"parent", "child"}) {
        SCOPED_TRACE(table);
        const std::vector<std::string> rows = OtherTables("");
        RebuildReport report;
        std::vector<RebuildField> fields =
            std::string(table) == "parent"
                ? std::vector<RebuildField>{Kept("k", "TEXT"), Kept("v", "int"), Added("x", "")}
                : std::vector<RebuildField>{Kept("pk", "TEXT"), Kept("w", "BLOB"), Added("x", "")};
        ASSERT_TRUE(Rebuild(table, 2, fields, &report));
        EXPECT_TRUE(report.brokenForeignKeys.empty());
        std::vector<std::string> after = OtherTables("");
        // The added field shows as one more NULL at the end of each row.
        std::vector<std::string> expected = rows;
        for (std::string& row : expected) {
            if (row.rfind(std::string(table) + ": ", 0) == 0)
                row += "|n";
        }
        EXPECT_EQ(after, expected);
        EXPECT_TRUE(testdb::TypedRows(m_strDb, "PRAGMA foreign_key_check").empty());
    }
}

} // namespace
