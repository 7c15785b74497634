// A field command keeps what it does not change. On a file written by the
// sqlite3 shell (every column and table constraint, quoted and odd names,
// comments inside the definitions, generated columns, WITHOUT ROWID,
// STRICT, a parent with children, indexes, triggers, views, statistics),
// each command is checked in the file itself: the new create statement,
// which differs from the old one only where the command says; and for every
// kept field its definition text, PRAGMA table_xinfo, the indexes, the
// foreign keys, every value with its storage class and rowid, every other
// table, the AUTOINCREMENT counter, the statistics, foreign_key_check and
// integrity_check.
#include "db/tablerebuild.h"

#include "EveryKindTable.h"
#include "TestDbFile.h"
#include "TestTempDir.h"
#include "db/createstatement.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The file every test starts from. It is the every_kind schema plus rows that mix storage classes:
// '12.50' in price, '007' in the INT column v, blobs, NULLs, and a 0.30000000000000004 that only
// survives as an exact real. Row 12 is inserted and then deleted, so the remaining rows no longer
// show the highest id used. The loose table gets explicit rowids 5, 9, 100 and 101, so a
// renumbering rebuild would show up. ANALYZE runs last, so sqlite_stat1 holds a row for each
// index.
const std::string kFile = std::string(kEveryKindTable) + u8R"sql(
INSERT INTO every_kind (id, code, qty, price, note, up, "odd ""name""", `back tick`, "single")
  VALUES (1, 'A1', 5, 9.99, 'first', NULL, 'x', X'00FF', 1.5),
         (4, 'b2', 0, '12.50', NULL, 1, 42, 'text', NULL),
         (9, 'C3', 7, 3, 'it''s', 4, NULL, NULL, 0.30000000000000004),
         (12, 'gone', 1, 1, NULL, NULL, NULL, NULL, NULL);
DELETE FROM every_kind WHERE id = 12;
CREATE INDEX every_kind_note ON every_kind(note);
CREATE INDEX every_kind_qty ON every_kind(qty DESC) WHERE qty > 0;
CREATE TRIGGER every_kind_ins AFTER INSERT ON every_kind BEGIN
  UPDATE every_kind SET note = 'new' WHERE id = NEW.id AND note IS NULL;
END;
CREATE VIEW cheap AS SELECT id, code, price FROM every_kind WHERE price < 10;

CREATE TABLE keyed (k TEXT PRIMARY KEY, v INT NOT NULL DEFAULT 1, w) WITHOUT ROWID;
INSERT INTO keyed VALUES ('b', 2, 'two'), ('a', '007', X'01'), ('c', 3.5, NULL);

CREATE TABLE strict_t (a INTEGER, b TEXT, c ANY) STRICT;
INSERT INTO strict_t VALUES (1, 'one', 5), (2, NULL, 'x'), (3, 'three', 2.5);

CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT UNIQUE, name TEXT);
INSERT INTO parent VALUES (1, 'p1', 'first'), (2, 'p2', '名前');
CREATE TABLE child (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES parent(id) ON DELETE CASCADE,
                    pcode TEXT, v, FOREIGN KEY (pcode) REFERENCES parent(code));
INSERT INTO child VALUES (10, 1, 'p1', 'a'), (11, 2, 'p2', 0.1), (12, NULL, NULL, X'00');
CREATE VIEW parent_names AS SELECT id, name FROM parent;
CREATE TRIGGER child_ins AFTER INSERT ON child BEGIN
  SELECT name FROM parent WHERE id = NEW.pid;
END;

CREATE TABLE loose (a, b INT, c TEXT, d REAL);
INSERT INTO loose (rowid, a, b, c, d) VALUES (5, 5, NULL, 'x', 1), (9, '007', 3, '7', NULL),
                                             (100, 2.5, '4', NULL, 2.5), (101, X'FF', 1, 'y', 0);
ANALYZE;
)sql";

// The tables whose rows and foreign keys are compared. Everything, foreignKeys and otherTables all
// walk this list in this order, so before and after snapshots line up element by element.
const char* const kTables[] = {"every_kind", "keyed", "strict_t", "parent", "child", "loose"};

// Sets only the kind, the new field's name and its type; every other member keeps the default from
// FieldCommand.
FieldCommand Add(const char* name, const char* type) {
    FieldCommand c;
    c.kind = FieldCommandKind::kAdd;
    c.strName = name;
    c.strType = type;
    return c;
}

