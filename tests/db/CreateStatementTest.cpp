// The create statement reader: tokens as SQLite's tokenizer makes them,
// the parts of CREATE TABLE statements from SQLite's own documentation and
// from the sqlite3 shell, and edits checked against what SQLite's own
// ALTER TABLE writes into the schema.
#include "db/createstatement.h"

#include "EveryKindTable.h"
#include "TestDbFile.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Copies the bytes from nBegin up to, but not including, nEnd out of the statement's buffer. Spans
// are byte offsets, so an empty span gives "". For example, span {15, 16} of "CREATE TABLE t(a)"
// gives "a".
std::string Text(const CString& strSql, const TextSpan& span) {
    return std::string(strSql.GetString() + span.nBegin,
                       static_cast<size_t>(span.nEnd - span.nBegin));
}

// The tokens of a text as kind letters and their texts.
std::string Tokens(const char* pszSql) {
    // A token's letter is picked by the integer value of its SqlTokenKind, so the order of this
    // array has to follow the enum's values. A new kind needs a letter added in its place.
    const char kinds[] = {'s', 'c', 'w', 'q', 't', 'x', 'n', 'p'};
    std::string out;
    // The CString is kept so that each token's span can be read back out of the same buffer
    // TokenizeSql saw.
    CString strSql(pszSql);
    for (const SqlToken& t : TokenizeSql(strSql)) {
        // Spaces are skipped, so the expected strings list only the other tokens, joined by single
        // spaces. For example, "(1+2)" gives "p:( n:1 p:+ n:2 p:)".
        if (t.kind != SqlTokenKind::kSpace)
            out += std::string(out.empty() ? "" : " ") + kinds[static_cast<int>(t.kind)] + ":" +
                   Text(strSql, {t.nBegin, t.nEnd});
    }
    return out;
}

// Commas and parentheses inside any of the four quotation marks stay in one token, and so does a
// doubled quotation mark. A line comment stops before its newline. A non-ASCII name is a word. A
// lone "$" is punctuation, but after the first letter it belongs to the word. "a.b" is three
// tokens. A number may have an exponent or start with a dot.
TEST(TokenizeSql, TakesQuotationsAndCommentsWhole) {
    struct Case {
        const char* sql;
        const char* tokens;
    };
    const Case cases[] = {
        {"a, \"b,(\"\"c\", [d)], `e``,`", "w:a p:, q:\"b,(\"\"c\" p:, q:[d)] p:, q:`e``,`"},
        {"'it''s, (' X'00ff' x 12.5e-3 .5", "t:'it''s, (' x:X'00ff' w:x n:12.5e-3 n:.5"},
        {"a -- b, (c\n, /* ) , */ d", "w:a c:-- b, (c p:, c:/* ) , */ w:d"},
        {"名前 INT", "w:名前 w:INT"},
        {"$a _b a$1 a.b", "p:$ w:a w:_b w:a$1 w:a p:. w:b"},
        {"(1+2)", "p:( n:1 p:+ n:2 p:)"},
    };
    // Streaming c.sql labels a failing case with its input.
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.sql), c.tokens) << c.sql;
}

// An unclosed quotation, bracket, blob or block comment becomes one last token that reaches
// exactly to the end of the text, and the flag is set.
TEST(TokenizeSql, UnclosedRunsToTheEndAndIsReported) {
    for (const char* sql : {"a 'b", "a \"b", "a [b", "a `b", "a /* b", "x'00"}) {
        bool bUnclosed = false;
        std::vector<SqlToken> tokens = TokenizeSql(sql, &bUnclosed);
        EXPECT_TRUE(bUnclosed) << sql;
        ASSERT_FALSE(tokens.empty());
        // The end is compared with the byte length. For example, "a 'b" is 4 bytes, so its text
        // token runs from 2 to 4.
        EXPECT_EQ(tokens.back().nEnd, static_cast<int>(std::string(sql).size())) << sql;
    }
    // The flag starts as true to prove that TokenizeSql writes false, rather than leaving it
    // alone, for a line comment that needs no closing mark.
    bool bUnclosed = true;
    TokenizeSql("a -- comment to the end", &bUnclosed);
    EXPECT_FALSE(bUnclosed);
}

