// The conversion of a CP932 database to UTF-8 in place, on files written by
// the sqlite3 shell: afterwards the file must be, byte for byte, the file
// that the same script makes with UTF-8 texts; a file it cannot convert
// stays as it was.
#include "db/encodingconversion.h"
#include "db/sqliteconnection.h"

#include "FileSizeLimit.h"
#include "SqliteFaults.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The CP932 codes of the words of the scripts below, as the cp932 codec of
// Python writes them. "#NEC" and "#IBM" name which of a character's codes
// of the NEC and IBM rows; 5C trail bytes in 表, ソ, 能, 十 and 纊#IBM.
const std::map<std::string, std::string> kCp932Hex = {
    {"ﾃｰﾌﾞﾙ表", "C3B0CCDED9955C"},
    {"ソース", "835C815B8358"},
    {"禁止", "8BD68E7E"},
    {"備考", "94F58D6C"},
    {"なし", "82C882B5"},
    {"ソース索引", "835C815B83588DF588F8"},
    {"部分", "959495AA"},
    {"表", "955C"},
    {"親", "9065"},
    {"名", "96BC"},
    {"子", "8E71"},
    {"親名", "906596BC"},
    {"記録", "8B4C985E"},
    {"更新", "8D589056"},
    {"一覧", "88EA9797"},
    {"列", "97F1"},
    {"ﾃﾞｰﾀ", "C3DEB0C0"},
    {"橋", "8BB4"},
    {"表示", "955C8EA6"},
    {"能", "945C"},
    {"十", "8F5C"},
    {"ソ", "835C"},
    {"髙#NEC", "EEE0"},
    {"髙#IBM", "FBFC"},
    {"Ⅰ#NEC", "8754"},
    {"Ⅰ#IBM", "FA4A"},
    {"纊#NEC", "ED40"},
    {"纊#IBM", "FA5C"},
    {"∵#NEC", "879A"},
    {"≒#NEC", "8790"},
};

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

enum class Words { kCp932, kUtf8 };

// The script with each {word} written in CP932 or in UTF-8.
std::string Script(const std::string& strTemplate, Words words) {
    std::string script;
    size_t nStart = 0;
    for (size_t nOpen; (nOpen = strTemplate.find('{', nStart)) != std::string::npos;) {
        const size_t nClose = strTemplate.find('}', nOpen);
        const std::string word = strTemplate.substr(nOpen + 1, nClose - nOpen - 1);
        script += strTemplate.substr(nStart, nOpen - nStart);
        script +=
            words == Words::kCp932 ? FromHex(kCp932Hex.at(word)) : word.substr(0, word.find('#'));
        nStart = nClose + 1;
    }
    return script + strTemplate.substr(nStart);
}

// Every kind of object with names and texts, values of every storage class,
// gaps in the rowids, AUTOINCREMENT, a table without rowid and a foreign
// key on texts; a trigger that would write into log if it fired.
const char kEveryKind[] = R"(
CREATE TABLE "{ﾃｰﾌﾞﾙ表}" (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  "{ソース}" TEXT NOT NULL CHECK ("{ソース}" <> '{禁止}'),
  "{備考}" TEXT DEFAULT '{なし}',
  n REAL, b BLOB, k INTEGER);
