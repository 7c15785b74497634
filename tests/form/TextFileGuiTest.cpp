// Text export and import on the real form: the buttons "ファイル出力" and
// "ファイル入力", the file dialog and the messages, checked in the files
// written and in the database file itself.
#include "SqliteFaults.h"
#include "TestCommand.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"
#include "form/tabforgeview.h"
#include "platform/mfc/TestSeams.h"
#include "platform/text/TextEncoding.h"
#include "res/resource.h"
#include "support/gui/AppTestFixture.h"
#include "support/gui/ExpectMessageBox.h"
#include "support/gui/FormTestFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Expects the import's file dialog: keeps its wildcard, chooses a path (or
// cancels when the path is empty).
class ExpectTextFileDialog : public wxExpectModalBase<wxFileDialog, ExpectTextFileDialog> {
public:
    ExpectTextFileDialog(std::string strPath, std::string* pWildcard)
        : m_strPath(std::move(strPath)), m_pWildcard(pWildcard) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override {
        *m_pWildcard = dlg->GetWildcard().utf8_string();
        if (m_strPath.empty())
            return wxID_CANCEL;
        dlg->SetPath(wxString::FromUTF8(m_strPath));
        return wxID_OK;
    }

private:
    std::string m_strPath;
    std::string* m_pWildcard;
};

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Presses "ファイル入力" of the view, chooses the path in its file dialog and
// answers the message that ends the import: the message (UTF-8). pWildcard
// gets the dialog's wildcard.
std::string ImportThroughTheForm(CTABFORGEView* pView, const std::string& path,
                                 std::string* pWildcard = nullptr) {
    std::string wildcard;
    MessageBoxSeen seen;
    wxTEST_DIALOG(EXPECT_TRUE(pView->OnCmdMsg(IDC_FILE_INPUT)),
                  ExpectTextFileDialog(path, &wildcard), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_EQ(seen.count, 1);
    if (pWildcard)
        *pWildcard = wildcard;
    return seen.message.utf8_string();
}

// The filter of the import's dialog as wx shows it (UTF-8).
const char kWildcard[] = u8"テキストファイル(*.txt)|*.txt|全て(*.*)|*.*";

class TextFile : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        // 2 March 2024, 14:30:05 local time.
        View()->m_fnNow = [] { return LocalTime(2024, 3, 2, 14, 30, 5); };
    }

    // The start directory, in UTF-8.
    std::string Dir() { return std::string(View()->m_strCurDir); }

    // Runs SQL on a connection of the test's own.
    void Exec(const std::string& sql) {
        ASSERT_EQ(testdb::ExecSql(std::string(theSqlite.m_strDbPath), sql), "") << sql;
    }

    // The rows of a table in the file, in rowid order: the values joined by
    // '|', NULL as <null>.
    std::vector<std::string> Rows(const std::string& table) {
        return testdb::TableRows(std::string(theSqlite.m_strDbPath), table);
    }

    // Makes a table the current one, as selecting it in the tree does.
    void Show(const std::string& table) {
        View()->m_strTableName = table.c_str();
        View()->UpdateData(FALSE);
        View()->ShowTableFields();
        View()->FillGrid();
    }

    void Press(int nId) { ASSERT_TRUE(View()->OnCmdMsg(nId)); }

    // Imports a file through the button and the file dialog; returns the
    // message that ends the import (UTF-8). pWildcard gets the dialog's.
    std::string Import(const std::string& path, std::string* pWildcard = nullptr) {
        return ImportThroughTheForm(View(), path, pWildcard);
    }

    // Writes the bytes to a file of the start directory and imports it.
    std::string ImportBytes(const std::string& bytes) {
        WriteFile(Dir() + "/in.txt", bytes);
        return Import(Dir() + "/in.txt");
    }

    // The rows of a table with every value's storage class and bytes.
    std::vector<std::string> Typed(const std::string& table) {
        return testdb::TypedRows(std::string(theSqlite.m_strDbPath),
                                 "SELECT * FROM " + testdb::QuoteName(table) + " ORDER BY rowid");
    }

    // Leaves the first row of a table alone, so that its columns keep their
    // storage classes, with 0 in its first column, and deletes the others.
    void KeepFirstRowOnly(const std::string& table) {
        const std::string quoted = testdb::QuoteName(table);
        Exec("DELETE FROM " + quoted + " WHERE rowid > (SELECT min(rowid) FROM " + quoted +
             ");UPDATE " + quoted + " SET " +
             testdb::QuoteName(View()->m_table.ColumnName(0).GetString()) + " = 0;");
    }

    // Exports the table through the button, changes its rows and imports
    // the file through the button: the import's message.
    std::string ExportThenImport(const std::string& table) {
        Show(table);
        Press(IDC_FILE_OUTPUT);
        KeepFirstRowOnly(table);
        return Import(Dir() + "/" + table + "20240302143005.txt");
    }

    // The files of the start directory whose names begin with prefix.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0)
                names.push_back(name);
        }
        return names;
    }

    // The beginning of an export file of the start database, which is
    // UTF-8 (the program made it): the byte-order mark and the first line.
    std::string DbLine() {
        return std::string(kUtf8Bom) + "Database Name=" + View()->m_strDbName.GetString() + "\r\n";
    }
};