// The outer quotation is removed, and a doubled mark of the same kind becomes one. Brackets have
// nothing to undouble, so "[a\"b]" keeps its inner quote. Empty brackets give an empty name.
TEST(TokenName, RemovesQuotationAsSqliteDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},   {"\"a\"\"b\"", "a\"b"}, {"[a\"b]", "a\"b"},
        {"`a``b`", "a`b"},    {"'a''b'", "a'b"},      {"[]", ""},
        {"\"名前\"", "名前"},
    };
    for (const auto& c : cases) {
        CString strSql(c.first);
        std::vector<SqlToken> tokens = TokenizeSql(strSql);
        // Each input must be a single token, so TokenName is shown a whole quotation.
        ASSERT_EQ(tokens.size(), 1u) << c.first;
        EXPECT_EQ(std::string(TokenName(strSql, tokens[0]).GetString()), c.second);
    }
}

// One create statement and what the reader must find in it.
struct ParseCase {
    // A label that PrintTo shows in failure messages in place of the whole case.
    const char* source;
    const char* sql;
    // Each column as "name|type|whole definition".
    std::vector<std::string> columns;
    // Each table constraint as "name|text|column,column".
    std::vector<std::string> constraints;
    // The options the reader must find after the closing parenthesis, in either order and
    // separated by a comma.
    bool bWithoutRowid;
    bool bStrict;
    // The names of the columns the reader marks as generated, in column order.
    std::vector<std::string> generated;
};

// googletest finds this overload for the parameter type, so a failing case is named by its
// description rather than printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.source;
}

class ParseDocumentation : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDocumentation, FindsColumnsConstraintsAndOptions) {
    // ParseCreateTable must accept every case here; the refused forms are checked separately
    // below.
    const ParseCase& c = GetParam();
    CreateTableStatement stmt;
    CString strSql(c.sql);
    ASSERT_TRUE(ParseCreateTable(strSql, stmt)) << c.sql;
    std::vector<std::string> columns;
    std::vector<std::string> generated;
    for (const ColumnDefinition& col : stmt.columns) {
        // strName is the name without quotation marks, while type and whole are the source text. A
        // column with no declared type flattens to "a||a".
        columns.push_back(std::string(col.strName.GetString()) + "|" + Text(strSql, col.type) +
                          "|" + Text(strSql, col.whole));
        // The name span must cover text, even when the name was quoted.
        EXPECT_EQ(Text(strSql, col.name).empty(), false);
        if (col.bGenerated)
            generated.push_back(col.strName.GetString());
    }
    EXPECT_EQ(columns, c.columns);
    std::vector<std::string> constraints;
    for (const TableConstraint& tc : stmt.constraints) {
        std::string names;
        for (const CString& name : tc.columns)
            names += (names.empty() ? "" : ",") + std::string(name.GetString());
        // A constraint without a CONSTRAINT clause has an empty name. Its columns come from its
        // column list, or from the names a CHECK expression uses.
        constraints.push_back(std::string(tc.strName.GetString()) + "|" + Text(strSql, tc.whole) +
                              "|" + names);
    }
    // Constraints written one after another without a comma come out as separate entries. In the
    // last case, "CONSTRAINT pair UNIQUE (a, b) CHECK (a <> b)" gives a named UNIQUE and an
    // unnamed CHECK.
    EXPECT_EQ(constraints, c.constraints);
    EXPECT_EQ(stmt.bWithoutRowid, c.bWithoutRowid);
    EXPECT_EQ(stmt.bStrict, c.bStrict);
    EXPECT_EQ(generated, c.generated);
}