// kKeepType tells the command to change the name only and keep the declared type.
FieldCommand Rename(const char* field, const char* name) {
    FieldCommand c;
    c.kind = FieldCommandKind::kChange;
    c.strField = field;
    c.strName = name;
    c.typeChoice = FieldTypeChoice::kKeepType;
    return c;
}

// Built on Rename so strField and strName are already set. Passing the same text for field and
// name, as the Retype("qty", "qty", "REAL") case does, changes only the type.
FieldCommand Retype(const char* field, const char* name, const char* type) {
    FieldCommand c = Rename(field, name);
    c.strType = type;
    c.typeChoice = FieldTypeChoice::kNewType;
    return c;
}

// Only strField is filled; the name and type members are left at their defaults.
FieldCommand Delete(const char* field) {
    FieldCommand c;
    c.kind = FieldCommandKind::kDelete;
    c.strField = field;
    return c;
}

using Strings = std::vector<std::string>;

// One command on one table and what it must do.
struct KeepCase {
    // Also the gtest parameter name through the generator at the end, so it must be a valid
    // identifier.
    const char* name;
    const char* table;
    FieldCommand command;
    // Whether the command is expected to go through. When false, only the report lists and an
    // unchanged file are checked; way and replacements are ignored.
    bool bDone;
    FieldCommandWay way = FieldCommandWay::kNothingToDo;
    // The new create statement: the old one with these texts replaced.
    std::vector<std::pair<std::string, std::string>> replacements = {};
    // Constraint texts the report must list as left out with the field, compared in order.
    Strings leftOut = {};
    // Index names the report must list as dropped. The before snapshots of indexes and statistics
    // skip these names, so they must be gone afterwards.
    Strings dropped = {};
    // Views and triggers the report must name as no longer usable. The view check at the end skips
    // them.
    Strings unusable = {};
    // Tables whose foreign keys the command would break, as the report must list them.
    Strings brokenForeignKeys = {};
};

// gtest prints parameters with this, so a failing case shows its name instead of a byte dump of
// the struct.
void PrintTo(const KeepCase& c, std::ostream* os) {
    *os << c.name;
}

// A text as an SQL string literal.
std::string SqlText(const std::string& text) {
    // Doubles each single quote. For example, it's becomes 'it''s'. This lets column names be put
    // into a WHERE clause as a literal.
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
    return quoted + "'";
}

// Turns the report's CString lists into std::string so EXPECT_EQ can compare them with the case's
// expected lists.
Strings ToStrings(const std::vector<CString>& names) {
    Strings out;
    for (const CString& s : names)
        out.push_back(s.GetString());
    return out;
}

class FieldCommandKeeps : public ::testing::TestWithParam<KeepCase> {
protected:
    // Each test builds a fresh file with the sqlite3 shell, so one command never sees another's
    // changes. Any shell output counts as a failure.
    void SetUp() override {
        m_strDb = m_dir.File("keeps.db");
        ASSERT_EQ(testdb::ShellSql(m_strDb, kFile), "");
    }

    // Each value in a row carries a two-character storage class prefix, such as t: for text or i:
    // for integer, with values joined by '|'. That is why the code below strips two characters
    // with substr(2).
    Strings Rows(const std::string& sql) { return testdb::TypedRows(m_strDb, sql); }