CREATE INDEX "{ソース索引}" ON "{ﾃｰﾌﾞﾙ表}"("{ソース}");
CREATE INDEX "{部分}" ON "{ﾃｰﾌﾞﾙ表}"("{備考}") WHERE "{備考}" <> '{表}';
CREATE TABLE "{親}" ("{名}" TEXT PRIMARY KEY) WITHOUT ROWID;
CREATE TABLE "{子}" (c INTEGER PRIMARY KEY, "{親名}" TEXT REFERENCES "{親}"("{名}"));
CREATE TABLE log(v);
CREATE TRIGGER "{記録}" AFTER UPDATE ON "{ﾃｰﾌﾞﾙ表}" BEGIN INSERT INTO log VALUES ('{更新}'); END;
CREATE VIEW "{一覧}" AS SELECT "{ソース}" AS "{列}" FROM "{ﾃｰﾌﾞﾙ表}" WHERE "{備考}" <> '{表}';
INSERT INTO "{ﾃｰﾌﾞﾙ表}" ("{ソース}", "{備考}", n, b, k) VALUES
  ('{ﾃﾞｰﾀ}', '{髙#NEC}{橋}', 0.1, X'955C8140', 7),
  ('{表示}', '{髙#IBM}', 1e300, X'', -1),
  ('{Ⅰ#NEC}{Ⅰ#IBM}', '{纊#NEC}{纊#IBM}', NULL, X'FF', 9223372036854775807),
  ('{∵#NEC}{≒#NEC}', 'abc', 2.5, NULL, '{表}'),
  ('0012', '{能}{十}', NULL, X'00', NULL);
INSERT INTO "{ﾃｰﾌﾞﾙ表}" (id, "{ソース}") VALUES (100, 'ascii');
DELETE FROM "{ﾃｰﾌﾞﾙ表}" WHERE id = 2;
INSERT INTO "{親}" VALUES ('{表}'), ('{ソ}');
INSERT INTO "{子}" VALUES (1, '{表}'), (5, '{ソ}');
)";

// What the checks compare of a file, every value as its storage class and
// bytes.
std::vector<std::string> Contents(const std::string& strDb) {
    std::vector<std::string> contents;
    for (const char* pszSql : {
             "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master ORDER BY rowid",
             "SELECT rowid, * FROM \"ﾃｰﾌﾞﾙ表\" ORDER BY rowid",
             "SELECT * FROM \"親\" ORDER BY 1",
             "SELECT rowid, * FROM \"子\" ORDER BY rowid",
             "SELECT rowid, * FROM log ORDER BY rowid",
             "SELECT * FROM sqlite_sequence",
             "SELECT * FROM \"一覧\" ORDER BY 1",
             "SELECT \"ソース\" FROM \"ﾃｰﾌﾞﾙ表\" INDEXED BY \"ソース索引\" WHERE \"ソース\" > ''",
             "SELECT \"備考\" FROM \"ﾃｰﾌﾞﾙ表\" INDEXED BY \"部分\" WHERE \"備考\" <> '表'",
             "PRAGMA integrity_check",
             "PRAGMA foreign_key_check",
         }) {
        contents.push_back(pszSql);
        for (const std::string& row : testdb::TypedRows(strDb, pszSql))
            contents.push_back("  " + row);
    }
    return contents;
}

// Makes the file of a script in dir twice, with CP932 texts (old.db, which
// is then converted to UTF-8) and with UTF-8 texts (twin.db); false, the
// failure reported, when a file cannot be made or converted.
bool ConvertBesideTwin(const TestTempDir& dir, const char* pszScript, std::string& strDb,
                       std::string& strTwin) {
    strDb = dir.File("old.db");
    strTwin = dir.File("twin.db");
    const std::string madeOld = testdb::ShellSql(strDb, Script(pszScript, Words::kCp932));
    const std::string madeTwin = testdb::ShellSql(strTwin, Script(pszScript, Words::kUtf8));
    if (!madeOld.empty() || !madeTwin.empty()) {
        ADD_FAILURE() << madeOld << madeTwin;
        return false;
    }
    const EncodingConversion conversion = ConvertDatabaseToUtf8(strDb.c_str());
    if (!conversion.result.Ok())
        ADD_FAILURE() << conversion.result.Error().GetString();
    return conversion.result.Ok();
}

// Each query gives the same rows in the converted file as in its twin.
void ExpectSameRows(const std::string& strDb, const std::string& strTwin,
                    std::initializer_list<const char*> queries) {
    for (const char* pszSql : queries)
        EXPECT_EQ(testdb::TypedRows(strDb, pszSql), testdb::TypedRows(strTwin, pszSql)) << pszSql;
}

