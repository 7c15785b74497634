// The design of the Access tables in the converted database: keys, field
// definitions and what the stored CREATE TABLE text says, read back from
// the file with SQLite's own pragmas. Converted through the real program
// on the command line, as a user without a display runs it.
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "jet/JetWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

using tfjet::Value;

namespace {

// Wraps s in single quotes for the shell; each quote inside becomes '\'' (close, escaped quote,
// reopen), so a'b passes as 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char ch : s)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Each test gets two fresh folders: m_src for the Access file, and m_work, the program's current
// folder, where the new database, its log and the captured standard error end up.
class ConvertDesign : public ::testing::Test {
protected:
    // Writes the Access file, converts it and gives the new database's path.
    std::string Convert(const tfjet::Database& db) {
        const std::string strMdb = m_src.File("design.mdb");
        tfjet::WriteJet4(db, strMdb);
        // DISPLAY and TABFORGE_PASSWORD are removed so the program converts without a window and
        // finds no password in its environment; standard output is dropped, and standard error is
        // kept to explain a failure.
        const std::string strCommand = "cd " + Quote(m_work.Path()) +
                                       " && env -u DISPLAY -u TABFORGE_PASSWORD " +
                                       Quote(TF_PROGRAM_PATH) + " --convert " + Quote(strMdb) +
                                       " >/dev/null 2>" + Quote(m_work.File("err"));
        const int nWait = std::system(strCommand.c_str());
        // EXPECT rather than ASSERT: a failed run is reported with its standard error, and the
        // test goes on with the path.
        EXPECT_TRUE(WIFEXITED(nWait) && WEXITSTATUS(nWait) == 0) << ReadFile(m_work.File("err"));
        // The output is named after the Access file, so design.mdb gives design.db in the work
        // folder.
        return m_work.File("design.db");
    }
    // AccessOut.txt in the work folder is the log's name when no --log is given.
    std::string Log() const { return ReadFile(m_work.File("AccessOut.txt")); }

    TestTempDir m_work, m_src;
};

std::string Sql(const std::string& strDb, const std::string& strTable) {
    const testdb::Rows rows =
        testdb::QueryRows(strDb, "SELECT sql FROM sqlite_master WHERE name = '" + strTable + "'");
    return rows.empty() ? std::string("<none>") : rows[0][0];
}

// name|type|notnull|dflt_value|pk of each column.
std::vector<std::string> Columns(const std::string& strDb, const std::string& strTable) {
    // pk is 0 outside the primary key and otherwise the column's place in it, so Pair's key (Day,
    // Shop) shows Day as 1 and Shop as 2 even though Shop comes first among the columns.
    return testdb::JoinRows(testdb::QueryRows(
        strDb, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo('" +
                   strTable + "')"));
}

// name|unique|origin of each index, by name.
std::vector<std::string> Indexes(const std::string& strDb, const std::string& strTable) {
    // origin is c for an index made by CREATE INDEX and pk for the index SQLite makes for a
    // PRIMARY KEY; sorting by name keeps the vector comparable.
    return testdb::JoinRows(
        testdb::QueryRows(strDb, "SELECT name, \"unique\", origin FROM pragma_index_list('" +
                                     strTable + "') ORDER BY name"));
}

// The primary key as the table's own: a single AutoNumber key numbers new
// rows on from the highest, any other key (composite too) is the table's
// PRIMARY KEY; other unique indexes stay indexes.
TEST_F(ConvertDesign, KeysAreTheTablesOwn) {
    tfjet::Table counted;
    counted.name = "Counted";
    counted.columns = {{"ID", tfjet::kLong}, {"Code", tfjet::kText, 8}};
    // An AutoNumber over rows 5 and 9: a new row without an ID must get 10, one past the highest.
    counted.columns[0].autoNumber = true;
    // The Code index's second flag set makes it unique, and it reads back as Counted_Code|1|c.
    counted.indexes = {{"PrimaryKey", {"ID"}, true, false}, {"Code", {"Code"}, false, true}};
    counted.rows = {{Value::Int(5), Value::Text("a")}, {Value::Int(9), Value::Text("b")}};
    tfjet::Table typed;
    typed.name = "Typed"; // a Long key that Jet does not number
    typed.columns = {{"No", tfjet::kLong}, {"Name", tfjet::kText, 8}};
    typed.indexes = {{"PrimaryKey", {"No"}, true, false}};
    typed.rows = {{Value::Int(3), Value::Text("x")}};
    tfjet::Table pair;
    pair.name = "Pair";
    pair.columns = {{"Shop", tfjet::kText, 10}, {"Day", tfjet::kInt}, {"Amount", tfjet::kDouble}};
    // A leading minus marks a descending column; the key keeps the index's order, Day then Shop,
    // not the order of the columns.
    pair.indexes = {{"PrimaryKey", {"Day", "-Shop"}, true, false}};
    // The two rows differ only in Shop, so both fit under the composite key.
    pair.rows = {{Value::Text("N"), Value::Int(1), Value::Real(2.5)},
                 {Value::Text("S"), Value::Int(1), Value::Real(4)}};
    tfjet::Database db;
    db.tables = {counted, typed, pair};
    const std::string strDb = Convert(db);

    EXPECT_EQ(Columns(strDb, "Counted"),
              (std::vector<std::string>{"ID|INTEGER|0|<null>|1", "Code|VARCHAR(8)|0|<null>|0"}));
    EXPECT_NE(Sql(strDb, "Counted").find("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT"),
              std::string::npos)
        << Sql(strDb, "Counted");
    // Only Code's index is listed because an INTEGER PRIMARY KEY is the rowid and gets no index of
    // its own.
    EXPECT_EQ(Indexes(strDb, "Counted"), (std::vector<std::string>{"Counted_Code|1|c"}));
    // The insert leaves out ID, so the 10 in the result shows numbering from the highest value, 9.
    EXPECT_EQ(testdb::ExecSql(strDb, "INSERT INTO Counted (Code) VALUES ('c')"), "");
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(strDb, "SELECT ID, Code FROM Counted")),
              (std::vector<std::string>{"5|a", "9|b", "10|c"}));