TEST_F(TextFile, ExportWritesTheDatedFileAndShowsNothing) {
    Exec("CREATE TABLE DATA1(ID int, N1 char(10));"
         "INSERT INTO DATA1 VALUES(1,'a');INSERT INTO DATA1 VALUES(2,NULL);");
    Show("DATA1");
    const int nMessages = AfxTestMessageBoxCount();
    Press(IDC_FILE_OUTPUT);
    EXPECT_EQ(AfxTestMessageBoxCount(), nMessages);
    EXPECT_EQ(FilesStartingWith("DATA1"), std::vector<std::string>{"DATA120240302143005.txt"});
    EXPECT_EQ(ReadFile(Dir() + "/DATA120240302143005.txt"), DbLine() + "ID,N1\r\n1,a\r\n2,\r\n");
    // The grid still shows the table.
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 3);
    EXPECT_STREQ(View()->m_Grid.GetItemText(1, 1), "a");
}

TEST_F(TextFile, ExportsInTheSameSecondShareOneFile) {
    Exec("CREATE TABLE DATA1(ID int, N1 text);INSERT INTO DATA1 VALUES(1,'first');");
    Show("DATA1");
    Press(IDC_FILE_OUTPUT);
    Exec("UPDATE DATA1 SET N1='second';");
    Press(IDC_FILE_OUTPUT);
    EXPECT_EQ(FilesStartingWith("DATA1"), std::vector<std::string>{"DATA120240302143005.txt"});
    EXPECT_EQ(ReadFile(Dir() + "/DATA120240302143005.txt"), DbLine() + "ID,N1\r\n1,second\r\n");
}

TEST_F(TextFile, ExportOfATableWithoutRowsHoldsTheFirstLine) {
    Exec("CREATE TABLE EMPTY1(ID int, N1 text);");
    Show("EMPTY1");
    Press(IDC_FILE_OUTPUT);
    EXPECT_EQ(ReadFile(Dir() + "/EMPTY120240302143005.txt"), DbLine());
}

struct NameCase {
    const char* name;
    std::string table;
    std::string file;
};

class TextFileNames : public TextFile, public ::testing::WithParamInterface<NameCase> {};

TEST_P(TextFileNames, ExportLandsInTheStartDirectory) {
    const std::string& table = GetParam().table;
    const std::string quoted = QuoteIdent(table.c_str()).GetString();
    Exec("CREATE TABLE " + quoted + "(No int, v text);INSERT INTO " + quoted + " VALUES(3,'x');");
    Show(table);
    Press(IDC_FILE_OUTPUT);
    const std::string path = Dir() + "/" + GetParam().file + "20240302143005.txt";
    EXPECT_EQ(ReadFile(path), DbLine() + "No,v\r\n3,x\r\n");
    // And the file comes back into the same table.
    Exec("DELETE FROM " + quoted + ";");
    Import(path);
    EXPECT_EQ(Rows(table), std::vector<std::string>{"3|x"});
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextFileNames,
    ::testing::Values(NameCase{"Slash", "a/b", "a_b"}, NameCase{"UpAndOut", "../up", ".._up"},
                      NameCase{"DotDot", "..", "__"}, NameCase{"Quotes", "q\"t", "q\"t"}),
    [](const ::testing::TestParamInfo<NameCase>& tp) { return std::string(tp.param.name); });

TEST_F(TextFile, ExportThatCannotBeCreatedNamesThePath) {
    Exec("CREATE TABLE DATA1(ID int);INSERT INTO DATA1 VALUES(1);"
         "CREATE TABLE OTHER(ID int);INSERT INTO OTHER VALUES(7);INSERT INTO OTHER VALUES(8);");
    Show("OTHER");
    View()->m_strTableName = "DATA1";
    const std::string missing = Dir() + "/missing";
    View()->m_strCurDir = CString(missing.c_str());
    MessageBoxSeen seen;
    wxTEST_DIALOG(Press(IDC_FILE_OUTPUT), ExpectMessageBox(wxID_OK, &seen));
    const std::string text = seen.message.utf8_string();
    EXPECT_NE(text.find(missing + "/DATA120240302143005.txt"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Nothing else changes: the grid still shows OTHER.
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 3);
    EXPECT_STREQ(View()->m_Grid.GetItemText(2, 0), "8");
}

TEST_F(TextFile, ImportReplacesTheRowsAndFillsTheGrid) {
    Exec("CREATE TABLE T(No int, name text, price real);"
         "INSERT INTO T VALUES(1,'apple',1.5);INSERT INTO T VALUES(2,'pear',2.25);"
         "INSERT INTO T VALUES(3,'fig',3);");
    Show("T");
    Press(IDC_FILE_OUTPUT);
    const std::string path = Dir() + "/T20240302143005.txt";
    Exec("DELETE FROM T WHERE No=2;INSERT INTO T VALUES(9,'old',0);");
    std::string wildcard;
    EXPECT_EQ(Import(path, &wildcard), u8"3 行を書き込みました。");
    EXPECT_EQ(wildcard, kWildcard);
    EXPECT_EQ(Rows("T"), (std::vector<std::string>{"1|apple|1.5", "2|pear|2.25", "3|fig|3.0"}));
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 4);
    EXPECT_EQ(View()->m_Grid.GetItemText(2, 1), CString("pear"));
}

TEST_F(TextFile, ImportAddsTheDefaultExtension) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    WriteFile(Dir() + "/rows.txt", "5,five\r\n");
    Import(Dir() + "/rows");
    EXPECT_EQ(Rows("T"), std::vector<std::string>{"5|five"});
}

