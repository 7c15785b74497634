// Databases that other programs wrote, in UTF-8 or in CP932, through the
// real form started in folders named with an accent and an emoji: what the
// tree, the field list, the grid and the edits show, and the file's bytes
// after every row and field command. Only what the user changed differs,
// and it is written in the database's own encoding.
#include "FormTestFixture.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "db/sqliteaccess.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A database written by another program, and what the form shows of its
// table T, the first in the tree. Every file also has a table "other" with
// an index and a trigger, and an index on T's field 1.
struct Fixture {
    const char* pszName;
    const char* pszStartDir;
    bool bPython; // written by Python's sqlite3 module, else by the sqlite3 shell
    std::string script;
    // The characters shown: T's name, its fields and its rows.
    std::string table;
    std::vector<std::string> fields;
    std::vector<std::string> rows; // cells joined by '|'
    // The bytes of T's name in the file.
    std::string tableBytes;
    // A value and a field name that the user types, and their bytes in
    // the file.
    std::string typed;
    std::string typedBytes;
    std::string newField;
    std::string newFieldBytes;
};

void PrintTo(const Fixture& f, std::ostream* os) {
    *os << f.pszName;
}

// The parts of every fixture's script after table T.
std::string OtherTable(const std::string& strText) {
    return "CREATE TABLE other(k, v); CREATE INDEX other_v ON other(v);"
           "CREATE TRIGGER other_t AFTER INSERT ON other BEGIN SELECT '" +
           strText + "'; END; INSERT INTO other VALUES (1, '" + strText + "');";
}

std::string ShellTable(const std::string& t, const std::vector<std::string>& f,
                       const std::string& strValues) {
    return "CREATE TABLE \"" + t + "\" (\"" + f[0] + "\" INTEGER, \"" + f[1] + "\" TEXT, \"" +
           f[2] + "\" TEXT, \"" + f[3] + "\" TEXT); INSERT INTO \"" + t + "\" VALUES " + strValues +
           "; CREATE INDEX \"" + t + "_i\" ON \"" + t + "\"(\"" + f[1] + "\");";
}

// CP932 bytes of the names and texts of the CP932 file: half-width
// katakana, trail bytes 0x5C (表, ソ), and characters of the NEC and IBM
// rows in their own and in their other codes.
const std::string kCpTable = "\xC3\xB0\xCC\xDE\xD9\x95\x5C"; // ﾃｰﾌﾞﾙ表
const std::string kCpSource = "\x83\x5C\x81\x5B\x83\x58";    // ソース
const std::string kCpTakahashi = "\xEE\xE0\x8B\xB4";         // 髙橋, NEC code
const std::string kCpRemarks = "\x87\x9A\x94\xF5\x8D\x6C";   // ∵備考, NEC code
const std::string kCpValues = "(1, '\xC3\xDE\xB0\xC0', '\xFB\xFC', '\x87\x90'), " // ﾃﾞｰﾀ 髙 ≒
                              "(2, '\x95\x5C\x8E\xA6', '\x87\x54', '\xED\x40'), " // 表示 Ⅰ 纊
                              "(3, '\x83\x5C', '', '\xB1')";                      // ソ ｱ

