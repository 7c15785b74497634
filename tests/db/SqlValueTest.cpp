/*
 * Checks the helpers that carry names and cell texts into SQL. MakeSqlValue decides by a column's
 * storage class code whether a text becomes a number or stays text, and BindSqlValue hands the
 * result to a statement as a parameter. QuoteIdent and IsTypeName guard the names and types that
 * are spliced into statement text, and OpenDatabase opens a file by a CP932 path. The literal
 * texts here are CP932 bytes, so several cases put a lead byte or a 0x5C trail byte next to a
 * quote or at the end.
 */
#include "db/sqlvalue.h"
#include "db/sqliteconnection.h"

#include "TestTempDir.h"
#include "platform/text/CodePage.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

// Every quote byte is doubled and the whole is enclosed, with no other byte touched. A 0x5C trail
// byte is not taken for anything special, and the quote after a lone 0x83 lead byte is still
// doubled.
TEST(QuoteIdent, EnclosesAndDoublesEveryQuote) {
    struct Case {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"", "\"\""},
        {"abc", "\"abc\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"x\"\"y", "\"x\"\"\"\"y\""},
        {"it's; --", "\"it's; --\""},
        {"表", "\"表\""},           // trail byte 0x5C stays as it is
        {"\x83\"", "\"\x83\"\"\""}, // broken lead byte before a quote
        {"ab\x83", "\"ab\x83\""},   // lead byte at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteIdent(c.name), c.quoted) << c.name;
}

