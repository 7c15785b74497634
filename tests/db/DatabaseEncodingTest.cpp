// The encoding of a database file, decided from what other programs wrote
// into it, and the boundary where a connection's texts are converted.
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"

#include "TestDbFile.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr TextEncoding kUtf8 = TextEncoding::kUtf8;
constexpr TextEncoding kCp932 = TextEncoding::kCp932;

// A CP932 text as a blob cast to text, for a script of the sqlite3 shell.
std::string Bytes(const char* pszHex) {
    return std::string("CAST(X'") + pszHex + "' AS TEXT)";
}

// ASCII rows 1 to nRows of table t(No, v), and the script's end.
std::string AsciiRows(int nRows) {
    std::string sql = "CREATE TABLE t(No, v);";
    for (int i = 1; i <= nRows; ++i)
        sql += "INSERT INTO t VALUES(" + std::to_string(i) + ", 'row " + std::to_string(i) + "');";
    return sql;
}

struct DetectCase {
    const char* pszName;
    // How the test file is made: by the sqlite3 shell, by Python, as a zero-byte file, or not at
    // all.
    enum { kShell, kPython, kEmptyFile, kNoFile } maker;
    std::string script;
    TextEncoding expected;
};

class DatabaseEncoding : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DatabaseEncoding, IsDecidedFromTheNamesAndTexts) {
    const DetectCase& c = GetParam();
    TestTempDir dir;
    const std::string strDb = dir.File("x.db");
    switch (c.maker) {
    case DetectCase::kShell:
        ASSERT_EQ(testdb::ShellSql(strDb, c.script), "");
        break;
    case DetectCase::kPython:
        ASSERT_EQ(testdb::PythonSql(strDb, c.script), "");
        break;
    case DetectCase::kEmptyFile:
        // Opening an ofstream and closing it leaves a file of zero bytes.
        std::ofstream(strDb).close();
        break;
    case DetectCase::kNoFile:
        break;
    }
    // Records whether the file existed beforehand, so the check below can prove that
    // DetectEncoding created nothing.
    const std::string strBefore = std::filesystem::exists(strDb) ? "file" : "none";
    EXPECT_EQ(DetectEncoding(CString(strDb.c_str())), c.expected);
    // Deciding writes nothing, not even a new file.
    EXPECT_EQ(std::filesystem::exists(strDb) ? "file" : "none", strBefore);
}

// A missing or empty file, and ASCII alone, count as UTF-8. A few bytes that are not UTF-8 among
// valid UTF-8 or ASCII texts do not change that. CP932 found only after 200 ASCII rows is not
// seen, so the answer stays UTF-8. Blob values are not looked at.
INSTANTIATE_TEST_SUITE_P(
    Files, DatabaseEncoding,
    ::testing::Values(
        DetectCase{"NoFileYet", DetectCase::kNoFile, "", kUtf8},
        DetectCase{"EmptyFile", DetectCase::kEmptyFile, "", kUtf8},
        DetectCase{"AsciiOnly", DetectCase::kShell, AsciiRows(3), kUtf8},
        DetectCase{
            "Utf8ByTheShell", DetectCase::kShell,
            "CREATE TABLE 顧客(名前, Straße); INSERT INTO 顧客 VALUES('山田太郎', 'Müller');",
            kUtf8},
        DetectCase{"Utf8ByPython", DetectCase::kPython,
                   "db.execute('CREATE TABLE \"Café 😀\"(\"这里\", n)')\n"
                   "db.execute('INSERT INTO \"Café 😀\" VALUES(?, ?)', ('𠮷野家 ä', 1))",
                   kUtf8},
        DetectCase{"Cp932TableName", DetectCase::kShell, "CREATE TABLE \"\x95\x5C\"(a);", kCp932},
        DetectCase{"Cp932NameWithAQuote", DetectCase::kShell,
                   "CREATE TABLE \"a\"\"\x83\x5C\"(a); INSERT INTO \"a\"\"\x83\x5C\" VALUES(" +
                       Bytes("955C") + ");",
                   kCp932},
        DetectCase{"Cp932ValuesInTheSecondTable", DetectCase::kShell,
                   AsciiRows(3) + "CREATE TABLE u(v); INSERT INTO u VALUES(" + Bytes("8365815B") +
                       "), (" + Bytes("C3B0CCDED9") + ");",
                   kCp932},
        DetectCase{"HalfWidthKatakanaOnly", DetectCase::kShell,
                   "CREATE TABLE t(v); INSERT INTO t VALUES(" + Bytes("C3B0CCDED9") + ");", kCp932},
        DetectCase{"Utf8WithOneInvalidByte", DetectCase::kShell,
                   "CREATE TABLE t(v); INSERT INTO t VALUES('日本'), ('表'), (" + Bytes("61FF62") +
                       ");",
                   kUtf8},
        DetectCase{"AsciiWithOneInvalidByte", DetectCase::kShell,
                   AsciiRows(2) + "INSERT INTO t VALUES(3, " + Bytes("61FF62") + ");", kUtf8},
        DetectCase{"MostlyUtf8", DetectCase::kShell,
                   "CREATE TABLE t(v); INSERT INTO t VALUES('日本'), ('語'), (" + Bytes("955C") +
                       ");",
                   kUtf8},
        DetectCase{"Cp932BeyondTheRowsLookedAt", DetectCase::kShell,
                   AsciiRows(200) + "INSERT INTO t VALUES(201, " + Bytes("955C") + ");", kUtf8},
        DetectCase{"BlobsAreNoTexts", DetectCase::kShell,
                   "CREATE TABLE t(v); INSERT INTO t VALUES(X'955C'), (X'8365');", kUtf8}),
    [](const ::testing::TestParamInfo<DetectCase>& p) { return std::string(p.param.pszName); });