    std::string Sql(const std::string& table) {
        Strings rows =
            Rows("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
        return rows.size() == 1 ? rows[0].substr(2) : "<none>";
    }

    // Everything that the file holds, for the refused commands.
    Strings Everything() {
        // Schema rows sorted by name, then every row of each table, the AUTOINCREMENT counters and
        // the statistics. A refused command must leave all of this byte for byte the same.
        Strings all = Rows("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
        for (const char* table : kTables) {
            for (const std::string& row :
                 Rows(std::string("SELECT * FROM ") + table + " ORDER BY 1"))
                all.push_back(std::string(table) + ": " + row);
        }
        for (const char* sql : {"SELECT * FROM sqlite_sequence", "SELECT * FROM sqlite_stat1"})
            for (const std::string& row : Rows(sql))
                all.push_back(row);
        return all;
    }

    TestTempDir m_dir;
    std::string m_strDb;
};

// Names after the command: the changed field under its new name.
std::string NewName(const KeepCase& c, const std::string& name) {
    if (c.command.kind == FieldCommandKind::kChange && name == c.command.strField.GetString())
        return c.command.strName.GetString();
    return name;
}

bool IsDeleted(const KeepCase& c, const std::string& name) {
    return c.command.kind == FieldCommandKind::kDelete && name == c.command.strField.GetString();
}

// True only for the field whose type a kChange with kNewType replaces. A rename alone does not
// count.
bool IsRetyped(const KeepCase& c, const std::string& name) {
    return c.command.kind == FieldCommandKind::kChange &&
           c.command.typeChoice == FieldTypeChoice::kNewType &&
           name == c.command.strField.GetString();
}

// The definitions of a statement by column name.
std::map<std::string, std::string> Definitions(const std::string& sql) {
    // Cuts each column's whole definition out of the statement by the parsed byte range, so
    // comments and spacing inside it are kept. If the statement does not parse, the map is empty
    // and the later per-field comparison checks nothing.
    std::map<std::string, std::string> defs;
    CreateTableStatement stmt;
    if (!ParseCreateTable(sql.c_str(), stmt))
        return defs;
    for (const ColumnDefinition& col : stmt.columns)
        defs[col.strName.GetString()] =
            sql.substr(static_cast<size_t>(col.whole.nBegin),
                       static_cast<size_t>(col.whole.nEnd - col.whole.nBegin));
    return defs;
}

TEST_P(FieldCommandKeeps, ChangesTheOneFieldAndKeepsEverythingElse) {
    const KeepCase& c = GetParam();
    const std::string table = c.table;
    // keyed is WITHOUT ROWID and has no _rowid_, so its values are ordered and compared by the key
    // k. In every other table, selecting _rowid_ makes a changed rowid show as a changed value.
    const bool bRowid = table != "keyed";
    const std::string key = bRowid ? "_rowid_" : "k";
    const std::string oldSql = Sql(table);
    const std::map<std::string, std::string> oldDefs = Definitions(oldSql);
    const Strings everything = Everything();

    // The kept columns (old and new names) and what SQLite says of them.
    Strings oldNames, newNames;
    // table_xinfo also lists generated and hidden columns. The deleted field drops out of both
    // lists, which stay parallel by index: oldNames[i] becomes newNames[i].
    for (const std::string& row :
         Rows("SELECT name FROM pragma_table_xinfo('" + table + "') ORDER BY cid")) {
        std::string name = row.substr(2);
        if (!IsDeleted(c, name)) {
            oldNames.push_back(name);
            newNames.push_back(NewName(c, name));
        }
    }
    // Looks each column up by the name given but labels the row with the old name, so the list
    // from new names can be compared with the list from old names. The retyped field's type is
    // left out because it is meant to change.
    auto columnInfo = [&](const Strings& names, bool bWithType) {
        Strings info;
        for (size_t i = 0; i < names.size(); ++i) {
            bool bTyped = bWithType && !IsRetyped(c, oldNames[i]);
            Strings rows = Rows("SELECT " + std::string(bTyped ? "type, " : "") +
                                "\"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo('" +
                                table + "') WHERE name = " + SqlText(names[i]));
            info.push_back(oldNames[i] + ": " + (rows.empty() ? "<none>" : rows[0]));
        }
        return info;
    };
    // Selects the key and every kept column in table order. The retyped field is left out because
    // its values may take the storage class of the new type.
    auto values = [&](const Strings& names) {
        std::string sql = "SELECT " + key;
        for (size_t i = 0; i < names.size(); ++i) {
            if (!IsRetyped(c, oldNames[i]))
                sql += ", " + testdb::QuoteName(names[i]);
        }
        return Rows(sql + " FROM " + table + " ORDER BY " + key);
    };
    // Before the command, dropped indexes are skipped and indexed columns are given their new
    // names. After, rows are taken as they are, so the two lists must match exactly, including
    // unique, origin and partial.
    auto indexes = [&](bool bAfter) {
        Strings out;
        for (const std::string& row :
             Rows("SELECT name, \"unique\", origin, partial FROM pragma_index_list('" + table +
                  "') ORDER BY name")) {
            // The index name is the first value, between its two-character prefix and the first
            // '|'.
            std::string name = row.substr(2, row.find('|') - 2);
            if (!bAfter && std::find(c.dropped.begin(), c.dropped.end(), name) != c.dropped.end())
                continue;
            std::string columns;
            for (std::string col :
                 Rows("SELECT name FROM pragma_index_info('" + name + "') ORDER BY seqno")) {
                col = col.substr(2);
                columns += " " + (bAfter ? col : NewName(c, col));
            }
            out.push_back(row + columns);
        }
        return out;
    };
    // Foreign keys of every table, the changed field under its new name.
    auto foreignKeys = [&](bool bAfter) {
        Strings out;
        for (const char* name : kTables) {
            for (std::string row :
                 Rows(std::string("SELECT \"table\", \"from\", \"to\", on_update, on_delete, "
                                  "\"match\" FROM pragma_foreign_key_list('") +
                      name + "') ORDER BY id, seq")) {
                Strings parts;
                // The last part runs to the end of the row: find returns npos, and substr takes
                // the remainder.
                for (size_t at = 0;;) {
                    size_t bar = row.find('|', at);
                    parts.push_back(row.substr(at, bar - at));
                    if (bar == std::string::npos)
                        break;
                    at = bar + 1;
                }
                if (!bAfter && name == table && IsDeleted(c, parts[1].substr(2)))
                    continue; // left out with the field
                if (!bAfter && name == table)
                    parts[1] = "t:" + NewName(c, parts[1].substr(2));
                // Renames only a parent column that has a name after its prefix. A key that gives
                // no parent column is left as it is.
                if (!bAfter && parts[0] == "t:" + table && parts[2].size() > 2)
                    parts[2] = "t:" + NewName(c, parts[2].substr(2));
                std::string joined = name;
                for (const std::string& p : parts)
                    joined += "|" + p;
                out.push_back(joined);
            }
        }
        return out;
    };
    // Rows of the untouched tables must not change at all, whichever way the command took.
    auto otherTables = [&] {
        Strings out;
        for (const char* name : kTables) {
            if (name != table)
                for (const std::string& row :
                     Rows(std::string("SELECT * FROM ") + name + " ORDER BY 1"))
                    out.push_back(std::string(name) + ": " + row);
        }
        return out;
    };
    // The table's AUTOINCREMENT counter, if any, and its index statistics. A statistics row whose
    // index name matches a dropped index is skipped only in the before snapshot.
    auto bookkeeping = [&](bool bAfter) {
        Strings out = Rows("SELECT seq FROM sqlite_sequence WHERE name = '" + table + "'");
        for (const std::string& row :
             Rows("SELECT idx, stat FROM sqlite_stat1 WHERE tbl = '" + table + "' ORDER BY idx")) {
            bool bDropped = false;
            for (const std::string& name : c.dropped)
                bDropped = bDropped || row.find("t:" + name + "|") == 0;
            if (bAfter || !bDropped)
                out.push_back(row);
        }
        return out;
    };

    // All snapshots are taken before the command runs, from the same file.
    const Strings infoBefore = columnInfo(oldNames, true);
    const Strings valuesBefore = values(oldNames);
    const Strings indexesBefore = indexes(false);
    const Strings keysBefore = foreignKeys(false);
    const Strings othersBefore = otherTables();
    const Strings booksBefore = bookkeeping(false);
    // With no rows, the value comparison would prove nothing.
    ASSERT_FALSE(valuesBefore.empty());

    {
        // The file path is passed converted from UTF-8 by Utf8ToCp932. The block closes before the
        // file is read again, so the change object is gone by then. The report is checked before
        // Commit.
        CFieldChange change(Utf8ToCp932(m_strDb), c.table, c.command);
        const FieldCommandReport& report = change.GetReport();
        EXPECT_EQ(change.IsDone(), c.bDone) << report.strError.GetString();
        EXPECT_EQ(ToStrings(report.leftOutConstraints), c.leftOut);
        EXPECT_EQ(ToStrings(report.droppedIndexes), c.dropped);
        EXPECT_EQ(ToStrings(report.unusable), c.unusable);
        EXPECT_EQ(ToStrings(report.brokenForeignKeys), c.brokenForeignKeys);
        // A refused command must also refuse to commit.
        if (!c.bDone) {
            EXPECT_FALSE(change.Commit());
        } else {
            EXPECT_EQ(report.way, c.way);
            ASSERT_TRUE(change.Commit());
        }
    }
    // A refused command must leave the schema, every row, the counters and the statistics as they
    // were.
    if (!c.bDone) {
        EXPECT_EQ(Everything(), everything);
        return;
    }

    // The new statement is the old one with only the one field changed, and
    // every kept field's definition is the old text.
    std::string expected = oldSql;
    // Each pair replaces the first occurrence in the old statement, in order. The ASSERT makes a
    // case fail if the text it expects to replace is not in the old statement.
    for (const auto& r : c.replacements) {
        size_t at = expected.find(r.first);
        ASSERT_NE(at, std::string::npos) << r.first;
        expected.replace(at, r.first.size(), r.second);
    }
    const std::string newSql = Sql(table);
    EXPECT_EQ(newSql, expected);
    const std::map<std::string, std::string> newDefs = Definitions(newSql);
    // Every field that was not deleted or changed must keep its definition text exactly, comments
    // included.
    for (const auto& def : oldDefs) {
        const bool bChanged =
            IsDeleted(c, def.first) || (c.command.kind == FieldCommandKind::kChange &&
                                        def.first == c.command.strField.GetString());
        if (!bChanged) {
            auto it = newDefs.find(def.first);
            ASSERT_NE(it, newDefs.end()) << def.first;
            EXPECT_EQ(it->second, def.second);
        }
    }

    // Called with the new names, these produce lists labelled and ordered like the before
    // snapshots, so a plain equality check covers the renamed field too.
    EXPECT_EQ(columnInfo(newNames, true), infoBefore);
    EXPECT_EQ(values(newNames), valuesBefore);
    EXPECT_EQ(indexes(true), indexesBefore);
    EXPECT_EQ(foreignKeys(true), keysBefore);
    EXPECT_EQ(otherTables(), othersBefore);
    EXPECT_EQ(bookkeeping(true), booksBefore);
    EXPECT_EQ(Rows("PRAGMA foreign_key_check"), Strings());
    EXPECT_EQ(Rows("PRAGMA integrity_check"), Strings{"t:ok"});
    // Every view that was not named still works.
    for (std::string view : Rows("SELECT name FROM sqlite_master WHERE type = 'view'")) {
        view = view.substr(2);
        if (std::find(c.unusable.begin(), c.unusable.end(), view) == c.unusable.end()) {
            EXPECT_EQ(Rows("SELECT count(*) FROM " + view).size(), 1u) << view;
            EXPECT_EQ(Rows("SELECT count(*) FROM " + view)[0].rfind("i:", 0), 0u) << view;
        }
    }
}

// A rebuild writes the table name quoted. The rebuild cases therefore replace the unquoted opening
// of the old statement with this.
const std::string kRebuilt = "CREATE TABLE \"every_kind\" (";

// Each case names its expected report lists in field order. The empty braces in the refused parent
// case only move the lists forward so that child lands in brokenForeignKeys. In the every_kind
// cases, deleting note goes by rebuild and leaves out note_check, every_kind_note and the trigger,
// while deleting back tick goes by ALTER TABLE. A STRICT table refuses a char column, and deleting
// the key of a WITHOUT ROWID table is refused.
INSTANTIATE_TEST_SUITE_P(
    Shell, FieldCommandKeeps,
    ::testing::Values(
        KeepCase{"AddToTableWithConstraints",
                 "every_kind",
                 Add("extra", "char"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"VIRTUAL,\n", "VIRTUAL, \"extra\" char,\n"}}},
        KeepCase{"RenameCarriesTheNameIntoConstraints",
                 "every_kind",
                 Rename("note", "memo"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"note VARCHAR", "\"memo\" VARCHAR"}, {"length(note)", "length(\"memo\")"}}},
        KeepCase{
            "RetypeKeepsConstraintsIndexesCounterAndStatistics",
            "every_kind",
            Retype("qty", "qty", "REAL"),
            true,
            FieldCommandWay::kRebuild,
            {{"CREATE TABLE every_kind (", kRebuilt}, {"qty INT DEFAULT", "qty REAL DEFAULT"}}},
        KeepCase{"RenameAndRetype",
                 "every_kind",
                 Retype("note", "memo", "TEXT"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE every_kind (", kRebuilt},
                  {"note VARCHAR(20)", "\"memo\" TEXT"},
                  {"length(note)", "length(\"memo\")"}}},
        KeepCase{"RetypeGeneratedColumn",
                 "every_kind",
                 Retype("total", "total", "REAL"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE every_kind (", kRebuilt},
                  {"total INT GENERATED", "total REAL GENERATED"}}},
        KeepCase{"DeleteLeavesOutItsConstraintAndIndex",
                 "every_kind",
                 Delete("note"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE every_kind (", kRebuilt},
                  {"note VARCHAR(20) COLLATE NOCASE /* an unbalanced ( in a comment */,\n  ", ""},
                  {"CHECK (price >= 0),\n  CONSTRAINT note_check CHECK (length(note) < 100)\n",
                   "CHECK (price >= 0)\n"}},
                 {"note_check"},
                 {"every_kind_note"},
                 {"every_kind_ins"}},
        KeepCase{"DeleteWithDropColumn",
                 "every_kind",
                 Delete("back tick"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"  `back tick` BLOB,\n", ""}}},
        KeepCase{"DeleteUsedByAGeneratedColumnIsRefused", "every_kind", Delete("qty"), false},
        KeepCase{"AddWithoutRowid",
                 "keyed",
                 Add("x", "varchar(20)"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"w)", "w, \"x\" varchar(20))"}}},
        KeepCase{
            "RetypeWithoutRowid",
            "keyed",
            Retype("v", "v", "TEXT"),
            true,
            FieldCommandWay::kRebuild,
            {{"CREATE TABLE keyed (", "CREATE TABLE \"keyed\" ("}, {"v INT NOT", "v TEXT NOT"}}},
        KeepCase{"RenameWithoutRowid",
                 "keyed",
                 Rename("w", "w2"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"w)", "\"w2\")"}}},
        KeepCase{"DeleteTheKeyOfATableWithoutRowidIsRefused", "keyed", Delete("k"), false},
        KeepCase{"DeleteWithoutRowid",
                 "keyed",
                 Delete("w"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{", w)", ")"}}},
        KeepCase{"AddToStrict",
                 "strict_t",
                 Add("d", "INTEGER"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"c ANY)", "c ANY, \"d\" INTEGER)"}}},
        KeepCase{"AddToStrictATypeItRefuses", "strict_t", Add("d", "char"), false},
        KeepCase{"RetypeInStrict",
                 "strict_t",
                 Retype("c", "c", "TEXT"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE strict_t (", "CREATE TABLE \"strict_t\" ("}, {"c ANY", "c TEXT"}}},
        KeepCase{"RenameInStrict",
                 "strict_t",
                 Rename("b", "bb"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"b TEXT", "\"bb\" TEXT"}}},
        KeepCase{"DeleteInStrict",
                 "strict_t",
                 Delete("b"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"b TEXT, ", ""}}},
        KeepCase{"ParentKeepsItsKeysThroughARebuild",
                 "parent",
                 Retype("name", "name", "VARCHAR(40)"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE parent (", "CREATE TABLE \"parent\" ("},
                  {"name TEXT", "name VARCHAR(40)"}}},
        KeepCase{"AddToParent",
                 "parent",
                 Add("extra", "char"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"name TEXT)", "name TEXT, \"extra\" char)"}}},
        KeepCase{"RenameParentKeyCarriesIntoChild",
                 "parent",
                 Rename("code", "pcode"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"code TEXT", "\"pcode\" TEXT"}}},
        KeepCase{"DeleteThatViewAndTriggerUse",
                 "parent",
                 Delete("name"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE parent (", "CREATE TABLE \"parent\" ("}, {", name TEXT", ""}},
                 {},
                 {},
                 {"parent_names", "child_ins"}},
        KeepCase{"DeleteParentKeyIsRefused",
                 "parent",
                 Delete("code"),
                 false,
                 FieldCommandWay::kRebuild,
                 {},
                 {},
                 {},
                 {},
                 {"child"}},
        KeepCase{"DeleteChildKeyLeavesOutItsForeignKey",
                 "child",
                 Delete("pcode"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE child (", "CREATE TABLE \"child\" ("},
                  {"\n                    pcode TEXT, v, FOREIGN KEY (pcode) REFERENCES "
                   "parent(code))",
                   "\n                    v)"}},
                 {"FOREIGN KEY (pcode) REFERENCES parent(code)"}},
        KeepCase{"RetypeChildKeepsItsForeignKeys",
                 "child",
                 Retype("pid", "pid", "INT"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE child (", "CREATE TABLE \"child\" ("},
                  {"pid INTEGER REFERENCES", "pid INT REFERENCES"}}},
        KeepCase{"AddToLoose",
                 "loose",
                 Add("e", "BLOB"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"d REAL)", "d REAL, \"e\" BLOB)"}}},
        KeepCase{"RenameInLoose",
                 "loose",
                 Rename("b", "B2"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{"b INT", "\"B2\" INT"}}},
        KeepCase{"RetypeUntypedField",
                 "loose",
                 Retype("a", "a", "TEXT"),
                 true,
                 FieldCommandWay::kRebuild,
                 {{"CREATE TABLE loose (a,", "CREATE TABLE \"loose\" (a TEXT,"}}},
        KeepCase{"DeleteFromLoose",
                 "loose",
                 Delete("d"),
                 true,
                 FieldCommandWay::kAlterTable,
                 {{", d REAL", ""}}}),
    [](const ::testing::TestParamInfo<KeepCase>& p) { return p.param.name; });

} // namespace