// Create statements as SQLite's documentation writes them (datatype3,
// foreignkeys, gencol, withoutrowid, stricttables, lang_createtable,
// autoinc), with the comments and layout of the pages.
INSTANTIATE_TEST_SUITE_P(
    Sqlite, ParseDocumentation,
    ::testing::Values(
        ParseCase{"datatype3: affinity by rule, a comment after each comma",
                  "CREATE TABLE t1(\n"
                  "    t  TEXT,     -- text affinity by rule 2\n"
                  "    nu NUMERIC,  -- numeric affinity by rule 5\n"
                  "    i  INTEGER,  -- integer affinity by rule 1\n"
                  "    r  REAL,     -- real affinity by rule 4\n"
                  "    no BLOB      -- no affinity by rule 3\n"
                  ");",
                  {"t|TEXT|t  TEXT", "nu|NUMERIC|nu NUMERIC", "i|INTEGER|i  INTEGER",
                   "r|REAL|r  REAL", "no|BLOB|no BLOB"},
                  {},
                  false,
                  false,
                  {}},
        ParseCase{"datatype3: collating sequences in block comments",
                  "CREATE TABLE t1(\n"
                  "    x INTEGER PRIMARY KEY,\n"
                  "    a,                 /* collating sequence BINARY */\n"
                  "    b COLLATE BINARY,  /* collating sequence BINARY */\n"
                  "    c COLLATE RTRIM,   /* collating sequence RTRIM  */\n"
                  "    d COLLATE NOCASE   /* collating sequence NOCASE */\n"
                  ");",
                  {"x|INTEGER|x INTEGER PRIMARY KEY", "a||a", "b||b COLLATE BINARY",
                   "c||c COLLATE RTRIM", "d||d COLLATE NOCASE"},
                  {},
                  false,
                  false,
                  {}},
        ParseCase{"foreignkeys: a table constraint referring to another table",
                  "CREATE TABLE track(\n"
                  "  trackid     INTEGER,\n"
                  "  trackname   TEXT,\n"
                  "  trackartist INTEGER,\n"
                  "  FOREIGN KEY(trackartist) REFERENCES artist(artistid)\n"
                  ");",
                  {"trackid|INTEGER|trackid     INTEGER", "trackname|TEXT|trackname   TEXT",
                   "trackartist|INTEGER|trackartist INTEGER"},
                  {"|FOREIGN KEY(trackartist) REFERENCES artist(artistid)|trackartist"},
                  false,
                  false,
                  {}},
        ParseCase{"foreignkeys: a composite primary key",
                  "CREATE TABLE album(\n"
                  "  albumartist TEXT,\n"
                  "  albumname TEXT,\n"
                  "  albumcover BINARY,\n"
                  "  PRIMARY KEY(albumartist, albumname)\n"
                  ");",
                  {"albumartist|TEXT|albumartist TEXT", "albumname|TEXT|albumname TEXT",
                   "albumcover|BINARY|albumcover BINARY"},
                  {"|PRIMARY KEY(albumartist, albumname)|albumartist,albumname"},
                  false,
                  false,
                  {}},
        ParseCase{"foreignkeys: a column constraint with actions",
                  "CREATE TABLE track(\n"
                  "  trackid     INTEGER,\n"
                  "  trackname   TEXT,\n"
                  "  trackartist INTEGER REFERENCES artist(artistid) ON UPDATE CASCADE\n"
                  ");",
                  {"trackid|INTEGER|trackid     INTEGER", "trackname|TEXT|trackname   TEXT",
                   "trackartist|INTEGER|trackartist INTEGER REFERENCES artist(artistid) ON "
                   "UPDATE CASCADE"},
                  {},
                  false,
                  false,
                  {}},
        ParseCase{"gencol: virtual and stored generated columns",
                  "CREATE TABLE t1(\n"
                  "   a INTEGER PRIMARY KEY,\n"
                  "   b INT,\n"
                  "   c TEXT,\n"
                  "   d INT GENERATED ALWAYS AS (a*abs(b)) VIRTUAL,\n"
                  "   e TEXT GENERATED ALWAYS AS (substr(c,b,b+1)) STORED\n"
                  ");",
                  {"a|INTEGER|a INTEGER PRIMARY KEY", "b|INT|b INT", "c|TEXT|c TEXT",
                   "d|INT|d INT GENERATED ALWAYS AS (a*abs(b)) VIRTUAL",
                   "e|TEXT|e TEXT GENERATED ALWAYS AS (substr(c,b,b+1)) STORED"},
                  {},
                  false,
                  false,
                  {"d", "e"}},
        ParseCase{"withoutrowid: IF NOT EXISTS and WITHOUT ROWID",
                  "CREATE TABLE IF NOT EXISTS wordcount(\n"
                  "  word TEXT PRIMARY KEY,\n"
                  "  cnt INTEGER\n"
                  ") WITHOUT ROWID;",
                  {"word|TEXT|word TEXT PRIMARY KEY", "cnt|INTEGER|cnt INTEGER"},
                  {},
                  true,
                  false,
                  {}},
        ParseCase{"stricttables: both options",
                  "CREATE TABLE t1(a INT, b ANY, c TEXT PRIMARY KEY) STRICT, WITHOUT ROWID;",
                  {"a|INT|a INT", "b|ANY|b ANY", "c|TEXT|c TEXT PRIMARY KEY"},
                  {},
                  true,
                  true,
                  {}},
        ParseCase{"lang_createtable: a descending primary key constraint",
                  "CREATE TABLE t(x INTEGER, y, z, PRIMARY KEY(x DESC));",
                  {"x|INTEGER|x INTEGER", "y||y", "z||z"},
                  {"|PRIMARY KEY(x DESC)|x"},
                  false,
                  false,
                  {}},
        ParseCase{"lang_createtable: a schema name and a type of several words",
                  "CREATE TEMP TABLE main.t(a UNSIGNED BIG INT, b VARCHAR(255) NOT NULL, "
                  "c DECIMAL(10,5) DEFAULT (1.5), d DOUBLE PRECISION)",
                  {"a|UNSIGNED BIG INT|a UNSIGNED BIG INT",
                   "b|VARCHAR(255)|b VARCHAR(255) NOT NULL",
                   "c|DECIMAL(10,5)|c DECIMAL(10,5) DEFAULT (1.5)",
                   "d|DOUBLE PRECISION|d DOUBLE PRECISION"},
                  {},
                  false,
                  false,
                  {}},
        ParseCase{"autoinc and named constraints, with and without commas between them",
                  "CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, a, b, "
                  "CONSTRAINT pair UNIQUE (a, b) CHECK (a <> b), CONSTRAINT \"check\" CHECK "
                  "(length(b) > 0))",
                  {"id|INTEGER|id INTEGER PRIMARY KEY AUTOINCREMENT", "a||a", "b||b"},
                  {"pair|CONSTRAINT pair UNIQUE (a, b)|a,b", "|CHECK (a <> b)|a,b",
                   "check|CONSTRAINT \"check\" CHECK (length(b) > 0)|b"},
                  false,
                  false,
                  {}}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return "Case" + std::to_string(p.index); });