TEST(QuoteIdent, HostileNamesNameOneTableInSqlite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(a)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Each name holds a quote followed by SQL. Created through QuoteIdent, it must make exactly
    // one table whose stored name is the raw name.
    const char* names[] = {"a\"; DROP TABLE t; --", "x\" (y", "テーブル\"",
                           "\x83\"; DROP TABLE t;"};
    for (const char* name : names) {
        CString sql = "CREATE TABLE " + QuoteIdent(name) + "(v)";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << name;
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = ?1", -1,
                                     &stmt, nullptr),
                  SQLITE_OK);
        // Binding the raw name, not the quoted one, checks that the whole text, quotes and DROP
        // included, became the table's name.
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 1) << name;
        sqlite3_finalize(stmt);
    }
    EXPECT_EQ(sqlite3_exec(db, "SELECT * FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Reading skips blanks, takes one sign right before the digits and stops at the first non-digit.
// Past the int range it clamps, so 2147483648 gives INT_MAX, yet leading zeros never count toward
// overflow: 28 digits ending in 12 still give 12.
TEST(IntValueOfText, LeadingBlanksSignAndDigits) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12ab", 12},
        {"ab", 0},
        {"-3", -3},
        {"+5", 5},
        {"", 0},
        {"  \t42", 42},
        {" - 5", 0},
        {"--5", 0},
        {"007", 7},
        {"12.9", 12},
        {"1e3", 1},
        {"\xC2\x82", 0}, // full-width digit (CP932) is no digit
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
        {"0000000000000000000000000012", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntValueOfText(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(IntValueOfText(nullptr), 0);
}

// Codes 1 to 5 match SQLite's SQLITE_INTEGER to SQLITE_NULL. Any other code, 0 and negatives
// included, gives two blanks.
TEST(StorageClass, Names) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {1, "INTEGER"}, {2, "FLOAT"}, {3, "TEXT"}, {4, "BLOB"},
        {5, "NULL"},    {0, "  "},    {6, "  "},   {-1, "  "},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(StorageClassName(c.code), c.name) << c.code;
}

// Accepted are words of letters, digits and _ that do not start with a digit, separated and
// surrounded by spaces or tabs. They may be followed by parentheses holding one or two numbers,
// each with an optional sign and a fraction that has digits.
TEST(IsTypeName, AcceptsTypeNames) {
    const char* good[] = {"int",
                          "TEXT",
                          "char(255)",
                          "varchar ( 20 )",
                          "DECIMAL(10,2)",
                          "numeric( -5 , +3 )",
                          "unsigned big int",
                          "double  precision",
                          "_x1",
                          "INT8",
                          "float(1.5)",
                          " real ",
                          "a\tb",
                          "nvarchar(20)  "};
    for (const char* t : good)
        EXPECT_TRUE(IsTypeName(t)) << '"' << t << '"';
}

// Also refused are a blank between a sign and its number, a dot with no digits after it, a
// newline, a non-ASCII byte and a constraint after the type, though several plain words pass.
TEST(IsTypeName, RefusesEverythingElse) {
    const char* bad[] = {"",
                         "   ",
                         "int;",
                         "int; DROP TABLE t",
                         "char(",
                         "char(10",
                         "char(10,)",
                         "char(,10)",
                         "char(1,2,3)",
                         "char()",
                         "char(10) x",
                         "char(10)(5)",
                         "(10)",
                         "char(a)",
                         "char(1.)",
                         "char(- 1)",
                         "int -- comment",
                         "int, b int",
                         "int)",
                         "text\"",
                         "text'",
                         "1abc",
                         "int 5",
                         "int not null",
                         "integer primary key",
                         "text default x",
                         "text collate nocase",
                         "int references t",
                         "int check(1)",
                         "int\n",
                         "テキスト",
                         "int\x83"};
    for (const char* t : bad)
        EXPECT_FALSE(IsTypeName(t)) << '"' << t << '"';
    // The length 5 keeps the NUL and the x inside the CString, so the check must not stop at the
    // NUL.
    EXPECT_FALSE(IsTypeName(CString("int\0x", 5))); // an embedded NUL is no blank
}

// A whole number that fits in 64 bits becomes Integer, and anything else in number form becomes
// Real: one past LLONG_MAX, 9223372036854775808, is Real.
TEST(MakeSqlValue, NumberFormForIntegerAndFloat) {
    struct Case {
        const char* text;
        SqlValue::Kind kind;
        long long nInt;
        double dReal;
    } cases[] = {
        {"0", SqlValue::Integer, 0, 0},
        {"7", SqlValue::Integer, 7, 0},
        {"-3", SqlValue::Integer, -3, 0},
        {"+12", SqlValue::Integer, 12, 0},
        {"  42\t", SqlValue::Integer, 42, 0},
        {"007", SqlValue::Integer, 7, 0},
        {"9223372036854775807", SqlValue::Integer, LLONG_MAX, 0},
        {"-9223372036854775808", SqlValue::Integer, LLONG_MIN, 0},
        {"9223372036854775808", SqlValue::Real, 0, 9223372036854775808.0},
        {"1.5", SqlValue::Real, 0, 1.5},
        {"-0.25", SqlValue::Real, 0, -0.25},
        {"1.", SqlValue::Real, 0, 1.0},
        {".5", SqlValue::Real, 0, 0.5},
        {"-.5", SqlValue::Real, 0, -0.5},
        {"1e3", SqlValue::Real, 0, 1000.0},
        {"2.5E-2", SqlValue::Real, 0, 0.025},
        {"+1.e+2", SqlValue::Real, 0, 100.0},
        {" 3.0 ", SqlValue::Real, 0, 3.0},
    };
    // Classes 1 and 2 give the same results, so the kind comes from the text alone: 7 in a FLOAT
    // column is still Integer.
    for (int nClass : {1, 2}) {
        for (const Case& c : cases) {
            SqlValue v;
            ASSERT_TRUE(MakeSqlValue(c.text, nClass, v)) << '"' << c.text << '"';
            EXPECT_EQ(v.kind, c.kind) << c.text;
            if (c.kind == SqlValue::Integer)
                EXPECT_EQ(v.nInt, c.nInt) << c.text;
            else
                EXPECT_DOUBLE_EQ(v.dReal, c.dReal) << c.text;
        }
    }
}

// Hex, thousands separators, inf, nan, 1e999 beyond a double and a trailing newline are refused,
// although a tab around a number counts as a blank.
TEST(MakeSqlValue, NoNumberLeavesTheValueAlone) {
    const char* texts[] = {"",      "   ", "abc", "12ab", "1 2",   "- 5",  "+",    ".",     "-.",
                           "1e",    "1e+", "e5",  "0x10", "1,000", "inf",  "nan",  "1e999", "１２",
                           "1.2.3", "--1", "5'",  "1;",   "\t",    "1e5x", "12\n", "+-1",   "1 e5"};
    for (int nClass : {1, 2}) {
        for (const char* t : texts) {
            SqlValue v;
            // v starts as a Text value, so any partial write on a refusal would show in the checks
            // below.
            v.kind = SqlValue::Text;
            v.strText = "before";
            EXPECT_FALSE(MakeSqlValue(t, nClass, v)) << '"' << t << '"';
            EXPECT_EQ(v.kind, SqlValue::Text);
            EXPECT_EQ(v.strText, "before");
        }
    }
}

// Any class but 1 and 2, unknown codes included, takes the text exactly, blanks kept, and never
// fails.
TEST(MakeSqlValue, TextFormForEveryOtherClass) {
    const char* texts[] = {"", " 12 ", "abc", "it's \"quoted\"", "テーブル", "ﾃｰﾌﾞﾙ"};
    for (int nClass : {0, 3, 4, 5, 6, -1}) {
        for (const char* t : texts) {
            SqlValue v;
            v.kind = SqlValue::Integer;
            ASSERT_TRUE(MakeSqlValue(t, nClass, v));
            EXPECT_EQ(v.kind, SqlValue::Text);
            EXPECT_EQ(v.strText, t);
        }
    }
}

class BindSqlValueTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK); }
    void TearDown() override { sqlite3_close(m_db); }

    // typeof() and text of a value after a trip through a bound parameter.
    std::pair<std::string, std::string> RoundTrip(const SqlValue& v) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, "SELECT typeof(?1), ?1", -1, &stmt, nullptr), SQLITE_OK);
        EXPECT_EQ(BindSqlValue(stmt, 1, v), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        // The second text is read with its byte count, so it is compared whole rather than up to a
        // zero byte.
        std::pair<std::string, std::string> r(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                        static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
        sqlite3_finalize(stmt);
        return r;
    }

    sqlite3* m_db = nullptr;
};