// The current database's encoding is decided once for its file and kept
// until the program turns to another file; a choice overrides it.
TEST(DatabaseEncoding, CurrentFileKeepsItsDecisionUntilAnotherFile) {
    TestTempDir dir;
    const std::string strCp932 = dir.File("old.db");
    const std::string strUtf8 = dir.File("new.db");
    ASSERT_EQ(testdb::ShellSql(strCp932, "CREATE TABLE \"\x95\x5C\"(v);"), "");
    ASSERT_EQ(testdb::ShellSql(strUtf8, "CREATE TABLE 表(v);"), "");
    // Setting m_strDbPath directly is how the access object is moved to another file. Encoding()
    // then decides for the new path on its next call.
    CSqliteAccess* pAccess = new CSqliteAccess;
    CSqliteAccess& access = *pAccess;

    access.m_strDbPath = strCp932.c_str();
    EXPECT_EQ(access.Encoding(), kCp932);
    EXPECT_EQ(access.QueryTable("SELECT name FROM sqlite_master"), 1);
    // QueryTable converts each cell into the program's text, so the name read from the CP932 file
    // and the one read from the UTF-8 file compare equal.
    EXPECT_EQ(access.m_strCell[0][1], "表");
    access.m_strDbPath = strUtf8.c_str();
    EXPECT_EQ(access.Encoding(), kUtf8);
    EXPECT_EQ(access.QueryTable("SELECT name FROM sqlite_master"), 1);
    EXPECT_EQ(access.m_strCell[0][1], "表");

    // The user's choice holds for the file until another one.
    access.SetEncoding(kCp932);
    EXPECT_EQ(access.Encoding(), kCp932);
    EXPECT_EQ(access.QueryTable("SELECT name FROM sqlite_master"), 1);
    EXPECT_EQ(access.m_strCell[0][1], "陦ｨ"); // the UTF-8 bytes of 表 read as CP932
    // Forgetting the choice brings back the file's own decision.
    access.ForgetEncoding();
    EXPECT_EQ(access.Encoding(), kUtf8);
    // A choice made while the UTF-8 file is current is dropped when the path moves to another
    // file, so returning to the UTF-8 file gives its own decision again.
    access.SetEncoding(kCp932);
    access.m_strDbPath = strCp932.c_str();
    EXPECT_EQ(access.Encoding(), kCp932);
    access.m_strDbPath = strUtf8.c_str();
    EXPECT_EQ(access.Encoding(), kUtf8);
    delete pAccess;
}

// Connections opened on the current file, by path, take its encoding.
TEST(DatabaseEncoding, ConnectionsOnTheCurrentFileTakeItsEncoding) {
    TestTempDir dir;
    const std::string strDb = dir.File("old.db");
    ASSERT_EQ(testdb::ShellSql(strDb, "CREATE TABLE \"\x95\x5C\"(v);"), "");
    // OpenDatabase compares the path with theSqlite's current path, so the global is set first for
    // the connection to take this file's encoding.
    theSqlite.m_strDbPath = strDb.c_str();
    {
        SqliteDb db = OpenDatabase(theSqlite.m_strDbPath);
        EXPECT_EQ(ConnectionEncoding(db.get()), kCp932);
        // The statement's text is converted into the connection's encoding before SQLite sees it.
        // The raw column bytes below show what SQLite actually received.
        SqliteStmt stmt = SqlitePrepare(db.get(), "SELECT name, '表' FROM sqlite_master");
        ASSERT_TRUE(stmt);
        ASSERT_EQ(sqlite3_step(stmt.get()), SQLITE_ROW);
        // SqliteColumnText converts the bytes back, so both the stored name and the literal read
        // as the same text.
        EXPECT_EQ(SqliteColumnText(stmt.get(), 0), "表");
        EXPECT_EQ(SqliteColumnText(stmt.get(), 1), "表");
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1)), "\x95\x5C");
        CString strError;
        // Preparing this text fails, and the error message keeps é as the program's own text.
        EXPECT_FALSE(SqlitePrepare(db.get(), "SELECT 'café'", &strError));
        EXPECT_NE(strError.Find("é"), -1) << strError.GetString();
        // SqliteExec returns the error text, which is empty on success, so a non-empty result
        // means it failed.
        EXPECT_NE(SqliteExec(db.get(), "CREATE TABLE \"😀\"(v)"), "");
        // A failure of SQLite itself names the table in its characters.
        EXPECT_NE(SqliteExec(db.get(), "SELECT * FROM \"表計\"").Find("表計"), -1);
    }
    // Another file opened by its path is decided from its own contents.
    const std::string strOther = dir.File("other.db");
    ASSERT_EQ(testdb::ShellSql(strOther, "CREATE TABLE 表(v);"), "");
    SqliteDb other = OpenDatabase(CString(strOther.c_str()));
    EXPECT_EQ(ConnectionEncoding(other.get()), kUtf8);
    // The global is cleared so that later tests do not open their files with this one's encoding.
    theSqlite.m_strDbPath.Empty();
    // The file still holds the CP932 bytes, so the conversion happened only at the connection's
    // boundary.
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT name FROM sqlite_master"),
              std::vector<std::string>{"t:\x95\x5C"});
}

} // namespace