// Each of these is refused. CREATE TABLE ... AS, virtual tables and views have no column
// definitions. The others have unbalanced parentheses, an unclosed quotation or comment, an empty
// item between commas, a dangling WITHOUT, trailing words, or a table constraint ahead of the
// first column.
TEST(ParseCreateTable, RefusesWhatIsNoTableDefinition) {
    const char* refused[] = {
        "CREATE TABLE t AS SELECT 1",  "CREATE VIRTUAL TABLE t USING fts5(a, b)",
        "CREATE VIEW v AS SELECT 1",   "CREATE TABLE t(a, b",
        "CREATE TABLE t(a 'unclosed)", "CREATE TABLE t(a /* unclosed)",
        "CREATE TABLE t(a, , b)",      "CREATE TABLE t(a) WITHOUT",
        "CREATE TABLE t(a) garbage",   "CREATE TABLE t(UNIQUE(a), a)",
    };
    for (const char* sql : refused) {
        // A fresh statement for each input, so nothing is carried over from an earlier refusal.
        CreateTableStatement stmt;
        EXPECT_FALSE(ParseCreateTable(sql, stmt)) << sql;
    }
}

TEST(ParseCreateTable, CheckNamesColumnsButNotFunctionsQualifiersOrKeywords) {
    // "length" and "lower" are columns here as well as functions; "t." is
    // the table; "NULL" and "AND" are keywords, though columns have those
    // names in quotation marks.
    CreateTableStatement stmt;
    ASSERT_TRUE(ParseCreateTable(
        "CREATE TABLE t(length, lower, \"NULL\", \"AND\", x, y, "
        "CHECK (length(x) > 0 AND t.y IS NOT NULL), CHECK (\"NULL\" COLLATE NOCASE <> 'x'))",
        stmt));
    // Both CHECKs name columns, so both are kept as constraints.
    ASSERT_EQ(stmt.constraints.size(), 2u);
    std::vector<std::string> first, second;
    for (const CString& s : stmt.constraints[0].columns)
        first.push_back(s.GetString());
    for (const CString& s : stmt.constraints[1].columns)
        second.push_back(s.GetString());
    // "length" before "(" counts as a call, not a column, and "t." is taken as a qualifier. The
    // columns are listed in the order they appear.
    EXPECT_EQ(first, (std::vector<std::string>{"x", "y"}));
    // The quoted "NULL" is a column. NOCASE after COLLATE and the string 'x' are not.
    EXPECT_EQ(second, (std::vector<std::string>{"NULL"}));
}

