// The SQLite side of the Access conversion without a window: the naming
// rules, the three forms of a table, the row copy with its failures, and
// the log. Checked in the database and log files themselves.
#include "db/accessexpr.h"
#include "db/accessnames.h"
#include "db/accessrowcopy.h"
#include "db/accesstable.h"
#include "db/conversionlog.h"
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"

#include "FileSizeLimit.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tests the SQLite side of converting Access data, checked by reading back the database and log
// files the code writes. The naming helpers pick the new database file, the system-table test and
// the dated log path, and the translators turn Access types, default values and descriptions into
// SQL text. MakeAccessTable makes each table in one of three forms and records its name in a list
// shared across calls, so that later calls know which tables this run made. CAccessRowCopy is
// driven in the order Begin, Prepare, Bind and Insert per row, then Commit. CConversionLog writes
// CRLF lines until it is closed or a write fails.
struct NewNameCase {
    // The Access file name handed to NewDatabaseName as the source name.
    const char* pszFile;
    bool bChosenInFolder; // the chosen file lies in the new file's folder
    // Only the file name is expected; the folder comes from the temporary directory.
    const char* pszExpected;
};

TEST(AccessNames, NewDatabaseName) {
    const NewNameCase cases[] = {
        {"Sales.mdb", false, "Sales.db"},
        {"mdbdata.mdb", false, "mdbdata.db"},
        {"mdb_stuff.accdb", false, "mdb_stuff.db"},
        {"cmdb.mdb", false, "cmdb.db"},
        {"X.MDB", false, "X.db"},
        {"Mixed.AccDb", false, "Mixed.db"},
        {"archive.acc", false, "archive.db"},
        {"two.dots.mdb", false, "two.dots.db"},
        {"noext", false, "noext.db"},
        {"data.db", true, "data_1.db"},
        {"local.mdb", true, "local.db"},
    };
    for (const NewNameCase& c : cases) {
        TestTempDir dir, other;
        // The chosen file is really written, so a clash is with an existing file on disk and not
        // just a matching string.
        const std::string strChosen = (c.bChosenInFolder ? dir : other).File(c.pszFile);
        WriteFile(strChosen, "chosen");
        EXPECT_EQ(std::string(NewDatabaseName(c.pszFile, dir.Path().c_str(), strChosen.c_str())),
                  c.pszExpected)
            << c.pszFile;
    }
}

// Access default values that SQLite can say, and those it cannot (false).
TEST(AccessDesign, DefaultValues) {
    // The expected cases show -1 and True both becoming 1, double-quoted text turned into
    // single-quoted SQL with doubled quotes, and dates written as 'YYYY-MM-DD HH:MM:SS'. A time
    // with no date gets 1899-12-30, impossible dates such as 29 February 2023 are refused, and so
    // is any expression.
    const struct {
        const char* pszAccess;
        int nDaoType;
        const char* pszSql; // nullptr: not translated
    } cases[] = {
        {"0", 4, "0"},
        {"=42", 4, "42"},
        {"+7", 4, "7"},
        {" -2.5 ", 7, "-2.5"},
        {"1e3", 7, "1e3"},
        {".5", 7, ".5"},
        {"-1", 1, "1"},
        {"0", 1, "0"},
        {"True", 1, "1"},
        {"no", 1, "0"},
        {"ON", 1, "1"},
        {"Off", 1, "0"},
        {"Null", 10, "NULL"},
        {"\"abc\"", 10, "'abc'"},
        {"\"a\"\"b'c\"", 10, "'a\"b''c'"},
        {"'x'", 10, "'x'"},
        {"\"\"", 10, "''"},
        {"date()", 8, "CURRENT_DATE"},
        {"Now ( )", 8, "CURRENT_TIMESTAMP"},
        {"=Time()", 8, "CURRENT_TIME"},
        {"#2024-03-15#", 8, "'2024-03-15 00:00:00'"},
        {"#3/15/2024#", 8, "'2024-03-15 00:00:00'"},
        {"#12/31/1999 11:59:59 PM#", 8, "'1999-12-31 23:59:59'"},
        {"#12:30 AM#", 8, "'1899-12-30 00:30:00'"},
        {"#2024/2/29 08:05#", 8, "'2024-02-29 08:05:00'"},
        {"#2023-02-29#", 8, nullptr},
        {"#13/1/2024#", 8, nullptr},
        {"#1/1/2024 25:00#", 8, nullptr},
        {"##", 8, nullptr},
        {"\"abc", 10, nullptr},
        {"\"a\"b\"", 10, nullptr},
        {"Date()+1", 8, nullptr},
        {"DateAdd(\"d\",1,Date())", 8, nullptr},
        {"[Other]", 4, nullptr},
        {"1-2", 4, nullptr},
        {"1e", 7, nullptr},
        {"", 4, nullptr},
        {"=", 4, nullptr},
    };
    for (const auto& c : cases) {
        CString strSql = "unchanged";
        // AccessDefaultSql reports success through its result and writes the SQL into strSql.
        const bool bDone = AccessDefaultSql(c.pszAccess, c.nDaoType, strSql);
        EXPECT_EQ(bDone, c.pszSql != nullptr) << c.pszAccess;
        // The check on pszSql keeps a std::string from being built from nullptr when the result
        // and the expected outcome disagree.
        if (bDone && c.pszSql) {
            EXPECT_EQ(std::string(strSql), c.pszSql) << c.pszAccess;
        }
    }
}