    EXPECT_EQ(Columns(strDb, "Typed"),
              (std::vector<std::string>{"No|INTEGER|0|<null>|1", "Name|VARCHAR(8)|0|<null>|0"}));
    // Typed's key is also the rowid, but without AUTOINCREMENT, because its column is not an
    // AutoNumber.
    EXPECT_EQ(Sql(strDb, "Typed").find("AUTOINCREMENT"), std::string::npos);

    EXPECT_EQ(Columns(strDb, "Pair"),
              (std::vector<std::string>{"Shop|VARCHAR(10)|0|<null>|2", "Day|INTEGER|0|<null>|1",
                                        "Amount|REAL|0|<null>|0"}));
    EXPECT_NE(Sql(strDb, "Pair").find("PRIMARY KEY (\"Day\", \"Shop\" DESC)"), std::string::npos)
        << Sql(strDb, "Pair");
    // A composite key is not the rowid, so SQLite makes its own index for it, with origin pk.
    EXPECT_EQ(Indexes(strDb, "Pair"), (std::vector<std::string>{"sqlite_autoindex_Pair_1|1|pk"}));
    // ('N', 1) is already a key, so this insert must fail and ExecSql must give a message.
    EXPECT_NE(testdb::ExecSql(strDb, "INSERT INTO Pair VALUES ('N', 1, 0)"), "");
}