// The event is found after TEMP, IF NOT EXISTS, a schema qualifier and a name that is itself a
// quoted event keyword. Lower-case keywords are accepted. The timing word may be left out, as in
// the fourth case. A statement that ends at the name gives kUnknown.
TEST(ParseTriggerEvent, FindsTheEventAfterTheName) {
    const std::pair<const char*, TriggerEvent> cases[] = {
        {"CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1; END", TriggerEvent::kInsert},
        {"CREATE TRIGGER IF NOT EXISTS \"update\" BEFORE DELETE ON x BEGIN UPDATE y SET a = 1; "
         "END",
         TriggerEvent::kDelete},
        {"CREATE TEMP TRIGGER main.[insert] INSTEAD OF UPDATE OF a, b ON v BEGIN SELECT 1; END",
         TriggerEvent::kUpdate},
        {"create trigger t update on x begin select 1; end", TriggerEvent::kUpdate},
        {"CREATE TRIGGER t", TriggerEvent::kUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTriggerEvent(c.first), c.second) << c.first;
}

// Removing a column takes its own comma and line comment with it. For the last column, the comma
// before it goes instead, so "  b TEXT,    -- the b" becomes "  b TEXT    -- the b" and keeps its
// comment and spacing.
TEST(RemoveColumnEdits, TakesTheCommaAndTheCommentThatBelongToTheItem) {
    const char* sql = "CREATE TABLE t(\n"
                      "  a INT,     -- the a\n"
                      "  b TEXT,    -- the b\n"
                      "  c REAL     -- the c\n"
                      ")";
    struct Case {
        size_t column;
        const char* expected;
    };
    const Case cases[] = {
        {0, "CREATE TABLE t(\n  b TEXT,    -- the b\n  c REAL     -- the c\n)"},
        {1, "CREATE TABLE t(\n  a INT,     -- the a\n  c REAL     -- the c\n)"},
        {2, "CREATE TABLE t(\n  a INT,     -- the a\n  b TEXT    -- the b\n)"},
    };
    for (const Case& c : cases) {
        CreateTableStatement stmt;
        // Each case parses the text again, because the edits are computed against one parse.
        ASSERT_TRUE(ParseCreateTable(sql, stmt));
        std::vector<CString> removed;
        EXPECT_EQ(
            std::string(
                ApplyEdits(stmt.strSql, RemoveColumnEdits(stmt, c.column, &removed)).GetString()),
            c.expected);
        // No table constraint here names a, b or c, so nothing is reported as removed.
        EXPECT_TRUE(removed.empty());
    }
}

// Removing b drops the comma after a, but the comment belongs to a. A newline is kept after the
// comment, or the closing parenthesis would become part of it.
TEST(RemoveColumnEdits, KeepsALineCommentOffTheClosingParenthesis) {
    CreateTableStatement stmt;
    ASSERT_TRUE(ParseCreateTable("CREATE TABLE t(a, -- the a\n b)", stmt));
    // A null pointer is accepted when the caller does not want the removed constraints listed.
    EXPECT_EQ(std::string(ApplyEdits(stmt.strSql, RemoveColumnEdits(stmt, 1, nullptr)).GetString()),
              "CREATE TABLE t(a -- the a\n)");
}

// Removing b drops the UNIQUE, the FOREIGN KEY and the CHECK that follows it without a comma,
// because each names b. CHECK (c > 0) names only c and stays, together with its CONSTRAINT name.
TEST(RemoveColumnEdits, LeavesOutTheConstraintsThatNameTheColumn) {
    CreateTableStatement stmt;
    ASSERT_TRUE(ParseCreateTable("CREATE TABLE t(a, b, c, UNIQUE (a,\n b), "
                                 "CONSTRAINT keep CHECK (c > 0), FOREIGN KEY (b) REFERENCES p(x) "
                                 "CHECK (b <> c))",
                                 stmt));
    std::vector<CString> removed;
    EXPECT_EQ(
        std::string(ApplyEdits(stmt.strSql, RemoveColumnEdits(stmt, 1, &removed)).GetString()),
        "CREATE TABLE t(a, c, CONSTRAINT keep CHECK (c > 0))");
    std::vector<std::string> labels;
    for (const CString& s : removed)
        labels.push_back(s.GetString());
    // The removed constraints are reported in statement order, with whitespace collapsed: "UNIQUE
    // (a,\n b)" is reported as "UNIQUE (a, b)".
    EXPECT_EQ(labels, (std::vector<std::string>{"UNIQUE (a, b)", "FOREIGN KEY (b) REFERENCES p(x)",
                                                "CHECK (b <> c)"}));
}

// The whole type span is replaced, including a comment inside it, and the constraints after it
// stay. A column without a type gets the new type right after its name, quoted or not, and ahead
// of any constraint.
TEST(RetypeColumnEdit, ReplacesTheTypeAndKeepsTheConstraints) {
    CreateTableStatement stmt;
    ASSERT_TRUE(ParseCreateTable("CREATE TABLE t(a VARCHAR /* width */ (20) NOT NULL COLLATE "
                                 "NOCASE, b DEFAULT 5, \"c\")",
                                 stmt));
    EXPECT_EQ(std::string(ApplyEdits(stmt.strSql, {RetypeColumnEdit(stmt, 0, "TEXT")})),
              "CREATE TABLE t(a TEXT NOT NULL COLLATE NOCASE, b DEFAULT 5, \"c\")");
    EXPECT_EQ(std::string(ApplyEdits(stmt.strSql, {RetypeColumnEdit(stmt, 1, "INTEGER")})),
              "CREATE TABLE t(a VARCHAR /* width */ (20) NOT NULL COLLATE NOCASE, b INTEGER "
              "DEFAULT 5, \"c\")");
    EXPECT_EQ(std::string(ApplyEdits(stmt.strSql, {RetypeColumnEdit(stmt, 2, "REAL")})),
              "CREATE TABLE t(a VARCHAR /* width */ (20) NOT NULL COLLATE NOCASE, b DEFAULT 5, "
              "\"c\" REAL)");
}

// The old name is matched without regard to ASCII case, in the column list, inside a function's
// arguments, in brackets, after a qualifier and in the WHERE clause. The new name is written as
// given. The index name, the table name and the string literal 'a' are left alone, even when they
// spell the old name.
TEST(RenameIndexColumn, RenamesTheColumnInTheListAndTheWhereClause) {
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE INDEX i ON t(a, b COLLATE NOCASE DESC)",
         "CREATE INDEX i ON t(\"n\", b COLLATE NOCASE DESC)"},
        {"CREATE UNIQUE INDEX \"a\" ON \"a\" (lower(a), [a]) WHERE a > 0 AND b.a IS NULL",
         "CREATE UNIQUE INDEX \"a\" ON \"a\" (lower(\"n\"), \"n\") WHERE \"n\" > 0 AND b.\"n\" IS "
         "NULL"},
        {"CREATE INDEX i ON t(b) WHERE 'a' <> b", "CREATE INDEX i ON t(b) WHERE 'a' <> b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(RenameIndexColumn(c.first, "A", "\"n\"").GetString()), c.second);
}