// The declared types and the affinity SQLite gives each: the same as the
// plain types of earlier conversions, but for Yes/No, whose values are now
// the numbers 1 and 0.
TEST(AccessDesign, DeclaredTypesAndTheirAffinities) {
    // Each declared type is created as a real column and given the text '12'; typeof shows the
    // affinity SQLite derives from the type name. BOOLEAN and DECIMAL(19,4) get numeric affinity,
    // so '12' becomes an integer; DATETIME TEXT contains TEXT and stays text; BLOB keeps the value
    // as it was given, which is text.
    const struct {
        int nDaoType;
        long lSize;
        int nPrecision, nScale;
        const char* pszType;
        const char* pszAffinity; // of a text '12' stored in the column
    } cases[] = {
        {1, 1, 0, 0, "BOOLEAN", "integer"},
        {2, 1, 0, 0, "INTEGER", "integer"},
        {3, 2, 0, 0, "INTEGER", "integer"},
        {4, 4, 0, 0, "INTEGER", "integer"},
        {16, 8, 0, 0, "INTEGER", "integer"},
        {5, 8, 0, 0, "DECIMAL(19,4)", "integer"},
        {20, 17, 18, 4, "DECIMAL(18,4)", "integer"},
        {6, 4, 0, 0, "REAL", "real"},
        {7, 8, 0, 0, "REAL", "real"},
        {8, 8, 0, 0, "DATETIME TEXT", "text"},
        {10, 50, 0, 0, "VARCHAR(50)", "text"},
        {12, 0, 0, 0, "TEXT", "text"},
        {15, 16, 0, 0, "TEXT", "text"},
        {9, 255, 0, 0, "BLOB", "text"},
        {11, 0, 0, 0, "BLOB", "text"},
    };
    // One in-memory database serves every case; the table is dropped and made again each round.
    SqliteDb db(OpenDatabase(":memory:", TextEncoding::kUtf8));
    for (const auto& c : cases) {
        const CString strType = AccessDeclaredType(c.nDaoType, c.lSize, c.nPrecision, c.nScale);
        EXPECT_EQ(std::string(strType), c.pszType) << c.nDaoType;
        SqliteExec(db.get(), "DROP TABLE IF EXISTS t");
        // An empty string from SqliteExec means success, and a failure stops the test because the
        // following steps need the table.
        ASSERT_EQ(std::string(SqliteExec(db.get(), "CREATE TABLE t (c " + strType + ")")), "");
        SqliteExec(db.get(), "INSERT INTO t VALUES ('12')");
        SqliteStmt stmt = SqlitePrepare(db.get(), "SELECT typeof(c) FROM t");
        ASSERT_EQ(sqlite3_step(stmt.get()), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)),
                     c.pszAffinity)
            << c.pszType;
    }
}