const Fixture kFixtures[] = {
    {"Utf8ByTheShell",
     "café",
     false,
     ShellTable("顧客", {"No", "名前", "Straße", "絵文字😀"},
                "(1, '山田太郎', 'Müller', '😀🎉'), (2, '这里𠮷', 'Ünïcödé', '髙\uFE00'), "
                "(3, 'ｶﾅ', '', 'x')") +
         OtherTable("その他"),
     "顧客",
     {"No", "名前", "Straße", "絵文字😀"},
     {"1|山田太郎|Müller|😀🎉", "2|这里𠮷|Ünïcödé|髙\uFE00", "3|ｶﾅ||x"},
     "顧客",
     "ﾃｽﾄ表 café 😀",
     "ﾃｽﾄ表 café 😀",
     "新項目ü",
     "新項目ü"},
    {"Utf8ByPython",
     "😀",
     true,
     "db.executescript('''CREATE TABLE \"Café 😀\" (\"No\" INTEGER, \"prénom\" TEXT, \"这里\" TEXT,"
     " \"ﾃﾞｰﾀ\" TEXT); CREATE INDEX \"Café 😀_i\" ON \"Café 😀\"(\"prénom\");" +
         OtherTable("àçè") +
         "''')\n"
         "db.executemany('INSERT INTO \"Café 😀\" VALUES (?, ?, ?, ?)', "
         "[(1, 'Zoë', '𠮷野家', 'ﾃｽﾄ'), (2, 'Ærøskøbing', '中文', '表'), (3, '', 'ß', 'ｱ')])",
     "Café 😀",
     {"No", "prénom", "这里", "ﾃﾞｰﾀ"},
     {"1|Zoë|𠮷野家|ﾃｽﾄ", "2|Ærøskøbing|中文|表", "3||ß|ｱ"},
     "Café 😀",
     "naïve ﾃｽﾄ 👍",
     "naïve ﾃｽﾄ 👍",
     "Größe",
     "Größe"},
    {"Cp932AsWrittenBefore",
     "café",
     false,
     ShellTable(kCpTable, {"No", kCpSource, kCpTakahashi, kCpRemarks}, kCpValues) +
         OtherTable("\x82\xBB\x82\xCC\x91\xBC"), // その他
     "ﾃｰﾌﾞﾙ表",
     {"No", "ソース", "髙\uFE00橋", "∵\uFE00備考"},
     {"1|ﾃﾞｰﾀ|髙|≒\uFE00", "2|表示|Ⅰ|纊\uFE00", "3|ソ||ｱ"},
     kCpTable,
     "ﾃｽﾄ表",
     "\xC3\xBD\xC4\x95\x5C",
     "新項目",
     "\x90\x56\x8D\x80\x96\xDA"},
    {"Utf8WithAnInvalidByte",
     "😀",
     false,
     ShellTable("bytes", {"No", "a", "b", "c"},
                "(1, 'ok', CAST(X'61FF62' AS TEXT), '表'), (2, 'x', 'y', 'z'), (3, '', '', '')") +
         OtherTable("日本"),
     "bytes",
     {"No", "a", "b", "c"},
     {"1|ok|a\uF7FFb|表", "2|x|y|z", "3|||"},
     "bytes",
     "ﾃｽﾄ表",
     "ﾃｽﾄ表",
     "新項目",
     "新項目"},
};

// The file as the checks compare it: the schema but table T's own entry,
// T's create statement, the names of T's fields, T's rows and the other
// table's rows, every value with its storage class and bytes.
struct FileState {
    std::vector<std::string> schema;
    std::vector<std::string> tableSql;
    std::vector<std::string> names;
    Rows rows;
    std::vector<std::string> other;
};

bool operator==(const FileState& a, const FileState& b) {
    return a.schema == b.schema && a.tableSql == b.tableSql && a.names == b.names &&
           a.rows == b.rows && a.other == b.other;
}

void PrintTo(const FileState& s, std::ostream* os) {
    auto list = [os](const std::vector<std::string>& v) {
        for (const std::string& x : v)
            *os << "  " << x << "\n";
    };
    *os << "schema:\n";
    list(s.schema);
    list(s.tableSql);
    *os << "names:\n";
    list(s.names);
    *os << "rows:\n";
    list(testdb::JoinRows(s.rows));
    list(s.other);
}

FileState ReadState(const std::string& strDb, const std::string& strTable) {
    const std::string strName = "'" + strTable + "'";
    FileState s;
    s.schema = testdb::TypedRows(strDb, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                                        "WHERE name <> " +
                                            strName + " ORDER BY name");
    s.tableSql = testdb::TypedRows(strDb, "SELECT sql FROM sqlite_master WHERE name = " + strName);
    s.names = testdb::TypedRows(strDb, "SELECT name FROM pragma_table_info(" + strName + ")");
    s.rows = testdb::TypedValues(strDb, "SELECT * FROM \"" + strTable + "\" ORDER BY rowid");
    s.other = testdb::TypedRows(strDb, "SELECT * FROM other ORDER BY rowid");
    return s;
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    size_t nStart = 0;
    for (size_t nBar; (nBar = s.find('|', nStart)) != std::string::npos; nStart = nBar + 1)
        parts.push_back(s.substr(nStart, nBar - nStart));
    parts.push_back(s.substr(nStart));
    return parts;
}