// Create statements as the sqlite3 shell stores them, checked against
// SQLite itself: the columns that the reader finds are those of PRAGMA
// table_xinfo, and the added and renamed column are placed and written as
// ALTER TABLE ADD COLUMN and RENAME COLUMN write them.
const std::string kShellTables = std::string(kEveryKindTable) + R"sql(
CREATE TABLE keyed (k TEXT PRIMARY KEY, v INT NOT NULL DEFAULT 1) WITHOUT ROWID;
CREATE TABLE strict_t (a INTEGER, b TEXT, c ANY) STRICT;
CREATE TABLE [名前 table] ("列" TEXT, x);
CREATE TABLE bare(a,b);
)sql";

TEST(ParseCreateTable, ShellStatementsAgreeWithSqlite) {
    TestTempDir dir;
    const std::string db = dir.File("shell.db");
    // An empty result means the shell ran the whole script without an error.
    ASSERT_EQ(testdb::ShellSql(db, kShellTables), "");
    std::vector<std::string> tables =
        testdb::TypedRows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                              "LIKE 'sqlite%' ORDER BY rowid");
    // The four tables listed here, together with those of kEveryKindTable, must come to five,
    // leaving out SQLite's own tables.
    ASSERT_EQ(tables.size(), 5u);
    for (std::string table : tables) {
        // TypedRows puts a type letter and a colon before each value, as in "t:keyed". The first
        // two characters are dropped to get the bare name.
        table = table.substr(2);
        SCOPED_TRACE(table);
        const std::string where = " WHERE type = 'table' AND name = '" + table + "'";
        std::string sql = testdb::QueryRows(db, "SELECT sql FROM sqlite_master" + where)[0][0];
        CreateTableStatement stmt;
        ASSERT_TRUE(ParseCreateTable(sql.c_str(), stmt));
        std::vector<std::string> names;
        for (const ColumnDefinition& col : stmt.columns)
            names.push_back("t:" + std::string(col.strName.GetString()));
        // table_xinfo also lists hidden and generated columns, so the reader has to report
        // generated columns among the others.
        EXPECT_EQ(names, testdb::TypedRows(db, "SELECT name FROM pragma_table_xinfo('" + table +
                                                   "') ORDER BY cid"));

        // The table made again from its own statement after each change.
        auto restore = [&] {
            // The table is dropped and made again from the statement stored at the start, so each
            // edit is compared against the same original text.
            ASSERT_EQ(testdb::ExecSql(db, "DROP TABLE " + testdb::QuoteName(table) + "; " + sql),
                      "");
        };
        const std::string alter = "ALTER TABLE " + testdb::QuoteName(table);

        // Added as ADD COLUMN adds it.
        CString strAdded = ApplyEdits(stmt.strSql, {AddColumnEdit(stmt, "\"extra\" TEXT")});
        ASSERT_EQ(testdb::ExecSql(db, alter + " ADD COLUMN \"extra\" TEXT"), "");
        EXPECT_EQ(testdb::QueryRows(db, "SELECT sql FROM sqlite_master" + where)[0][0],
                  strAdded.GetString());
        restore();

        // Every column renamed as RENAME COLUMN renames it.
        for (size_t i = 0; i < stmt.columns.size(); ++i) {
            const std::string name = stmt.columns[i].strName.GetString();
            SCOPED_TRACE(name);
            CString strRenamed = ApplyEdits(stmt.strSql, RenameColumnEdits(stmt, i, "\"renamed\""));
            // QuoteName quotes the old name, so names such as "列" or ones with spaces reach RENAME
            // COLUMN whole.
            ASSERT_EQ(testdb::ExecSql(db, alter + " RENAME COLUMN " + testdb::QuoteName(name) +
                                              " TO \"renamed\""),
                      "");
            EXPECT_EQ(testdb::QueryRows(db, "SELECT sql FROM sqlite_master" + where)[0][0],
                      strRenamed.GetString());
            restore();
        }
    }
}

} // namespace