TEST(AccessDesign, CommentsEndWhereTheyShould) {
    EXPECT_EQ(std::string(SqlComment("plain")), "/* plain */");
    EXPECT_EQ(std::string(SqlComment("a */ b*/")), "/* a * / b* / */");
    EXPECT_EQ(std::string(SqlComment("line\nnext")), "/* line\nnext */");
}

TEST(AccessNames, NumberGoesOnUntilFree) {
    TestTempDir dir;
    // data_1.db is a link to the chosen file as well: the next number.
    WriteFile(dir.File("data.db"), "chosen");
    // The hard link makes data_1.db the same file as the chosen data.db, so it also counts as
    // taken and the next free number is 2.
    std::filesystem::create_hard_link(dir.File("data.db"), dir.File("data_1.db"));
    EXPECT_EQ(
        std::string(NewDatabaseName("data.db", dir.Path().c_str(), dir.File("data.db").c_str())),
        "data_2.db");
}

// The expected results treat letter case as significant and accept MSys after other letters, as
// OldMSysCopy shows.
TEST(AccessNames, SystemTablesAndDatedLog) {
    EXPECT_TRUE(IsAccessSystemTable("MSysObjects"));
    EXPECT_TRUE(IsAccessSystemTable("OldMSysCopy"));
    EXPECT_FALSE(IsAccessSystemTable("msysnotes"));
    EXPECT_FALSE(IsAccessSystemTable("MSYS"));
    // The time is built as local time and turned back into a tm; the log path is the folder,
    // AccessOut, the digits yyyymmddhhmmss and .txt.
    const std::time_t start = LocalTime(2024, 1, 2, 3, 4, 5);
    std::tm tm{};
    localtime_r(&start, &tm);
    EXPECT_EQ(std::string(DatedLogPath("/w", tm)), "/w/AccessOut20240102030405.txt");
}

// Every field gets the size "4", which is why text columns come out as VARCHAR(4) in the expected
// SQL.
AccessField Field(const char* pszName, const char* pszType) {
    return AccessField{pszName, pszType, "4"};
}

// A field with what its column declares beyond its type.
AccessField Defined(const char* pszName, const char* pszType, bool bAutoKey, bool bRequired,
                    const char* pszDefault, const char* pszDescription) {
    // The expected SQL shows the auto key as INTEGER PRIMARY KEY AUTOINCREMENT, followed by NOT
    // NULL, DEFAULT and the description as a comment, in that order.
    AccessField field{pszName, pszType, "4"};
    field.bAutoKey = bAutoKey;
    field.bRequired = bRequired;
    field.strDefault = pszDefault;
    field.strDescription = pszDescription;
    return field;
}

AccessField Decimal(const char* pszName, int nPrecision, int nScale) {
    // The precision and scale end up in the declared type, for example 18 and 4 giving
    // DECIMAL(18,4).
    AccessField field{pszName, "20", "17"};
    field.nPrecision = nPrecision;
    field.nScale = nScale;
    return field;
}

// Holds the temporary folder with new.db; the list of made tables is kept by each test and passed
// to every Make call.
class AccessTable : public ::testing::Test {
protected:
    // Makes the table on a connection of its own, as the conversion does.
    AccessTableMade Make(const char* pszTable, int nDefinition,
                         const std::vector<AccessField>& fields, std::vector<CString>& made,
                         const CString& strConstraints = CString()) {
        // The connection closes when Make returns, so Sql reads the committed schema through a
        // connection of its own.
        SqliteDb db(OpenDatabase(Db().c_str()));
        return MakeAccessTable(db.get(), pszTable, nDefinition, fields, strConstraints, made);
    }
    std::string Db() const { return m_dir.File("new.db"); }
    std::string Sql(const std::string& strName) const {
        const testdb::Rows rows =
            testdb::QueryRows(Db(), "SELECT sql FROM sqlite_master WHERE name='" + strName + "'");
        // An empty string means no table or index of that name exists.
        return rows.empty() ? std::string() : rows[0][0];
    }