TEST(EncodingConversion, EveryNameAndTextBecomesUtf8AndNothingElseChanges) {
    TestTempDir dir;
    const std::string strDb = dir.File("old.db");
    const std::string strTwin = dir.File("twin.db");
    ASSERT_EQ(testdb::ShellSql(strDb, Script(kEveryKind, Words::kCp932)), "");
    ASSERT_EQ(testdb::ShellSql(strTwin, Script(kEveryKind, Words::kUtf8)), "");
    ASSERT_EQ(DetectEncoding(CString(strDb.c_str())), TextEncoding::kCp932);

    const EncodingConversion conversion = ConvertDatabaseToUtf8(strDb.c_str());
    ASSERT_TRUE(conversion.result.Ok()) << conversion.result.Error().GetString();
    EXPECT_FALSE(conversion.stray);

    const std::vector<std::string> expected = Contents(strTwin);
    ASSERT_GT(expected.size(), 40u); // every query found its object
    EXPECT_EQ(Contents(strDb), expected);
    EXPECT_EQ(DetectEncoding(CString(strDb.c_str())), TextEncoding::kUtf8);
    // The characters of the NEC and IBM rows are the plain characters.
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT \"備考\" FROM \"ﾃｰﾌﾞﾙ表\" WHERE id IN (1, 3)"),
              (std::vector<std::string>{"t:髙橋", "t:纊纊"}));
}

// Generated columns whose expressions hold texts, in a table without
// indexes and in one with indexes on them: a stored one keeps the value of
// its new definition in every row, also where no column it is computed
// from changed, and the indexes match their rows.
TEST(EncodingConversion, GeneratedColumnsFollowTheirConvertedDefinition) {
    const char kGenerated[] = R"(
CREATE TABLE "{表}" (id INTEGER PRIMARY KEY, a TEXT,
  s TEXT GENERATED ALWAYS AS ('{名}' || id) STORED,
  c TEXT GENERATED ALWAYS AS ('{親}') STORED,
  v TEXT GENERATED ALWAYS AS (a || '{子}') VIRTUAL);
CREATE TABLE "{列}" (k TEXT PRIMARY KEY, a TEXT,
  s TEXT GENERATED ALWAYS AS ('{名}' || k) STORED,
  c TEXT GENERATED ALWAYS AS ('{親}') STORED,
  v TEXT GENERATED ALWAYS AS (a || '{子}') VIRTUAL) WITHOUT ROWID;
CREATE INDEX iv ON "{列}"(v);
CREATE INDEX ic ON "{列}"(c);
INSERT INTO "{表}" (id, a) VALUES (1, 'x'), (2, '{ソ}'), (3, NULL);
INSERT INTO "{列}" (k, a) VALUES ('1', 'x'), ('2', '{ソ}'), ('3', NULL);
)";
    TestTempDir dir;
    std::string strDb, strTwin;
    ASSERT_TRUE(ConvertBesideTwin(dir, kGenerated, strDb, strTwin));
    ExpectSameRows(strDb, strTwin,
                   {"SELECT sql FROM sqlite_master ORDER BY rowid",
                    "SELECT rowid, id, a, s, c, v FROM \"表\" ORDER BY rowid",
                    "SELECT k, a, s, c, v FROM \"列\" ORDER BY k",
                    "SELECT v FROM \"列\" INDEXED BY iv WHERE v > ''",
                    "SELECT c FROM \"列\" INDEXED BY ic WHERE c > ''", "PRAGMA integrity_check"});
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT s, c FROM \"表\" WHERE id = 1"),
              Strings{"t:名1|t:親"});
}