TEST_F(TextFile, ImportReadsLinesAsTheyCome) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    const std::string sLong(300, 'L');
    // The export's first two lines, lines of any first field, a line
    // longer than 199 bytes, a line of more fields than columns, an empty
    // line and the line after it.
    EXPECT_EQ(ImportBytes("Database Name=x\r\nNo,v\r\n0,zero\r\n-1,neg\r\nab,c\r\nnone\r\n"
                          "2," +
                          sLong + "\r\n3,c\r\n4,-5,x\r\n\r\n6,after\r\n"),
              u8"7 行を書き込みました。\n1 行を読み飛ばしました（9 行目）。\n"
              u8"9 行目: テーブルの列より多くの値があります");
    EXPECT_EQ(Rows("T"), (std::vector<std::string>{"0|zero", "-1|neg", "ab|c", "none|<null>",
                                                   "2|" + sLong, "3|c", "6|after"}));
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 8);
}

TEST_F(TextFile, CancelledImportChangesNothingButFillsTheGrid) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    // A row the grid does not show yet.
    Exec("INSERT INTO T VALUES(2,'new');");
    std::string wildcard;
    const int nMessages = AfxTestMessageBoxCount();
    wxTEST_DIALOG(Press(IDC_FILE_INPUT), ExpectTextFileDialog("", &wildcard));
    EXPECT_EQ(wildcard, kWildcard);
    EXPECT_EQ(AfxTestMessageBoxCount(), nMessages);
    EXPECT_EQ(Rows("T"), (std::vector<std::string>{"1|old", "2|new"}));
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 3);
}

TEST_F(TextFile, ImportOfAFileThatCannotBeOpenedLeavesTheTable) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    const std::string path = Dir() + "/missing.txt";
    std::string wildcard;
    MessageBoxSeen seen;
    wxTEST_DIALOG(Press(IDC_FILE_INPUT), ExpectTextFileDialog(path, &wildcard),
                  ExpectMessageBox(wxID_OK, &seen));
    const std::string text = seen.message.utf8_string();
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_EQ(Rows("T"), std::vector<std::string>{"1|old"});
}

// The disk fills up in the middle of the file: SQLite undoes the failing
// line only, the import undoes the rest and says that the database could
// not be written.
TEST_F(TextFile, ImportThatTheDatabaseRefusesKeepsTheOldRows) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    WriteFile(Dir() + "/in.txt", "7,a\r\n8,b\r\n9,c\r\n");
    std::string wildcard;
    MessageBoxSeen seen;
    {
        SqliteFaults faults;
        faults.strOnOpen = "CREATE TEMP TRIGGER full BEFORE INSERT ON main.T WHEN NEW.No = 8 "
                           "BEGIN SELECT tf_fail('database or disk is full', 13); END";
        const ScopedSqliteFaults armed(faults);
        wxTEST_DIALOG(Press(IDC_FILE_INPUT), ExpectTextFileDialog(Dir() + "/in.txt", &wildcard),
                      ExpectMessageBox(wxID_OK, &seen));
    }
    EXPECT_EQ(seen.message.utf8_string(),
              std::string(u8"データベースに書き込めませんでした。\n") + "database or disk is full");
    EXPECT_EQ(Rows("T"), std::vector<std::string>{"1|old"});
}

TEST_F(TextFile, ImportThatCanInsertNoRowFailsAndKeepsTheTable) {
    // Written by another tool: a generated column, which takes no value.
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    ASSERT_EQ(testdb::ShellSql(strDb, "CREATE TABLE T(No int, v text, w AS (No * 2));"
                                      "INSERT INTO T (No, v) VALUES (1, 'old');"),
              "");
    Show("T");
    WriteFile(Dir() + "/in.txt", "7,a,b\r\n8,c,d\r\n");
    const std::vector<std::string> before = testdb::TypedRows(strDb, "SELECT rowid, * FROM T");
    std::string wildcard;
    MessageBoxSeen seen;
    wxTEST_DIALOG(Press(IDC_FILE_INPUT), ExpectTextFileDialog(Dir() + "/in.txt", &wildcard),
                  ExpectMessageBox(wxID_OK, &seen));
    const std::string text = seen.message.utf8_string();
    EXPECT_NE(text.find(u8"を取り込めませんでした。テーブルは元のままです。"), std::string::npos)
        << text;
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT rowid, * FROM T"), before);
}

TEST_F(TextFile, FailingLineLeavesTheOtherLinesImported) {
    Exec("CREATE TABLE T(No int UNIQUE, n int);INSERT INTO T VALUES(1,10);");
    Show("T");
    EXPECT_EQ(ImportBytes("1,11\r\n2,abc\r\n3,33\r\n3,dup\r\n3,34\r\n4,44\r\n"),
              u8"4 行を書き込みました。\n2 行を読み飛ばしました（4, 5 行目）。\n"
              u8"4 行目: UNIQUE constraint failed: T.No\n"
              u8"5 行目: UNIQUE constraint failed: T.No");
    EXPECT_EQ(Rows("T"), (std::vector<std::string>{"1|11", "2|abc", "3|33", "4|44"}));
}