class Encoding : public FormTestFixture, public ::testing::WithParamInterface<Fixture> {
protected:
    void SetUp() override {
        FormTestFixture::SetUp();
        const Fixture& f = GetParam();
        m_strOriginal = m_pDir->File("original.db");
        ASSERT_EQ(f.bPython ? testdb::PythonSql(m_strOriginal, f.script)
                            : testdb::ShellSql(m_strOriginal, f.script),
                  "");
        m_strStart = StartIn(f.pszStartDir);
        ASSERT_NE(View(), nullptr);
    }

    // A copy of the original file, chosen in the form with T selected; its
    // path.
    std::string OpenCopy(const std::string& strName) {
        const std::string strDb = m_strStart + "/" + strName;
        std::filesystem::copy_file(m_strOriginal, strDb);
        Choose(IDC_DB_CHANGE, strDb);
        SelectTable(GetParam().table);
        return strDb;
    }

    // Runs a command on a fresh copy: the file afterwards must be the
    // original with the expected change made to it.
    void Check(const char* pszCommand, const std::function<void()>& command,
               const std::function<void(FileState&)>& change) {
        SCOPED_TRACE(pszCommand);
        const std::string strDb = OpenCopy(std::string(pszCommand) + ".db");
        FileState expected = ReadState(strDb, GetParam().tableBytes);
        change(expected);
        command();
        EXPECT_EQ(ReadState(strDb, GetParam().tableBytes), expected);
    }

    std::string m_strOriginal;
    std::string m_strStart;
};

TEST_P(Encoding, WidgetsShowTheCharacters) {
    const Fixture& f = GetParam();
    // The start folder's name, as the tree's root shows it.
    EXPECT_EQ(TreeRoot(), m_strStart + "/sample.db");
    const std::string strDb = OpenCopy("shown.db");
    EXPECT_EQ(Shown(IDC_DB_NAME), wxString::FromUTF8("shown.db"));
    EXPECT_EQ(TreeTables(), (std::vector<std::string>{f.table, "other"}));
    EXPECT_EQ(FieldNames(), f.fields);
    EXPECT_EQ(GridRows(), f.rows);
    EXPECT_EQ(Shown(IDC_TABLE_NAME), wxString::FromUTF8(f.table));

    ClickCell(1, 2);
    const std::vector<std::string> row = Split(f.rows[0]);
    EXPECT_EQ(Shown(IDC_ITEM2), wxString::FromUTF8(row[2])); // the cell clicked
    EXPECT_EQ(Shown(IDC_FIELD_NAME), wxString::FromUTF8(f.fields[2]));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Shown(IDC_ITEM3 + i), wxString::FromUTF8(row[static_cast<size_t>(i)])) << i;
    SelectField(3);
    EXPECT_EQ(Shown(IDC_ITEM0), wxString::FromUTF8(f.fields[3]));

    // Showing wrote nothing.
    EXPECT_EQ(ReadFile(strDb), ReadFile(m_strOriginal));
}