    TestTempDir m_dir;
};

struct FormCase {
    const char* pszTable;
    std::vector<AccessField> fields;
    // The form expected: 1 is fully typed, 2 has numbered untyped columns F0, F1 and so on, and 3
    // also has a new table name.
    int nForm;
    // The name the table is expected to end up with.
    const char* pszName;
    const char* pszSql;
};

// Every case passes 8 as the definition number, so both sqlite_ names compete for Table8 and the
// second gets Table8_1. A table name beginning with sqlite_ is reserved by SQLite, which leads to
// form 3.
TEST_F(AccessTable, ThreeForms) {
    const FormCase cases[] = {
        // One declared type per kind of Access type.
        {"People",
         {Field("ID", "4"), Field("Name", "10"), Field("Flag", "1"), Field("Small", "2"),
          Field("Count", "3"), Field("Price", "5"), Field("Ratio", "6"), Field("Amount", "7"),
          Field("Day", "8"), Field("Raw", "9"), Field("Picture", "11"), Field("Remark", "12"),
          Field("Key", "15"), Field("Big", "16"), Decimal("Exact", 18, 4)},
         1,
         "People",
         "CREATE TABLE \"People\" (\"ID\" INTEGER, \"Name\" VARCHAR(4), \"Flag\" BOOLEAN, "
         "\"Small\" INTEGER, \"Count\" INTEGER, \"Price\" DECIMAL(19,4), \"Ratio\" REAL, "
         "\"Amount\" REAL, \"Day\" DATETIME TEXT, \"Raw\" BLOB, \"Picture\" BLOB, \"Remark\" "
         "TEXT, \"Key\" TEXT, \"Big\" INTEGER, \"Exact\" DECIMAL(18,4))"},
        // The key, NOT NULL, the default and the description, in that order.
        {"Defined",
         {Defined("ID", "4", true, true, "", "the number"),
          Defined("Name", "10", false, true, "'x'", ""),
          Defined("At", "8", false, false, "CURRENT_TIMESTAMP", "made */ here")},
         1,
         "Defined",
         "CREATE TABLE \"Defined\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL /* the "
         "number */, \"Name\" VARCHAR(4) NOT NULL DEFAULT 'x', \"At\" DATETIME TEXT DEFAULT "
         "CURRENT_TIMESTAMP /* made * / here */)"},
        // Field names that differ only in letter case are one name to SQLite.
        // Numbered columns have no declared type: each value keeps its kind.
        {"Twice",
         {Field("a", "4"), Field("A", "10")},
         2,
         "Twice",
         "CREATE TABLE \"Twice\" (F0, F1)"},
        {"sqlite_data", {Field("ID", "4")}, 3, "Table8", "CREATE TABLE \"Table8\" (F0)"},
        // The numbered name is taken now: a suffix.
        {"sqlite_more", {Field("ID", "4")}, 3, "Table8_1", "CREATE TABLE \"Table8_1\" (F0)"},
    };
    // Shared by all five cases, so the final count shows that each made table was recorded once.
    std::vector<CString> made;
    for (const FormCase& c : cases) {
        const AccessTableMade table = Make(c.pszTable, 8, c.fields, made);
        EXPECT_EQ(table.nForm, c.nForm) << c.pszTable;
        EXPECT_EQ(std::string(table.strName), c.pszName) << c.pszTable;
        EXPECT_TRUE(table.strError.IsEmpty()) << c.pszTable;
        EXPECT_EQ(Sql(c.pszName), c.pszSql) << c.pszTable;
    }
    EXPECT_EQ(made.size(), 5u);
}