TEST_F(TextFile, MessageListsTheFirstFiveSkippedRecords) {
    Exec("CREATE TABLE T(No int, v text);");
    Show("T");
    std::string text = "0,\"two\r\nlines\",z\r\n1,a\r\n";
    for (int i = 0; i < 6; ++i)
        text += "x,y,z\r\n";
    const std::string why = u8" 行目: テーブルの列より多くの値があります";
    EXPECT_EQ(ImportBytes(text),
              u8"1 行を書き込みました。\n8 行を読み飛ばしました（1-2, 4, 5, 6, 7 行目ほか）。\n"
              "1-2" +
                  why + "\n4" + why + "\n5" + why + "\n6" + why + "\n7" + why);
}

TEST_F(TextFile, FileWithoutRowsLeavesTheTableAndSaysSo) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    const std::string message = ImportBytes("No,v\r\n0,zero,x\r\n");
    EXPECT_EQ(message, u8"ファイル " + Dir() +
                           u8"/in.txt には取り込める行がありませんでした。テーブルは元のままです。"
                           u8"\n1 行を読み飛ばしました（2 行目）。\n"
                           u8"2 行目: テーブルの列より多くの値があります");
    EXPECT_EQ(Rows("T"), std::vector<std::string>{"1|old"});
    // An export of a table without rows brings nothing either.
    Exec("CREATE TABLE E(No int, v text);");
    EXPECT_EQ(ExportThenImport("E"), u8"ファイル " + Dir() +
                                         u8"/E20240302143005.txt には取り込める行がありませんで"
                                         u8"した。テーブルは元のままです。");
}

// The table of the report that found the old format losing rows: a comma,
// quotation marks, a line break, an empty text, negative numbers and NULLs.
TEST_F(TextFile, FiveRowTableComesBack) {
    Exec("CREATE TABLE r(No int, n int, t text, v real);"
         "INSERT INTO r VALUES(1, -5, 'a,b', 1.5);"
         "INSERT INTO r VALUES(2, 7, 'say \"hi\"', -2.25);"
         "INSERT INTO r VALUES(3, NULL, 'two' || char(10) || 'lines', 0.5);"
         "INSERT INTO r VALUES(4, 8, '', 3.0);"
         "INSERT INTO r VALUES(5, -1, 'plain', NULL);");
    const std::vector<std::string> before = Typed("r");
    EXPECT_EQ(ExportThenImport("r"), u8"5 行を書き込みました。");
    EXPECT_EQ(ReadFile(Dir() + "/r20240302143005.txt"),
              DbLine() + "No,n,t,v\r\n1,-5,\"a,b\",1.5\r\n2,7,\"say \"\"hi\"\"\",-2.25\r\n"
                         "3,,\"two\nlines\",0.5\r\n4,8,\"\",3.0\r\n5,-1,plain,\r\n");
    EXPECT_EQ(Typed("r"), before);
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 6);
}

struct RoundTripCase {
    const char* name;
    std::string sql; // makes table T, through the sqlite3 shell
};

class TextFileRoundTrip : public TextFile, public ::testing::WithParamInterface<RoundTripCase> {};

// Export then import through the buttons gives back every value with its
// storage class, in a table written by another program.
TEST_P(TextFileRoundTrip, GivesBackEveryValue) {
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    ASSERT_EQ(testdb::ShellSql(strDb, GetParam().sql), "");
    // The file is read again, as on opening it: CP932 texts make it CP932.
    theSqlite.ForgetEncoding();
    const std::vector<std::string> before = Typed("T");
    ASSERT_FALSE(before.empty());
    const std::string message = ExportThenImport("T");
    EXPECT_EQ(message, std::to_string(before.size()) + u8" 行を書き込みました。");
    EXPECT_EQ(Typed("T"), before);
}

// The first row gives each column its storage class: INTEGER, FLOAT,
// TEXT, BLOB, and NULL for the last one.
const char kEveryClass[] = "CREATE TABLE T(No int, i int, r real, t text, b blob, n);"
                           "INSERT INTO T VALUES(1, 7, 1.5, 'x', x'41', NULL);";