// A full-text table: its texts converted, and its index of words made
// again from them, so that a search for a converted word finds its row.
TEST(EncodingConversion, FullTextTableFindsItsConvertedWords) {
    const char kFullText[] = R"(
CREATE VIRTUAL TABLE "{一覧}" USING fts5("{名}", b);
INSERT INTO "{一覧}" VALUES ('{表} {ソ}', 'x'), ('abc', '{親} {子}');
)";
    TestTempDir dir;
    std::string strDb, strTwin;
    ASSERT_TRUE(ConvertBesideTwin(dir, kFullText, strDb, strTwin));
    ExpectSameRows(strDb, strTwin,
                   {"SELECT name, sql FROM sqlite_master ORDER BY rowid",
                    "SELECT rowid, * FROM \"一覧\" ORDER BY rowid",
                    "SELECT rowid FROM \"一覧\" WHERE \"一覧\" MATCH 'ソ'",
                    "SELECT rowid FROM \"一覧\" WHERE \"一覧\" MATCH 'b:親'"});
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT rowid FROM \"一覧\" WHERE \"一覧\" MATCH '表'"),
              Strings{"i:1"});
    EXPECT_EQ(testdb::ShellSql(strDb, "INSERT INTO \"一覧\"(\"一覧\") VALUES ('integrity-check');"),
              "");
}

// The other way, for the program's own new files: UTF-8 to CP932 and back
// gives the same file; a character that CP932 cannot hold becomes '?'.
TEST(EncodingConversion, Utf8ToCp932AndBackGivesTheSameFile) {
    TestTempDir dir;
    const std::string strDb = dir.File("new.db");
    const std::string strTwin = dir.File("twin.db");
    ASSERT_EQ(testdb::ShellSql(strDb, Script(kEveryKind, Words::kUtf8)), "");
    ASSERT_EQ(testdb::ShellSql(strTwin, Script(kEveryKind, Words::kUtf8)), "");

    const EncodingConversion toCp932 = ConvertDatabaseToCp932(strDb.c_str());
    ASSERT_TRUE(toCp932.result.Ok()) << toCp932.result.Error().GetString();
    EXPECT_EQ(DetectEncoding(CString(strDb.c_str())), TextEncoding::kCp932);
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT name FROM sqlite_master WHERE type = 'view'"),
              Strings{"t:" + FromHex(kCp932Hex.at("一覧"))});
    const EncodingConversion back = ConvertDatabaseToUtf8(strDb.c_str());
    ASSERT_TRUE(back.result.Ok()) << back.result.Error().GetString();
    EXPECT_EQ(Contents(strDb), Contents(strTwin));

    const std::string strMarked = dir.File("marked.db");
    ASSERT_EQ(testdb::PythonSql(strMarked, "db.execute('CREATE TABLE \"Mädchen\"(v, b)')\n"
                                           "db.execute('INSERT INTO \"Mädchen\" VALUES "
                                           "(?, ?)', ('表😀ä', b'\\xff'))"),
              "");
    ASSERT_TRUE(ConvertDatabaseToCp932(strMarked.c_str()).result.Ok());
    EXPECT_EQ(testdb::TypedRows(strMarked, "SELECT name FROM sqlite_master"), Strings{"t:M?dchen"});
    EXPECT_EQ(testdb::TypedRows(strMarked, "SELECT * FROM \"M?dchen\""),
              Strings{"t:\x95\x5C??|b:FF"});
}

// A file that cannot be converted is left as it was, and the conversion
// says why: where a byte that is no CP932 character is, or which key two
// values that CP932 told apart would break.
struct RefusedCase {
    const char* pszName;
    std::string script;
    const char* pszObject; // where the stray byte is; nullptr: none
    const char* pszField;
    long long nRowid;
    unsigned char byte;
};

class EncodingConversionRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(EncodingConversionRefused, LeavesTheFileAsItWas) {
    const RefusedCase& c = GetParam();
    TestTempDir dir;
    const std::string strDb = dir.File("old.db");
    ASSERT_EQ(testdb::ShellSql(strDb, c.script), "");
    const std::string strBefore = ReadFile(strDb);