// An old table of the name goes; one made by the same conversion stays.
TEST_F(AccessTable, DropsOnlyTablesOfEarlierRuns) {
    // The table stands for one left by an earlier run and holds a row that must not survive.
    ASSERT_EQ(testdb::ExecSql(Db(), "CREATE TABLE Old (x); INSERT INTO Old VALUES (1);"), "");
    std::vector<CString> made;
    // Old is not yet in made, so it is dropped and remade in form 1.
    AccessTableMade table = Make("Old", 1, {Field("N", "4")}, made);
    EXPECT_EQ(table.nForm, 1);
    EXPECT_EQ(Sql("Old"), "CREATE TABLE \"Old\" (\"N\" INTEGER)");
    // A row in the new Old, which the second call must keep.
    ASSERT_EQ(testdb::ExecSql(Db(), "INSERT INTO Old VALUES (5);"), "");

    // Old is now in made, so it stays and the new table gets form 3 under the name Table2, from
    // the definition number 2.
    table = Make("Old", 2, {Field("N", "4")}, made);
    EXPECT_EQ(table.nForm, 3);
    EXPECT_EQ(std::string(table.strName), "Table2");
    EXPECT_EQ(testdb::TableRows(Db(), "Old"), std::vector<std::string>{"5"});
}

// A database that cannot be written: no form is made, SQLite's error says why.
TEST_F(AccessTable, UnwritableDatabaseGivesError) {
    // Creates the file so that the read-only open below finds a database.
    ASSERT_EQ(testdb::ExecSql(Db(), "CREATE TABLE x (a)"), "");
    std::vector<CString> made;
    SqliteDb db;
    sqlite3* p = nullptr;
    // MakeAccessTable is called directly because Make always opens the file for writing.
    ASSERT_EQ(sqlite3_open_v2(Db().c_str(), &p, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    db.reset(p);
    const AccessTableMade table = MakeAccessTable(db.get(), "T", 0, {Field("N", "4")}, "", made);
    EXPECT_EQ(table.nForm, 0);
    // The error text is SQLite's own message, which names the read-only state.
    EXPECT_NE(std::string(table.strError).find("readonly"), std::string::npos) << table.strError;
    // A failed table must not be recorded as made.
    EXPECT_TRUE(made.empty());
}

// The constraints go into form 1 only: foreign keys with their cascades.
TEST_F(AccessTable, ForeignKeysInFormOneOnly) {
    // The two clauses are joined directly, and the expected SQL shows each carrying its own
    // leading comma. true adds ON UPDATE CASCADE and false leaves it out; the on-delete value
    // picks CASCADE or SET NULL.
    const CString strKeys =
        ForeignKeyClause({"CustomerID"}, "Customers", {"ID"}, true, AccessOnDelete::kCascade) +
        ForeignKeyClause({"A", "B"}, "Pairs", {"X", "Y"}, false, AccessOnDelete::kSetNull);
    std::vector<CString> made;
    EXPECT_EQ(Make("Orders", 1, {Field("CustomerID", "4"), Field("A", "4"), Field("B", "10")}, made,
                   strKeys)
                  .nForm,
              1);
    EXPECT_EQ(Sql("Orders"),
              "CREATE TABLE \"Orders\" (\"CustomerID\" INTEGER, \"A\" INTEGER, \"B\" VARCHAR(4), "
              "FOREIGN KEY (\"CustomerID\") REFERENCES \"Customers\"(\"ID\") ON UPDATE CASCADE ON "
              "DELETE CASCADE, FOREIGN KEY (\"A\", \"B\") REFERENCES \"Pairs\"(\"X\", \"Y\") ON "
              "DELETE SET NULL)");
    // Form 2 leaves the constraints out, because its columns are F0 and F1 and the field names are
    // gone.
    EXPECT_EQ(Make("Twice", 2, {Field("a", "4"), Field("A", "4")}, made, strKeys).nForm, 2);
    EXPECT_EQ(Sql("Twice"), "CREATE TABLE \"Twice\" (F0, F1)");
}

TEST(AccessSchema, IndexStatementsAndFreeNames) {
    // A true flag in a column pair makes that column DESC, the last argument makes the index
    // UNIQUE, and a quotation mark inside a name is doubled.
    EXPECT_EQ(
        std::string(CreateIndexSql("T_PrimaryKey", "T", {{"a", false}, {"b\"c", true}}, true)),
        "CREATE UNIQUE INDEX \"T_PrimaryKey\" ON \"T\" (\"a\", \"b\"\"c\" DESC)");
    EXPECT_EQ(std::string(CreateIndexSql("T_x", "T", {{"a", false}}, false)),
              "CREATE INDEX \"T_x\" ON \"T\" (\"a\")");
    TestTempDir dir;
    const std::string strDb = dir.File("names.db");
    ASSERT_EQ(testdb::ExecSql(strDb, "CREATE TABLE t_x (a); CREATE INDEX T_X_1 ON t_x (a);"), "");
    SqliteDb db(OpenDatabase(strDb.c_str()));
    EXPECT_EQ(std::string(FreeSchemaName(db.get(), "free")), "free");
    // T_x clashes with table t_x regardless of letter case, and T_x_1 clashes with the index
    // T_X_1, so the first free name is T_x_2.
    EXPECT_EQ(std::string(FreeSchemaName(db.get(), "T_x")), "T_x_2");
}

// Rows whose parent is missing, by table, rowid and parent; a parent key
// without a unique index is SQLite's error.
TEST(AccessSchema, ForeignKeyCheck) {
    TestTempDir dir;
    const std::string strDb = dir.File("fk.db");
    // In c the values 2 and 3 have no parent, while NULL is exempt from the check, so the
    // violations are at rowids 2 and 4. d refers to q(y), which has no unique index.
    ASSERT_EQ(testdb::ExecSql(
                  strDb, "CREATE TABLE p (id INTEGER); CREATE UNIQUE INDEX p_id ON p (id);"
                         "CREATE TABLE c (pid, FOREIGN KEY (pid) REFERENCES p(id));"
                         "CREATE TABLE d (x, FOREIGN KEY (x) REFERENCES q(y));"
                         "CREATE TABLE q (y);"
                         "INSERT INTO p VALUES (1); INSERT INTO c VALUES (1), (2), (NULL), (3);"),
              "");
    CString strError;
    const std::vector<ForeignKeyViolation> violations =
        CheckForeignKeys(strDb.c_str(), "c", strError);
    EXPECT_TRUE(strError.IsEmpty()) << strError;
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(std::string(violations[0].strTable), "c");
    EXPECT_EQ(violations[0].nRowId, 2);
    EXPECT_EQ(std::string(violations[0].strParent), "p");
    EXPECT_EQ(violations[1].nRowId, 4);
    EXPECT_TRUE(CheckForeignKeys(strDb.c_str(), "d", strError).empty());
    // The check of d fails as a whole: no violations are listed and SQLite's foreign key mismatch
    // error is returned.
    EXPECT_NE(std::string(strError).find("mismatch"), std::string::npos) << strError;
}

class AccessRowCopy : public ::testing::Test {
protected:
    std::string Db() const { return m_dir.File("rows.db"); }
    // The ASSERT only leaves this helper, so the calling test carries on after a failure.
    void MakeTable(const std::string& sql) { ASSERT_EQ(testdb::ExecSql(Db(), sql), ""); }
    TestTempDir m_dir;
};

// Every value keeps its storage class and every byte: zero bytes in a
// BLOB, an empty BLOB that is no NULL, 64-bit integers, reals to the last
// bit. The rows written are counted.
TEST_F(AccessRowCopy, ValuesKeepTheirKinds) {
    // The column has no declared type, so each value keeps the storage class it was bound with.
    MakeTable("CREATE TABLE T (v)");
    CAccessRowCopy copy;
    ASSERT_EQ(std::string(copy.Begin(Db().c_str())), "");
    ASSERT_EQ(std::string(copy.Prepare("T", 1)), "");
    const std::string strBytes("\x00\x01\xFF\x00", 4);
    // The smallest 64-bit value is written as an expression because the literal
    // 9223372036854775808 is out of range for long long.
    copy.BindInteger(0, -9223372036854775807LL - 1);
    ASSERT_EQ(std::string(copy.Insert()), "");
    copy.BindReal(0, 0.1);
    ASSERT_EQ(std::string(copy.Insert()), "");
    copy.BindBlob(0, strBytes.data(), 4);
    ASSERT_EQ(std::string(copy.Insert()), "");
    // A null pointer with length 0 is expected to store an empty BLOB, X'', and not NULL.
    copy.BindBlob(0, nullptr, 0);
    ASSERT_EQ(std::string(copy.Insert()), "");
    copy.BindNull(0);
    ASSERT_EQ(std::string(copy.Insert()), "");
    // Only the first 7 bytes, O'Brien, are bound; the rest of the text is ignored.
    copy.BindText(0, "O'Brien, and more", 7);
    ASSERT_EQ(std::string(copy.Insert()), "");
    // Rows are counted as they are inserted, before the commit.
    EXPECT_EQ(copy.GetInsertedRows(), 6);
    ASSERT_EQ(std::string(copy.Commit()), "");
    std::vector<std::string> stored;
    // The exact comparison v = 0.1 is 1 only for the real row, showing that no bit was lost; for
    // the NULL row it gives NULL, shown as <null>.
    for (const auto& row :
         testdb::QueryRows(Db(), "SELECT typeof(v), quote(v), v = 0.1 FROM T ORDER BY rowid"))
        stored.push_back(row[0] + ":" + row[1] + ":" + row[2]);
    EXPECT_EQ(stored, (std::vector<std::string>{"integer:-9223372036854775808:0", "real:0.1:1",
                                                "blob:X'0001FF00':0", "blob:X'':0",
                                                "null:NULL:<null>", "text:'O''Brien':0"}));
}

// Without the commit the rows go; texts keep every byte.
TEST_F(AccessRowCopy, RowsStayOnlyWhenCommitted) {
    MakeTable("CREATE TABLE T (a TEXT, b TEXT)");
    // The comma, CR and LF in b check that text is stored byte for byte.
    const CString a = "O'Brien", b = "a,b\r\nc";
    // The first copy is destroyed without Commit, so its row must vanish; only the committed row
    // from the second pass remains.
    for (const bool bCommit : {false, true}) {
        CAccessRowCopy copy;
        ASSERT_EQ(std::string(copy.Begin(Db().c_str())), "");
        ASSERT_EQ(std::string(copy.Prepare("T", 2)), "");
        copy.BindText(0, a);
        copy.BindText(1, b);
        ASSERT_EQ(std::string(copy.Insert()), "");
        if (bCommit) {
            ASSERT_EQ(std::string(copy.Commit()), "");
        }
    }
    EXPECT_EQ(testdb::TableRows(Db(), "T"), std::vector<std::string>{"O'Brien|a,b\r\nc"});
}

TEST_F(AccessRowCopy, FailuresGiveErrors) {
    CAccessRowCopy missingFolder;
    // The folder does not exist, so the database cannot be opened.
    EXPECT_NE(std::string(missingFolder.Begin(m_dir.File("no/such.db").c_str())), "");

    MakeTable("CREATE TABLE T (a TEXT)");
    {
        CAccessRowCopy noTable;
        ASSERT_EQ(std::string(noTable.Begin(Db().c_str())), "");
        // Preparing the insert for a missing table fails with a message.
        EXPECT_NE(std::string(noTable.Prepare("Missing", 1)), "");
    }

    // Another connection holds the write lock: the transaction cannot begin.
    sqlite3* pOther = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &pOther), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on this connection and keeps it until the rollback
    // below.
    ASSERT_EQ(sqlite3_exec(pOther, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    CAccessRowCopy locked;
    // Begin must fail while the lock is held, because it starts a write transaction.
    EXPECT_NE(std::string(locked.Begin(Db().c_str())), "");
    sqlite3_exec(pOther, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(pOther);
}

// A disk that fills in the middle of a table: the insert or the commit
// says so, and the file keeps none of the table's rows.
TEST_F(AccessRowCopy, FullDiskIsAnError) {
    // The 'before' row is committed before the size limit applies, and it must still be there at
    // the end.
    MakeTable("CREATE TABLE T (a TEXT); INSERT INTO T VALUES ('before');");
    const std::string strValue(1000, 'x');
    const CString value = strValue.c_str();
    CString strError;
    {
        // 5000 values of 1000 bytes are far more than 64 KiB, so a write must fail. If every
        // insert fits in memory, the error comes from Commit.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.IsSet());
        CAccessRowCopy copy;
        ASSERT_EQ(std::string(copy.Begin(Db().c_str())), "");
        ASSERT_EQ(std::string(copy.Prepare("T", 1)), "");
        // The loop stops at the first error and keeps its message.
        for (int i = 0; i < 5000 && strError.IsEmpty(); ++i) {
            copy.BindText(0, value);
            strError = copy.Insert();
        }
        if (strError.IsEmpty())
            strError = copy.Commit();
    }
    EXPECT_FALSE(strError.IsEmpty());
    // The table keeps only the row from before, and the integrity check shows that the partial
    // transaction was rolled back cleanly.
    EXPECT_EQ(testdb::TableRows(Db(), "T"), std::vector<std::string>{"before"});
    EXPECT_EQ(testdb::QueryRows(Db(), "PRAGMA integrity_check")[0][0], "ok");
}

TEST(ConversionLog, CrLfLinesReplaceTheOldFile) {
    TestTempDir dir;
    // The old file is longer than the new contents, so the expected contents show that it is
    // truncated and not overwritten in place.
    WriteFile(dir.File("AccessOut.txt"), "old contents that are longer\r\n");
    CConversionLog log(dir.File("AccessOut.txt").c_str());
    EXPECT_TRUE(log.IsWritable());
    log.Line(CString("DataBase=x.db"));
    log.Line(CString());
    // A line break inside a line is kept as a bare LF; only the end of each line gets CRLF.
    log.Line(std::string("a,b\nc"));
    log.Close();
    // A line after Close is expected to be dropped.
    log.Line(CString("after the close"));
    EXPECT_EQ(ReadFile(dir.File("AccessOut.txt")), "DataBase=x.db\r\n\r\na,b\nc\r\n");
}

TEST(ConversionLog, UnwritableLogGoesNowhere) {
    TestTempDir dir;
    // A folder takes the log's path, so the log cannot be opened as a file.
    std::filesystem::create_directory(dir.File("AccessOut.txt"));
    CConversionLog log(dir.File("AccessOut.txt").c_str());
    EXPECT_FALSE(log.IsWritable());
    log.Line(CString("lost"));
    log.Close();
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("AccessOut.txt")));
    // The folder itself still takes files.
    EXPECT_TRUE(CanCreateFileIn(dir.Path().c_str()));
    // The folder holds only that directory entry, showing that the lost line was not written
    // anywhere else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // A folder that does not exist cannot take a file.
    EXPECT_FALSE(CanCreateFileIn(dir.File("gone").c_str()));
}

TEST(ConversionLog, FullDiskMakesItUnwritable) {
    TestTempDir dir;
    // The log is opened before the limit is set, so only the writes run into it.
    CConversionLog log(dir.File("AccessOut.txt").c_str());
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        const std::string strLine(1000, 'x');
        // 200 lines of 1000 bytes exceed the 4096-byte limit, so a write or the close must fail.
        for (int i = 0; i < 200; ++i)
            log.Line(strLine);
        log.Close();
    }
    EXPECT_FALSE(log.IsWritable());
}

} // namespace