// 10,000 bytes of commas, quotation marks and line ends. (The shell reads
// CR LF in its input as LF; the other cases make CR LF with char().)
std::string LongValue() {
    std::string s;
    while (s.size() < 10000)
        s += "a,b\"c\rd\ne" + std::to_string(s.size());
    return s.substr(0, 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileRoundTrip,
    ::testing::Values(
        RoundTripCase{"EveryClass", std::string(kEveryClass) +
                                        "INSERT INTO T VALUES(2, 0, 0.0, 'y z', x'01417f', 'n');"},
        RoundTripCase{"Separators",
                      std::string(kEveryClass) +
                          "INSERT INTO T VALUES(2, 1, 1.0, 'a,b', x'2c', 'say \"hi\"');"
                          "INSERT INTO T VALUES(3, 1, 1.0, 'a' || char(13) || 'b', x'0d0a',"
                          " 'a' || char(10) || 'b');"
                          "INSERT INTO T VALUES(4, 1, 1.0, ',\"' || char(13,10) || '\"\",',"
                          " x'22', '\"');"
                          "INSERT INTO T VALUES(5, 1, 1.0, '\"q', x'0a', char(13,10));"},
        RoundTripCase{"EmptyTexts",
                      std::string(kEveryClass) + "INSERT INTO T VALUES(2, 1, 1.0, '', x'', '');"},
        RoundTripCase{"NullInEveryClass",
                      std::string(kEveryClass) +
                          "INSERT INTO T VALUES(2, NULL, NULL, NULL, NULL, NULL);"
                          "INSERT INTO T VALUES(3, NULL, NULL, '', NULL, '');"},
        RoundTripCase{"NegativeAndExponentNumbers",
                      std::string(kEveryClass) +
                          "INSERT INTO T VALUES(2, -1, -0.5, '-1', x'2d', '-2');"
                          "INSERT INTO T VALUES(3, -9223372036854775808, 6.02e23, '1e3', x'',"
                          " '007');"
                          "INSERT INTO T VALUES(4, 9223372036854775807, -1e-300, ' 12 ', x'',"
                          " '+5');"
                          "INSERT INTO T VALUES(5, 2, 1.7976931348623157e308, '', x'', '');"},
        RoundTripCase{"SeventeenDigitReals",
                      "CREATE TABLE T(No int, r real, s float);"
                      "INSERT INTO T VALUES(1, 0.1 + 0.2, 1.0 / 3);"
                      "INSERT INTO T VALUES(2, 2.0 / 3, 12345678901234567.0);"
                      "INSERT INTO T VALUES(3, 3.141592653589793, -1.0000000000000002e-300);"
                      "INSERT INTO T VALUES(4, 5e-324, 0.1);"},
        RoundTripCase{"LongValue", "CREATE TABLE T(No int, v text, w text);"
                                   "INSERT INTO T VALUES(1, '" +
                                       LongValue() +
                                       "', 'after');"
                                       "INSERT INTO T VALUES(2, '" +
                                       std::string(10000, 'x') + "', '" + std::string(10000, 'y') +
                                       "');"},
        // CP932 texts: "テーブル", "ソ" (trail byte 0x5C), half-width "ｱ".
        RoundTripCase{"TwoByteTexts", "CREATE TABLE T(No int, v text);"
                                      "INSERT INTO T VALUES(1, CAST(X'8365815B8375838B' AS TEXT));"
                                      "INSERT INTO T VALUES(2, CAST(X'835C2C835C' AS TEXT));"
                                      "INSERT INTO T VALUES(3, CAST(X'B1' AS TEXT));"},
        RoundTripCase{"TheExampleTable",
                      "CREATE TABLE T(ID int, N1 char(10));"
                      "INSERT INTO T VALUES(1,'a');INSERT INTO T VALUES(2,NULL);"},
        RoundTripCase{"OneColumn", "CREATE TABLE T(No int);INSERT INTO T VALUES(3);"
                                   "INSERT INTO T VALUES(4);"}),
    [](const ::testing::TestParamInfo<RoundTripCase>& tp) { return std::string(tp.param.name); });

struct KindCase {
    const char* name;
    std::string python;              // makes table T through Python's sqlite3 module
    bool bRowid;                     // whether T has a rowid
    std::vector<std::string> values; // per row: rowid (when it has one), then typeof:quote
};

class TextFileKinds : public TextFile, public ::testing::WithParamInterface<KindCase> {
protected:
    // Every row of T: its rowid, then each value's typeof and quote, joined
    // by '|'.
    std::vector<std::string> KindsAndValues(bool bRowid) {
        const std::string strDb = std::string(theSqlite.m_strDbPath);
        std::string sql = bRowid ? "SELECT rowid" : "SELECT ''";
        for (const auto& row : testdb::QueryRows(strDb, "SELECT name FROM pragma_table_info('T')"))
            sql += ", typeof(" + testdb::QuoteName(row[0]) + ") || ':' || quote(" +
                   testdb::QuoteName(row[0]) + ")";
        sql += " FROM T";
        std::vector<std::string> rows;
        for (const auto& row : testdb::QueryRows(strDb, sql)) {
            std::string text;
            for (size_t i = bRowid ? 0 : 1; i < row.size(); ++i)
                text += (text.empty() ? "" : "|") + row[i];
            rows.push_back(text);
        }
        return rows;
    }
};

// Export then import through the buttons gives back every value with its
// kind, in tables written by Python.
TEST_P(TextFileKinds, ExportThenImportKeepsEveryValue) {
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    ASSERT_EQ(testdb::PythonSql(strDb, GetParam().python), "");
    ASSERT_EQ(KindsAndValues(GetParam().bRowid), GetParam().values);
    // quote() gives 15 digits of a REAL: its bytes are checked as well.
    const std::vector<std::string> before = testdb::TypedRows(strDb, "SELECT * FROM T");
    Show("T");
    Press(IDC_FILE_OUTPUT);
    Exec("DELETE FROM T;");
    EXPECT_EQ(Import(Dir() + "/T20240302143005.txt"),
              std::to_string(GetParam().values.size()) + u8" 行を書き込みました。");
    EXPECT_EQ(KindsAndValues(GetParam().bRowid), GetParam().values);
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT * FROM T"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TextFileKinds,
    ::testing::Values(
        KindCase{"Blobs",
                 "db.execute('CREATE TABLE T(No int, b blob, c)')\n"
                 "db.executemany('INSERT INTO T VALUES(?,?,?)', [(1, b'\\x00\\x01\\x02\\xff', "
                 "b'\\x89PNG'), (2, b'', bytes(range(256))), (3, b'1', b'\\x00')])",
                 true,
                 {"1|integer:1|blob:X'000102FF'|blob:X'89504E47'",
                  "2|integer:2|blob:X''|blob:X'" +
                      [] {
                          std::string hex;
                          char sz[3];
                          for (int i = 0; i < 256; ++i) {
                              std::snprintf(sz, sizeof sz, "%02X", i);
                              hex += sz;
                          }
                          return hex;
                      }() +
                      "'",
                  "3|integer:3|blob:X'31'|blob:X'00'"}},
        KindCase{"TextsThatReadAsOtherKinds",
                 "db.execute('CREATE TABLE T(a, b, c)')\n"
                 "db.executemany('INSERT INTO T VALUES(?,?,?)', [('1', '0012', '1e3'), "
                 "(' 7', \"X'31'\", '-5'), ('', '1.5', 'a b '), (1, 12, 1000.0)])",
                 true,
                 {"1|text:'1'|text:'0012'|text:'1e3'", "2|text:' 7'|text:'X''31'''|text:'-5'",
                  "3|text:''|text:'1.5'|text:'a b '", "4|integer:1|integer:12|real:1000.0"}},
        KindCase{"NegativeAndZeroFirstValues",
                 "db.execute('CREATE TABLE T(No int, v text)')\n"
                 "db.executemany('INSERT INTO T VALUES(?,?)', [(-3, 'a'), (0, 'b'), "
                 "(-9223372036854775808, 'c'), (-0.5, 'd')])",
                 true,
                 {"1|integer:-3|text:'a'", "2|integer:0|text:'b'",
                  "3|integer:-9223372036854775808|text:'c'", "4|real:-0.5|text:'d'"}},
        KindCase{"RowsOfNulls",
                 "db.execute('CREATE TABLE T(a, b, c)')\n"
                 "db.executemany('INSERT INTO T VALUES(?,?,?)', [(None, None, None), "
                 "(1, None, 'x'), (None, None, None)])",
                 true,
                 {"1|null:NULL|null:NULL|null:NULL", "2|integer:1|null:NULL|text:'x'",
                  "3|null:NULL|null:NULL|null:NULL"}},
        KindCase{"OneColumnWithNulls",
                 "db.execute('CREATE TABLE T(v)')\n"
                 "db.executemany('INSERT INTO T VALUES(?)', [(None,), ('',), (None,), (2,)])",
                 true,
                 {"1|null:NULL", "2|text:''", "3|null:NULL", "4|integer:2"}},
        KindCase{"TextKeyedWithoutRowid",
                 "db.execute('CREATE TABLE T(k text PRIMARY KEY, v) WITHOUT ROWID')\n"
                 "db.executemany('INSERT INTO T VALUES(?,?)', [('b', 1), ('a', b'\\x00'), "
                 "('10', '10'), ('', None)])",
                 false,
                 {"text:''|null:NULL", "text:'10'|text:'10'", "text:'a'|blob:X'00'",
                  "text:'b'|integer:1"}},
        KindCase{"Strict",
                 "db.execute('CREATE TABLE T(i integer, r real, t text, b blob, a any) STRICT')\n"
                 "db.executemany('INSERT INTO T VALUES(?,?,?,?,?)', [(1, 0.1 + 0.2, '0012', "
                 "b'\\x00\\xff', '1'), (-5, 1e300, '', b'', 7), (None, None, None, None, 1.5)])",
                 true,
                 {"1|integer:1|real:3.00000000000000044408e-01|text:'0012'|blob:X'00FF'|text:'1'",
                  "2|integer:-5|real:1.0e+300|text:''|blob:X''|integer:7",
                  "3|null:NULL|null:NULL|null:NULL|null:NULL|real:1.5"}},
        KindCase{"MixedColumn",
                 "db.execute('CREATE TABLE T(v)')\n"
                 "db.executemany('INSERT INTO T VALUES(?)', [(1,), ('1',), (1.0,), (b'1',), "
                 "(None,), ('x',)])",
                 true,
                 {"1|integer:1", "2|text:'1'", "3|real:1.0", "4|blob:X'31'", "5|null:NULL",
                  "6|text:'x'"}}),
    [](const ::testing::TestParamInfo<KindCase>& tp) { return std::string(tp.param.name); });

// The export file of a table of every kind, read by Python's csv module
// and by the sqlite3 shell's CSV import: each value as the same text.
TEST_F(TextFile, ExportFileReadsTheSameInOtherTools) {
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    ASSERT_EQ(testdb::PythonSql(strDb, "db.execute('CREATE TABLE T(a, b, c)')\n"
                                       "db.executemany('INSERT INTO T VALUES(?,?,?)', ["
                                       "('1', b'\\x00\\x89', None), (-3, 1.5, ''), "
                                       "('a,\"b\"\\r\\nc', ' 7', \"X'31'\")])"),
              "");
    Show("T");
    Press(IDC_FILE_OUTPUT);
    const std::string strFile = Dir() + "/T20240302143005.txt";
    // Each row's fields joined by '|', one row a line.
    const std::string expected = "1|X'0089'|\n-3|1.5|\na,\"b\"\r\nc| 7|X'31'\n";
    EXPECT_EQ(RunCommand("python3 -c 'import csv, sys\n"
                         "with open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\") as f:\n"
                         "    for row in list(csv.reader(f))[2:]: print(\"|\".join(row))' " +
                         testdb::ShellQuoted(strFile)),
              expected);
    const std::string strOther = Dir() + "/other.db";
    EXPECT_EQ(RunCommand("sqlite3 -batch " + testdb::ShellQuoted(strOther) +
                         " 'CREATE TABLE R(a, b, c)' '.import --csv --skip 2 " + strFile +
                         " R' \"SELECT a || '|' || b || '|' || c FROM R\""),
              expected);
}

// A byte that is no character of the file's encoding stops the import and
// names its line; a line holding a zero byte is skipped with the reason.
TEST_F(TextFile, HostileBytesAreNamed) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    const std::string before = ReadFile(strDb);
    // UTF-8 but for one byte: read as UTF-8, which that byte is not.
    EXPECT_EQ(ImportBytes("1,日本\r\n2,\"a\r\nb\xFF\"\r\n3,本\r\n"),
              u8"ファイル " + Dir() +
                  u8"/in.txt の 3 行目のバイト 0xFF はUTF-8の文字ではありません。"
                  u8"テーブルは元のままです。");
    EXPECT_EQ(ReadFile(strDb), before);
    EXPECT_EQ(ImportBytes("1,a\r\n2,b\0c\r\n3,c\r\n"s),
              u8"2 行を書き込みました。\n1 行を読み飛ばしました（2 行目）。\n"
              u8"2 行目: NUL 文字（0x00）があります");
    EXPECT_EQ(Rows("T"), (std::vector<std::string>{"1|a", "3|c"}));
}