    const EncodingConversion conversion = ConvertDatabaseToUtf8(strDb.c_str());
    EXPECT_FALSE(conversion.result.Ok());
    EXPECT_FALSE(conversion.result.Error().IsEmpty());
    EXPECT_TRUE(ReadFile(strDb) == strBefore) << "the file changed";
    if (!c.pszObject) {
        EXPECT_FALSE(conversion.stray);
        return;
    }
    ASSERT_TRUE(conversion.stray);
    EXPECT_EQ(conversion.stray->strObject, c.pszObject);
    EXPECT_EQ(conversion.stray->strField, c.pszField);
    EXPECT_EQ(conversion.stray->nRowid, c.nRowid);
    EXPECT_EQ(conversion.stray->byte, c.byte);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EncodingConversionRefused,
    ::testing::Values(
        RefusedCase{"StrayByteInAValue",
                    Script("CREATE TABLE \"{表}\"(a, \"{名}\"); INSERT INTO \"{表}\" VALUES "
                           "('{ソ}', '{表}'), (2, CAST(X'955C80' AS TEXT)), (3, '{ソ}');",
                           Words::kCp932),
                    "表", "名", 2, 0x80},
        RefusedCase{"CutSequenceInATableWithoutRowid",
                    Script("CREATE TABLE \"{親}\"(k TEXT PRIMARY KEY, v) WITHOUT ROWID; "
                           "INSERT INTO \"{親}\" VALUES ('{表}', CAST(X'61955C83' AS TEXT));",
                           Words::kCp932),
                    "親", "v", 0, 0x83},
        RefusedCase{"StrayByteInATableName",
                    Script("CREATE TABLE \"{表}\xA0\"(a); INSERT INTO \"{表}\xA0\" VALUES('{ソ}');",
                           Words::kCp932),
                    "表\uF7A0", "", 0, 0xA0},
        RefusedCase{"TwoCodesOfOneCharacterInAUniqueKey",
                    Script("CREATE TABLE \"{表}\"(k TEXT UNIQUE); INSERT INTO \"{表}\" VALUES "
                           "('{髙#NEC}'), ('{髙#IBM}');",
                           Words::kCp932),
                    nullptr, nullptr, 0, 0}),
    [](const ::testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.pszName); });

// A CP932 database of nRows rows of 2 kB whose texts grow by half when they
// become UTF-8 (kana: two bytes in CP932, three in UTF-8).
std::string GrowingDatabaseScript(int nRows) {
    std::string strKana;
    for (int i = 0; i < 1000; ++i)
        strKana += "8341"; // ア
    std::string strScript = "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);\nBEGIN;\n";
    for (int i = 0; i < nRows; ++i)
        strScript += "INSERT INTO t(v) VALUES (CAST(X'" + strKana + "' AS TEXT));\n";
    return strScript + "COMMIT;\n";
}