// One column per kind of field and property, each read back from SQLite's
// own view of the table: its declared type (with the affinity SQLite gives
// it), NOT NULL, its default, and the comments of the stored CREATE TABLE.
TEST_F(ConvertDesign, FieldDefinitionsAsSqliteSaysThem) {
    // Each case becomes one column of the single table Kinds, and its value goes into Kinds' only
    // row.
    struct Case {
        tfjet::Column column;
        Value value;
        const char* pszExpected; // name|type|notnull|dflt_value|pk
        const char* pszAffinity; // typeof() of the value stored
    };
    // A size of 0 stands for field types that take no length.
    auto col = [](const char* pszName, tfjet::ColType type, int nSize = 0) {
        tfjet::Column c;
        c.name = pszName;
        c.type = type;
        c.size = nSize;
        return c;
    };
    // pszDefault is the default as written in Access, such as "=Date()" or "Now()", which the
    // program translates or leaves out.
    auto with = [](tfjet::Column c, bool bRequired, const char* pszDefault) {
        c.required = bRequired;
        c.defaultValue = pszDefault;
        return c;
    };
    // Precision 10 and scale 2 should come out as DECIMAL(10,2).
    tfjet::Column decimal = col("Dec", tfjet::kNumeric);
    decimal.precision = 10;
    decimal.scale = 2;
    // A case's place in this array is its column's place in Kinds and in the typeof query below,
    // so the two lists must stay in the same order; index 14 is Qty. Defaults are shown as Access
    // writes them: "O""Hare" should become 'O"Hare', and the date literal #1/2/2024 3:04:05 PM#
    // should become '2024-01-02 15:04:05'.
    const Case cases[] = {
        {with(col("Name", tfjet::kText, 40), true, ""), Value::Text("Ann"),
         "Name|VARCHAR(40)|1|<null>|0", "text"},
        {with(col("City", tfjet::kText, 20), false, "\"O\"\"Hare\""), Value::Text("x"),
         "City|VARCHAR(20)|0|'O\"Hare'|0", "text"},
        {with(col("Quote", tfjet::kText, 5), false, "'it''s'"), Value::Text("y"),
         "Quote|VARCHAR(5)|0|'it''s'|0", "text"},
        {col("Notes", tfjet::kMemo), Value::Text("long"), "Notes|TEXT|0|<null>|0", "text"},
        {with(col("Price", tfjet::kMoney), false, "0"), Value::Int(125000),
         "Price|DECIMAL(19,4)|0|0|0", "real"},
        {decimal, Value::Int(12345), "Dec|DECIMAL(10,2)|0|<null>|0", "real"},
        {with(col("Made", tfjet::kDate), false, "Now()"), Value::Real(38792.5),
         "Made|DATETIME TEXT|0|CURRENT_TIMESTAMP|0", "text"},
        {with(col("Day", tfjet::kDate), false, "=Date()"), Value::Real(38792),
         "Day|DATETIME TEXT|0|CURRENT_DATE|0", "text"},
        {with(col("At", tfjet::kDate), false, "Time ( )"), Value::Real(0.5),
         "At|DATETIME TEXT|0|CURRENT_TIME|0", "text"},
        {with(col("Fixed", tfjet::kDate), false, "#1/2/2024 3:04:05 PM#"), Value::Null(),
         "Fixed|DATETIME TEXT|0|'2024-01-02 15:04:05'|0", "null"},
        {with(col("Done", tfjet::kBool), false, "Yes"), Value::Int(1), "Done|BOOLEAN|0|1|0",
         "integer"},
        {with(col("Open", tfjet::kBool), false, "False"), Value::Int(0), "Open|BOOLEAN|0|0|0",
         "integer"},
        {with(col("Small", tfjet::kByte), false, "-0"), Value::Int(7), "Small|INTEGER|0|-0|0",
         "integer"},
        {col("Int", tfjet::kInt), Value::Int(-5), "Int|INTEGER|0|<null>|0", "integer"},
        {with(col("Qty", tfjet::kLong), true, "=1"), Value::Int(3), "Qty|INTEGER|1|1|0", "integer"},
        {col("Ratio", tfjet::kFloat), Value::Real(0.5), "Ratio|REAL|0|<null>|0", "real"},
        {with(col("Rate", tfjet::kDouble), false, "1.5E-3"), Value::Real(2.5),
         "Rate|REAL|0|1.5E-3|0", "real"},
        {col("Photo", tfjet::kOle), Value::Bytes("\x01\x02"), "Photo|BLOB|0|<null>|0", "blob"},
        {col("Raw", tfjet::kBinary, 8), Value::Bytes("\x03"), "Raw|BLOB|0|<null>|0", "blob"},
        // No SQLite expression says these: no DEFAULT, named in the log.
        {with(col("Due", tfjet::kDate), false, "DateAdd(\"d\",7,Date())"), Value::Null(),
         "Due|DATETIME TEXT|0|<null>|0", "null"},
        {with(col("Code", tfjet::kText, 3), false, "[Other]"), Value::Null(),
         "Code|VARCHAR(3)|0|<null>|0", "null"},
    };
    tfjet::Table kinds;
    kinds.name = "Kinds";
    kinds.description = "Every kind; */ ends no comment";
    std::vector<Value> row;
    std::vector<std::string> expected;
    // Columns, row values and expected lines are built in one pass, so they stay aligned by index.
    for (const Case& c : cases) {
        kinds.columns.push_back(c.column);
        row.push_back(c.value);
        expected.push_back(c.pszExpected);
    }
    // Only Name gets a description, so its comment follows Name's definition in the stored text.
    kinds.columns[0].description = "Who ordered";
    // The validation rule on Qty is not carried into SQLite; the log's RuleSkipped line names it
    // instead.
    kinds.columns[14].validationRule = ">0 And <1000";
    kinds.columns[14].validationText = "1 to 999";
    kinds.rows = {row};
    tfjet::Database db;
    db.tables = {kinds};
    const std::string strDb = Convert(db);

    EXPECT_EQ(Columns(strDb, "Kinds"), expected);
    // typeof gives the storage class of each stored value. DATETIME TEXT has TEXT in its name, so
    // SQLite gives it TEXT affinity, where a bare DATETIME would get NUMERIC.
    const testdb::Rows types = testdb::QueryRows(
        strDb, "SELECT typeof(Name), typeof(City), typeof(Quote), typeof(Notes), typeof(Price), "
               "typeof(Dec), typeof(Made), typeof(Day), typeof(At), typeof(Fixed), typeof(Done), "
               "typeof(Open), typeof(Small), typeof(Int), typeof(Qty), typeof(Ratio), "
               "typeof(Rate), typeof(Photo), typeof(Raw), typeof(Due), typeof(Code) FROM Kinds");
    ASSERT_EQ(types.size(), 1u);
    // k walks the cases and the query's result columns together, in the same order.
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(types[0][k], cases[k].pszAffinity) << cases[k].pszExpected;
    // The Yes/No fields are stored as 1 and 0.
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(strDb, "SELECT Done, Open FROM Kinds")),
              (std::vector<std::string>{"1|0"}));
    const std::string strSql = Sql(strDb, "Kinds");
    // rfind at position 0 checks a prefix: the table comment comes first, then Name with NOT NULL
    // and its description.
    EXPECT_EQ(strSql.rfind("CREATE TABLE \"Kinds\" (/* Every kind; * / ends no comment */ "
                           "\"Name\" VARCHAR(40) NOT NULL /* Who ordered */, \"City\"",
                           0),
              0u)
        << strSql;
    // A new row takes the defaults.
    EXPECT_EQ(testdb::ExecSql(strDb, "INSERT INTO Kinds (Name, Qty) VALUES ('New', 2)"), "");
    // Only Name and Qty were given, so every other column shows its default: the unescaped text
    // values, the converted date literal, a Made filled by CURRENT_TIMESTAMP, and null for Due,
    // whose default was left out.
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(
                  strDb, "SELECT City, Quote, Price, Fixed, Done, Open, Made IS NOT NULL, Due "
                         "FROM Kinds WHERE Name = 'New'")),
              (std::vector<std::string>{"O\"Hare|it's|0|2024-01-02 15:04:05|1|0|1|<null>"}));
    // Name is NOT NULL and has no default, so an insert without it must fail.
    EXPECT_NE(testdb::ExecSql(strDb, "INSERT INTO Kinds (Qty) VALUES (1)"), "");

    const std::string strLog = Log();
    // After the table's Rows line, the log names each skipped rule and default as table.column
    // with its Access text.
    EXPECT_NE(strLog.find("\r\nRows=1\r\nRuleSkipped=Kinds.Qty: >0 And <1000\r\n"
                          "DefaultSkipped=Kinds.Due: DateAdd(\"d\",7,Date())\r\n"
                          "DefaultSkipped=Kinds.Code: [Other]\r\n\r\n"),
              std::string::npos)
        << strLog;
}