// A file that the sqlite3 shell wrote with ".mode csv" and its line of
// column names: every row comes back, the names are skipped.
TEST_F(TextFile, ImportsTheFileOfTheSqliteShell) {
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    const std::string strCsv = Dir() + "/shell.csv";
    ASSERT_EQ(testdb::ShellSql(strDb, std::string(kEveryClass) +
                                          "INSERT INTO T VALUES(2, -3, -2.5e-7, 'a,b', x'2c',"
                                          " 'say \"hi\"');"
                                          "INSERT INTO T VALUES(3, NULL, NULL, NULL, NULL, '');"
                                          "INSERT INTO T VALUES(4, 0, 1e20, 'two' || char(13,10) ||"
                                          " 'lines', x'', char(9));"
                                          "\n.headers on\n.mode csv\n.once " +
                                          strCsv + "\nSELECT * FROM T;\n"),
              "");
    const std::vector<std::string> before = Typed("T");
    Show("T");
    KeepFirstRowOnly("T");
    EXPECT_EQ(Import(strCsv), u8"4 行を書き込みました。");
    EXPECT_EQ(Typed("T"), before);
}

// A file written by hand: fewer fields give NULL, more fields are
// skipped, an empty field is its own column's, a negative number is a
// value, empty lines are passed over, a first field of 0 is a row too.
TEST_F(TextFile, ImportsAHandWrittenFile) {
    Exec("CREATE TABLE T(No int, n int, t text, r real);"
         "INSERT INTO T VALUES(1, 1, 'old', 1.0);");
    Show("T");
    EXPECT_EQ(ImportBytes("1,2\r\n2,-3,a,-4.5,extra\r\n\r\n3,,,\r\n4,-5,,1e-2\n0,1,zero,1\r\n"
                          "\r\n5,6,\"x,y\",7\r\n"),
              u8"5 行を書き込みました。\n1 行を読み飛ばしました（2 行目）。\n"
              u8"2 行目: テーブルの列より多くの値があります");
    EXPECT_EQ(Typed("T"), (std::vector<std::string>{"i:1|i:2|n|n", "i:3|n|n|n", "i:4|i:-5|n|r:0.01",
                                                    "i:0|i:1|t:zero|r:1", "i:5|i:6|t:x,y|r:7"}));
}