TEST_P(Encoding, RowCommandsWriteOnlyWhatChanged) {
    const Fixture& f = GetParam();
    const std::string strTyped = "t:" + f.typedBytes;
    Check(
        "change",
        [&] {
            ClickCell(1, 1);
            Type(IDC_ITEM4, f.typed);
            Press(IDC_ROW_CHANGE);
            std::vector<std::string> rows = f.rows;
            rows[0] = "1|" + f.typed + rows[0].substr(rows[0].find('|', 2));
            EXPECT_EQ(GridRows(), rows);
        },
        [&](FileState& s) { s.rows[0][1] = strTyped; });
    Check(
        "add",
        [&] {
            ClickCell(1, 1);
            Type(IDC_ITEM4, f.typed);
            Press(IDC_ROW_ADD);
            ASSERT_EQ(GridRows().size(), 4u);
            EXPECT_EQ(Split(GridRows()[3])[1], f.typed);
        },
        [&](FileState& s) {
            std::vector<std::string> added = s.rows[0];
            added[0] = "i:4";
            added[1] = strTyped;
            s.rows.push_back(added);
        });
    Check(
        "delete",
        [&] {
            ClickCell(2, 1);
            Press(IDC_ROW_DELETE);
            EXPECT_EQ(GridRows(), (std::vector<std::string>{f.rows[0], f.rows[2]}));
        },
        [&](FileState& s) { s.rows.erase(s.rows.begin() + 1); });
}

TEST_P(Encoding, FieldCommandsWriteOnlyWhatChanged) {
    const Fixture& f = GetParam();
    const std::string strNewField = "t:" + f.newFieldBytes;
    auto fieldCommand = [&](int nButton, int nField) {
        SelectField(nField);
        Type(IDC_ITEM0, f.newField);
        Type(IDC_ITEM1, "TEXT");
        Choose(nButton);
    };
    // T's create statement changes by the field's own definition alone; every
    // other name in it keeps its bytes. (The files' statements all read
    // CREATE TABLE "T" ("F0" INTEGER, "F1" TEXT, "F2" TEXT, "F3" TEXT).)
    const auto bytesOf = [](const std::string& strTyped) { return strTyped.substr(2); };
    const auto edited = [](std::string strSql, const std::string& strOld,
                           const std::string& strNew) {
        const size_t nAt = strSql.find(strOld);
        EXPECT_NE(nAt, std::string::npos) << strOld << " in " << strSql;
        return nAt == std::string::npos ? strSql : strSql.replace(nAt, strOld.size(), strNew);
    };
    std::string strDb = OpenCopy("add.db");
    FileState expected = ReadState(strDb, f.tableBytes);
    fieldCommand(IDC_FIELD_ADD, 1);
    FileState after = ReadState(strDb, f.tableBytes);
    expected.tableSql[0] =
        edited(expected.tableSql[0], " TEXT)", " TEXT, \"" + f.newFieldBytes + "\" TEXT)");
    expected.names.push_back(strNewField);
    for (std::vector<std::string>& row : expected.rows)
        row.push_back("n");
    EXPECT_EQ(after, expected);
    std::vector<std::string> fields = f.fields;
    fields.push_back(f.newField);
    EXPECT_EQ(FieldNames(), fields);

    strDb = OpenCopy("change.db");
    expected = ReadState(strDb, f.tableBytes);
    fieldCommand(IDC_FIELD_CHANGE, 2);
    after = ReadState(strDb, f.tableBytes);
    expected.tableSql[0] = edited(expected.tableSql[0], "\"" + bytesOf(expected.names[2]) + "\"",
                                  "\"" + f.newFieldBytes + "\"");
    expected.names[2] = strNewField;
    EXPECT_EQ(after, expected);
    fields = f.fields;
    fields[2] = f.newField;
    EXPECT_EQ(FieldNames(), fields);

    strDb = OpenCopy("delete.db");
    expected = ReadState(strDb, f.tableBytes);
    SelectField(3);
    Choose(IDC_FIELD_DELETE);
    after = ReadState(strDb, f.tableBytes);
    expected.tableSql[0] =
        edited(expected.tableSql[0], ", \"" + bytesOf(expected.names[3]) + "\" TEXT", "");
    expected.names.pop_back();
    for (std::vector<std::string>& row : expected.rows)
        row.pop_back();
    EXPECT_EQ(after, expected);
    fields = f.fields;
    fields.pop_back();
    EXPECT_EQ(FieldNames(), fields);
}

INSTANTIATE_TEST_SUITE_P(Files, Encoding, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& p) {
                             return std::string(p.param.pszName);
                         });

// A character that CP932 cannot hold, typed into a CP932 database: the
// user is told which one, and the file stays as it was.
class Cp932Refusal : public FormTestFixture {};