// The kind, not the class, picks the binding. 42 in a TEXT column stays text, 1e3 arrives as a
// real that SQLite prints as 1000.0, and CP932 text arrives as its own bytes, unconverted.
TEST_F(BindSqlValueTest, EachKindArrivesAsItsStorageClass) {
    struct Case {
        const char* text;
        int nClass;
        const char* type;
        std::string value;
    } cases[] = {
        {" -42 ", 1, "integer", "-42"},
        {"9223372036854775807", 2, "integer", "9223372036854775807"},
        {"2.5", 1, "real", "2.5"},
        {"1e3", 2, "real", "1000.0"},
        {"42", 3, "text", "42"},
        {"it's; DROP TABLE x; --", 0, "text", "it's; DROP TABLE x; --"},
        {"テーブル", 5, "text", "\x83\x65\x81\x5B\x83\x75\x83\x8B"},
        {"", 4, "text", ""},
    };
    for (const Case& c : cases) {
        SqlValue v;
        ASSERT_TRUE(MakeSqlValue(c.text, c.nClass, v)) << c.text;
        auto r = RoundTrip(v);
        EXPECT_EQ(r.first, c.type) << c.text;
        EXPECT_EQ(r.second, c.value) << c.text;
    }
}

// v is destroyed before the step, so the text read back must be a copy that SQLite made when
// binding.
TEST_F(BindSqlValueTest, TextIsCopiedBySqlite) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db, "SELECT ?1", -1, &stmt, nullptr), SQLITE_OK);
    {
        SqlValue v;
        v.strText = CString("short-lived ") + "text";
        ASSERT_EQ(BindSqlValue(stmt, 1, v), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "short-lived text");
    sqlite3_reset(stmt);
    // SQLite's code passes through unchanged: SELECT ?1 has no parameter 2.
    EXPECT_EQ(BindSqlValue(stmt, 2, SqlValue()), SQLITE_RANGE);
    sqlite3_finalize(stmt);
}

TEST(OpenDatabase, Cp932PathIsAUtf8FileName) {
    TestTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    // dir.Path() is UTF-8, so it is converted to make the whole path CP932. The check afterwards
    // looks for the file by the UTF-8 spelling of the same name.
    CString path = Utf8ToCp932(dir.Path()) + "/ﾃﾞｰﾀ表.db";
    sqlite3* db = OpenDatabase(path).release();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t(a)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(dir.Path() + u8"/ﾃﾞｰﾀ表.db")));
}

TEST(OpenDatabase, UnopenablePathFailsWithoutThrowing) {
    TestTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    // Whatever handle comes back for a directory that does not exist, the exec on it must fail,
    // and the open must not throw.
    sqlite3* db = OpenDatabase(Utf8ToCp932(dir.Path()) + "/missing/dir/x.db").release();
    EXPECT_NE(sqlite3_exec(db, "CREATE TABLE t(a)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}