// A table without such values in a CP932 database is written exactly as
// the old format wrote it: no mark, no quotation marks, CP932 bytes as they
// are held.
TEST_F(TextFile, PlainTableOfACp932DatabaseIsWrittenAsBefore) {
    Exec("CREATE TABLE DATA1(ID int, N1 char(10), N2 real);"
         "INSERT INTO DATA1 VALUES(1, CAST(X'8365815B8375838B' AS TEXT), 1.5);"
         "INSERT INTO DATA1 VALUES(2, CAST(X'835C20B1' AS TEXT), -0.25);"
         "INSERT INTO DATA1 VALUES(3, NULL, 1e20);"
         "INSERT INTO DATA1 VALUES(4, 'a b', NULL);");
    // Read again, the file's texts are CP932.
    theSqlite.ForgetEncoding();
    ASSERT_EQ(theSqlite.Encoding(), TextEncoding::kCp932);
    Show("DATA1");
    Press(IDC_FILE_OUTPUT);
    EXPECT_EQ(ReadFile(Dir() + "/DATA120240302143005.txt"),
              "Database Name=" + std::string(View()->m_strDbName) +
                  "\r\nID,N1,N2\r\n1,\x83\x65\x81\x5B\x83\x75\x83\x8B,1.5\r\n"
                  "2,\x83\x5C \xB1,-0.25\r\n3,,1.0e+20\r\n4,a b,\r\n");
}

// Text files of databases in either encoding, through the real form
// started in folders named with an accent and an emoji.
class TextFileEncodings : public FormTestFixture {
protected:
    // Starts the program in the folder, where the sqlite3 shell made
    // sample.db with the script: the folder's path.
    std::string StartWithSample(const std::string& strFolder, const std::string& strScript) {
        const std::string strDir = m_pDir->File(strFolder);
        std::filesystem::create_directory(strDir);
        EXPECT_EQ(testdb::ShellSql(strDir + "/sample.db", strScript), "");
        StartIn(strFolder);
        View()->m_fnNow = [] { return LocalTime(2024, 3, 2, 14, 30, 5); };
        return strDir;
    }
    std::vector<std::string> Typed(const std::string& strDb, const std::string& strTable) {
        return testdb::TypedRows(strDb, "SELECT * FROM \"" + strTable + "\" ORDER BY rowid");
    }
};