TEST_F(Cp932Refusal, CharacterOutsideCp932IsNotWritten) {
    const std::string strDb = m_pDir->File("old.db");
    ASSERT_EQ(
        testdb::ShellSql(
            strDb, ShellTable(kCpTable, {"No", kCpSource, kCpTakahashi, kCpRemarks}, kCpValues)),
        "");
    const std::string strBefore = ReadFile(strDb);
    StartIn("café");
    ASSERT_NE(View(), nullptr);
    Choose(IDC_DB_CHANGE, strDb);
    EXPECT_EQ(theSqlite.Encoding(), TextEncoding::kCp932);
    SelectTable("ﾃｰﾌﾞﾙ表");
    const std::string strMessage =
        "「é」はこのデータベースの文字コード（シフトJIS）では書けない文字"
        "です。何も書き込んでいません。";
    struct Step {
        const char* pszWhat;
        int nEdit;
        const char* pszTyped;
        int nButton;
    } const steps[] = {
        {"row change", IDC_ITEM4, "café", IDC_ROW_CHANGE},
        {"row add", IDC_ITEM5, "ok é", IDC_ROW_ADD},
        {"field add", IDC_ITEM0, "é", IDC_FIELD_ADD},
        {"field change", IDC_ITEM0, "Née", IDC_FIELD_CHANGE},
        {"new table", IDC_TABLE_NAME, "café", IDC_TABLE_NEW},
    };
    for (const Step& step : steps) {
        ClickCell(1, 1);
        SelectField(1);
        Type(step.nEdit, step.pszTyped);
        EXPECT_EQ(PressExpectingMessage(step.nButton), strMessage) << step.pszWhat;
        EXPECT_EQ(ReadFile(strDb), strBefore) << step.pszWhat;
    }
    // The wave dash looks like CP932's full-width tilde but is another
    // character: it is refused too.
    ClickCell(1, 1);
    Type(IDC_ITEM4, "〜");
    EXPECT_NE(PressExpectingMessage(IDC_ROW_CHANGE).find("「〜」"), std::string::npos);
    EXPECT_EQ(ReadFile(strDb), strBefore);
}

} // namespace

// New files are UTF-8: sample.db made at the start and a file named in the
// new-file dialog; a table made in a CP932 file is named in CP932.
class NewFiles : public FormTestFixture {};

TEST_F(NewFiles, AreUtf8AndACp932FileStaysCp932) {
    const std::string strStart = StartIn("😀");
    ASSERT_NE(View(), nullptr);
    const std::string strCp932 = m_pDir->File("old.db");
    ASSERT_EQ(
        testdb::ShellSql(
            strCp932, ShellTable(kCpTable, {"No", kCpSource, kCpTakahashi, kCpRemarks}, kCpValues)),
        "");
    const std::string strNew = m_pDir->File("新しい");
    struct Case {
        const char* pszWhat;
        std::string strDb;
        std::string strNameBytes; // of the new table 新表
    } const cases[] = {
        {"sample.db", strStart + "/sample.db", "新表"},
        {"new file", strNew + ".db", "新表"},
        {"CP932 file", strCp932, "\x90\x56\x95\x5C"},
    };
    for (const Case& c : cases) {
        if (c.strDb == strCp932)
            Choose(IDC_DB_CHANGE, strCp932);
        else if (c.strDb != strStart + "/sample.db")
            Choose(IDC_DB_NEW, strNew);
        EXPECT_EQ(std::string(theSqlite.m_strDbPath), c.strDb) << c.pszWhat;
        Type(IDC_TABLE_NAME, "新表");
        Choose(IDC_TABLE_NEW);
        EXPECT_EQ(testdb::TypedRows(c.strDb, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "ORDER BY rowid DESC LIMIT 1"),
                  std::vector<std::string>{"t:" + c.strNameBytes})
            << c.pszWhat;
        // The new table is read back under its name: its starter fields.
        EXPECT_EQ(FieldNames(), (std::vector<std::string>{"ID", "Buf1"})) << c.pszWhat;
    }
}