// A Required field over rows without a value (Access lets the property be
// set so) stays without NOT NULL, and the log says why; the rows are kept.
TEST_F(ConvertDesign, RequiredOverEmptyValuesIsNamed) {
    tfjet::Table t;
    t.name = "Old";
    t.columns = {{"A", tfjet::kLong}, {"B", tfjet::kText, 10}};
    t.columns[0].required = true;
    t.columns[1].required = true;
    // B is Required but holds a null in row 2, so only A can keep NOT NULL.
    t.rows = {{Value::Int(1), Value::Text("x")}, {Value::Int(2), Value::Null()}};
    tfjet::Database db;
    db.tables = {t};
    const std::string strDb = Convert(db);
    EXPECT_EQ(Columns(strDb, "Old"),
              (std::vector<std::string>{"A|INTEGER|1|<null>|0", "B|VARCHAR(10)|0|<null>|0"}));
    // Both rows are kept, including the null in B.
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(strDb, "SELECT A, B FROM Old")),
              (std::vector<std::string>{"1|x", "2|<null>"}));
    // The log gives the column and the reason for leaving out NOT NULL.
    EXPECT_NE(Log().find(u8"\r\nRows=2\r\nRequiredSkipped=Old.B: 値のない行があるため NOT NULL "
                         u8"にできません\r\n"),
              std::string::npos)
        << Log();
}

// A table without rows is made with its whole definition and named.
TEST_F(ConvertDesign, EmptyTableIsMade) {
    tfjet::Table t;
    t.name = "Empty";
    t.columns = {{"ID", tfjet::kLong}, {"Name", tfjet::kText, 30}};
    t.columns[0].autoNumber = true;
    t.columns[1].required = true;
    // A non-unique index comes out as the table name joined to the index name by an underscore,
    // Empty_Name, with unique 0.
    t.indexes = {{"PrimaryKey", {"ID"}, true, false}, {"Name", {"Name"}, false, false}};
    tfjet::Database db;
    db.tables = {t};
    const std::string strDb = Convert(db);
    EXPECT_EQ(Columns(strDb, "Empty"),
              (std::vector<std::string>{"ID|INTEGER|0|<null>|1", "Name|VARCHAR(30)|1|<null>|0"}));
    EXPECT_EQ(Indexes(strDb, "Empty"), (std::vector<std::string>{"Empty_Name|0|c"}));
    // The empty table still gets its Table, field and Rows=0 lines in the log.
    EXPECT_NE(Log().find("Table=Empty\r\nField Cnt=2\r\nID 4 4,Name 10 30\r\nRows=0\r\n"),
              std::string::npos)
        << Log();
}

} // namespace