TEST_F(TextFileEncodings, Utf8DatabaseGivesUtf8WithAMarkAndTakesItBack) {
    const std::string strDir = StartWithSample(
        "café", "CREATE TABLE 顧客(No int, 名前 text, memo text);"
                "INSERT INTO 顧客 VALUES(1, '山田太郎', 'Müller, 😀'), (2, 'ｶﾅ', '');");
    const std::string strDb = strDir + "/sample.db";
    ASSERT_EQ(theSqlite.Encoding(), TextEncoding::kUtf8);
    SelectTable("顧客");
    const std::vector<std::string> before = Typed(strDb, "顧客");
    Press(IDC_FILE_OUTPUT);
    const std::string strFile = strDir + "/顧客20240302143005.txt";
    // The first line carries the start folder's characters.
    EXPECT_EQ(ReadFile(strFile),
              std::string(kUtf8Bom) + "Database Name=" + strDb +
                  "\r\nNo,名前,memo\r\n1,山田太郎,\"Müller, 😀\"\r\n2,ｶﾅ,\"\"\r\n");
    testdb::ExecSql(strDb, "UPDATE 顧客 SET 名前 = 'x';");
    EXPECT_EQ(ImportThroughTheForm(View(), strFile), "2 行を書き込みました。");
    EXPECT_EQ(Typed(strDb, "顧客"), before);
    // A CP932 file, as the old format wrote it, is read as CP932.
    WriteFile(strDir + "/old.txt", "1,\xC3\xDE\xB0\xC0\x95\x5C,\"\x83\x5C,\xB1\"\r\n");
    EXPECT_EQ(ImportThroughTheForm(View(), strDir + "/old.txt"), "1 行を書き込みました。");
    EXPECT_EQ(Typed(strDb, "顧客"), std::vector<std::string>{"i:1|t:ﾃﾞｰﾀ表|t:ソ,ｱ"});
}

TEST_F(TextFileEncodings, Cp932DatabaseGivesTheOldFormatsFileAndTakesItBack) {
    StartIn("😀");
    const std::string strDir = std::string(View()->m_strCurDir);
    View()->m_fnNow = [] { return LocalTime(2024, 3, 2, 14, 30, 5); };
    // ﾃｰﾌﾞﾙ表(No, ソース): ﾃﾞｰﾀ, 表示 (trail byte 0x5C), 髙 in its IBM code.
    const std::string strDb = m_pDir->File("old.db");
    const std::string strTable = "\xC3\xB0\xCC\xDE\xD9\x95\x5C";
    ASSERT_EQ(
        testdb::ShellSql(strDb, "CREATE TABLE \"" + strTable +
                                    "\"(No int, \"\x83\x5C\x81\x5B\x83\x58\" text);"
                                    "INSERT INTO \"" +
                                    strTable +
                                    "\" VALUES(1, '\xC3\xDE\xB0\xC0'), (2, '\x95\x5C\x8E\xA6'),"
                                    " (3, '\xFB\xFC');"),
        "");
    Choose(IDC_DB_CHANGE, strDb);
    ASSERT_EQ(theSqlite.Encoding(), TextEncoding::kCp932);
    SelectTable("ﾃｰﾌﾞﾙ表");
    const std::vector<std::string> before = Typed(strDb, strTable);
    Press(IDC_FILE_OUTPUT);
    const std::string strFile = strDir + "/ﾃｰﾌﾞﾙ表20240302143005.txt";
    EXPECT_EQ(ReadFile(strFile), "Database Name=old.db\r\nNo,\x83\x5C\x81\x5B\x83\x58\r\n"
                                 "1,\xC3\xDE\xB0\xC0\r\n2,\x95\x5C\x8E\xA6\r\n3,\xFB\xFC\r\n");
    testdb::ExecSql(strDb, "DELETE FROM \"" + strTable + "\" WHERE No > 1;");
    EXPECT_EQ(ImportThroughTheForm(View(), strFile), "3 行を書き込みました。");
    EXPECT_EQ(Typed(strDb, strTable), before);

    // A UTF-8 file: its texts are written in CP932.
    WriteFile(strDir + "/utf8.txt", "1,ﾃｽﾄ表\r\n");
    EXPECT_EQ(ImportThroughTheForm(View(), strDir + "/utf8.txt"), "1 行を書き込みました。");
    EXPECT_EQ(Typed(strDb, strTable), std::vector<std::string>{"i:1|t:\xC3\xBD\xC4\x95\x5C"});

    // A character that CP932 cannot hold: nothing is written.
    const std::string strBefore = ReadFile(strDb);
    WriteFile(strDir + "/cafe.txt", "1,ok\r\n2,café\r\n");
    EXPECT_EQ(
        ImportThroughTheForm(View(), strDir + "/cafe.txt"),
        "ファイル " + strDir +
            "/cafe.txt の 2 行目の「é」はこのデータベースの文字コード（シフトJIS）では書けない"
            "文字です。テーブルは元のままです。");
    EXPECT_EQ(ReadFile(strDb), strBefore);
}

} // namespace