// A small tmpfs mounted on a folder for one test, where the test may mount
// one (root with the right to mount); IsMounted says whether it is.
class SmallTmpfs {
public:
    SmallTmpfs(const std::string& strFolder, size_t nBytes) : m_strFolder(strFolder) {
        const std::string strOptions = "size=" + std::to_string(nBytes);
        m_bMounted = mount("tmpfs", strFolder.c_str(), "tmpfs", 0, strOptions.c_str()) == 0;
        if (!m_bMounted)
            m_strWhy = std::strerror(errno);
    }
    ~SmallTmpfs() {
        if (m_bMounted)
            umount2(m_strFolder.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool IsMounted() const { return m_bMounted; }
    const std::string& Why() const { return m_strWhy; }

private:
    std::string m_strFolder;
    bool m_bMounted = false;
    std::string m_strWhy;
};

// A conversion that fails while it writes (its commit refused, the file
// grown past what the system allows, a full file system) leaves the file
// as it was on disk, byte for byte, with no journal beside it, before it
// says so; the file converts when the fault is gone.
TEST(EncodingConversion, FailedWriteLeavesTheFileAsItWasAtOnce) {
    struct Case {
        const char* pszName;
        // Brings the fault about while what it gives lives, for a file of
        // nSize bytes.
        std::function<std::shared_ptr<void>(size_t nSize)> fault;
    };
    const Case cases[] = {
        {"commit refused",
         [](size_t) -> std::shared_ptr<void> {
             auto faults = std::make_shared<SqliteFaults>();
             faults->refuseCommit = [] { return true; };
             auto scoped = std::make_shared<ScopedSqliteFaults>(*faults);
             return std::make_shared<std::pair<decltype(faults), decltype(scoped)>>(faults, scoped);
         }},
        {"file size limit",
         [](size_t nSize) -> std::shared_ptr<void> {
             return std::make_shared<FileSizeLimit>(nSize + 4096);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        TestTempDir dir;
        const std::string strDb = dir.File("old.db");
        // 3 MB: more than SQLite's cache holds, so that pages are written
        // to the file before the commit.
        ASSERT_EQ(testdb::ShellSql(strDb, GrowingDatabaseScript(1500)), "");
        const std::string strBefore = ReadFile(strDb);
        EncodingConversion conversion;
        {
            const std::shared_ptr<void> fault = c.fault(strBefore.size());
            conversion = ConvertDatabaseToUtf8(strDb.c_str());
        }
        EXPECT_FALSE(conversion.result.Ok());
        EXPECT_TRUE(conversion.bFileAsItWas);
        EXPECT_TRUE(ReadFile(strDb) == strBefore) << "the file changed";
        EXPECT_FALSE(std::filesystem::exists(strDb + "-journal"));
        EXPECT_EQ(ConvertDatabaseToUtf8(strDb.c_str()).result.Error(), "");
        EXPECT_EQ(testdb::QueryRows(strDb, "SELECT count(*), length(v), substr(v, 1, 2) FROM t "
                                           "GROUP BY v"),
                  (testdb::Rows{{"1500", "1000", u8"アア"}}));
    }
}

// The same on a file system that fills up: a tmpfs just larger than the
// file and its journal, where the test can mount one.
TEST(EncodingConversion, FullFileSystemLeavesTheFileAsItWasAtOnce) {
    TestTempDir dir;
    const std::string strFolder = dir.File("small");
    std::filesystem::create_directory(strFolder);
    const std::string strScript = GrowingDatabaseScript(1500);
    const std::string strMade = dir.File("made.db");
    ASSERT_EQ(testdb::ShellSql(strMade, strScript), "");
    const std::string strBefore = ReadFile(strMade);
    SmallTmpfs tmpfs(strFolder, 2 * strBefore.size() + 64 * 1024);
    if (!tmpfs.IsMounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.Why()
                     << "); the file size limit stands in for a full disk";
    const std::string strDb = strFolder + "/old.db";
    WriteFile(strDb, strBefore);

    const EncodingConversion conversion = ConvertDatabaseToUtf8(strDb.c_str());
    EXPECT_FALSE(conversion.result.Ok());
    EXPECT_TRUE(conversion.bFileAsItWas);
    EXPECT_TRUE(ReadFile(strDb) == strBefore) << "the file changed";
    EXPECT_FALSE(std::filesystem::exists(strDb + "-journal"));
}

// The conversion in a process of its own (forked), killed after the given
// time; the time the whole conversion took.
std::chrono::steady_clock::duration ConvertAndKill(const std::string& strDb,
                                                   std::chrono::steady_clock::duration tKill) {
    const auto tStart = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(ConvertDatabaseToUtf8(strDb.c_str()).result.Ok() ? 0 : 1);
    if (tKill.count() > 0) {
        std::this_thread::sleep_for(tKill);
        kill(pid, SIGKILL);
    }
    int nWait = 0;
    waitpid(pid, &nWait, 0);
    return std::chrono::steady_clock::now() - tStart;
}

// SIGKILL at any moment of the conversion: the file, as SQLite next reads
// it, is wholly the old one or wholly the converted one, and whole.
TEST(EncodingConversion, KilledAnywhereTheFileIsWhollyOldOrNew) {
    TestTempDir dir;
    const std::string strOriginal = dir.File("original.db");
    ASSERT_EQ(testdb::ShellSql(strOriginal, GrowingDatabaseScript(150)), "");
    const std::string strDb = dir.File("old.db");
    std::filesystem::copy_file(strOriginal, strDb);
    const auto tWhole = ConvertAndKill(strDb, {});
    ASSERT_EQ(testdb::QueryRows(strDb, "SELECT count(*) FROM t WHERE v LIKE 'ア%'"),
              (testdb::Rows{{"150"}}));

    const std::string strState =
        "SELECT (SELECT group_concat(integrity_check) FROM "
        "pragma_integrity_check), (SELECT count(*) FROM t WHERE "
        "hex(v) LIKE '8341%'), (SELECT count(*) FROM t WHERE v LIKE 'ア%')";
    std::mt19937 random(1217);
    std::uniform_int_distribution<int> moment(0, 999);
    int nOld = 0;
    for (int i = 0; i < 20; ++i) {
        for (const char* pszSuffix : {"", "-journal"})
            std::filesystem::remove(strDb + pszSuffix);
        std::filesystem::copy_file(strOriginal, strDb);
        ConvertAndKill(strDb, tWhole * (1 + moment(random)) / 1000);
        const testdb::Rows state = testdb::QueryRows(strDb, strState);
        EXPECT_TRUE(state == (testdb::Rows{{"ok", "150", "0"}}) ||
                    state == (testdb::Rows{{"ok", "0", "150"}}))
            << "run " << i << ": " << (state.empty() ? "unreadable" : testdb::JoinRows(state)[0]);
        nOld += state == (testdb::Rows{{"ok", "150", "0"}}) ? 1 : 0;
    }
    // The moments fall inside the conversion, mostly.
    EXPECT_GE(nOld, 10);
}

// A text in each direction: CP932 to UTF-8 (the NEC and IBM codes as the
// plain characters), UTF-8 to CP932 ('?' for what CP932 cannot hold); a
// byte that is no character of the encoding read stops.
TEST(EncodingConversion, TextsInEachDirection) {
    using Conversion = bool (*)(const char*, int, std::string&, unsigned char*);
    const struct {
        Conversion convert;
        std::string in;
        bool bConverts;
        std::string out;
        unsigned char stray;
    } cases[] = {
        {Cp932ToUtf8, "", true, "", 0},
        {Cp932ToUtf8, "abc\\", true, "abc\\", 0},
        {Cp932ToUtf8, FromHex("C3B0CCDED9955C835C"), true, "ﾃｰﾌﾞﾙ表ソ", 0},
        {Cp932ToUtf8, FromHex("EEE0FBFC8754FA4AED40FA5C"), true, "髙髙ⅠⅠ纊纊", 0},
        {Cp932ToUtf8, FromHex("61FF62"), false, "", 0xFF},
        {Cp932ToUtf8, FromHex("955C81"), false, "", 0x81},
        {Cp932ToUtf8, FromHex("A0"), false, "", 0xA0},
        {Utf8ToCp932Marked, "", true, "", 0},
        {Utf8ToCp932Marked, "abc\\", true, "abc\\", 0},
        {Utf8ToCp932Marked, "ﾃｰﾌﾞﾙ表ソ", true, FromHex("C3B0CCDED9955C835C"), 0},
        {Utf8ToCp932Marked, "ä😀表", true, "??" + FromHex("955C"), 0},
        {Utf8ToCp932Marked, "a\xFF", false, "", 0xFF},
        {Utf8ToCp932Marked, "\xE8\xA1", false, "", 0xE8},
    };
    for (const auto& c : cases) {
        std::string out;
        unsigned char stray = 0;
        EXPECT_EQ(c.convert(c.in.data(), static_cast<int>(c.in.size()), out, &stray), c.bConverts)
            << c.in;
        if (c.bConverts)
            EXPECT_EQ(out, c.out);
        else
            EXPECT_EQ(stray, c.stray) << c.in;
    }
}

} // namespace
