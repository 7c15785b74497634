// Text export and import on the real form: the buttons "ファイル出力" and
// "ファイル入力", the file dialog and the messages, checked in the files
// written and in the database file itself.
#include "SqliteFaults.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"
#include "form/tabforgeview.h"
#include "platform/mfc/TestSeams.h"
#include "platform/text/CodePage.h"
#include "res/resource.h"
#include "support/gui/AppTestFixture.h"
#include "support/gui/ExpectMessageBox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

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
    std::string Dir() { return Cp932ToUtf8(View()->m_strCurDir); }

    // Runs SQL on a connection of the test's own.
    void Exec(const std::string& sql) {
        ASSERT_EQ(testdb::ExecSql(Cp932ToUtf8(theSqlite.m_strDbPath), sql), "") << sql;
    }

    // The rows of a table in the file, in rowid order: the values joined by
    // '|', NULL as <null>.
    std::vector<std::string> Rows(const std::string& table) {
        return testdb::TableRows(Cp932ToUtf8(theSqlite.m_strDbPath), table);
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
    // dialog's wildcard.
    std::string Import(const std::string& path) {
        std::string wildcard;
        wxTEST_DIALOG(Press(IDC_FILE_INPUT), ExpectTextFileDialog(path, &wildcard));
        return wildcard;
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

    std::string DbLine() {
        return std::string("Database Name=") + View()->m_strDbName.GetString() + "\r\n";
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
    // The result table is left as a query of the table leaves it.
    EXPECT_EQ(theSqlite.m_nRowCount, 2);
    EXPECT_STREQ(theSqlite.m_strCell[1][1], "a");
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
    View()->m_strCurDir = Utf8ToCp932(missing);
    MessageBoxSeen seen;
    wxTEST_DIALOG(Press(IDC_FILE_OUTPUT), ExpectMessageBox(wxID_OK, &seen));
    const std::string text = seen.message.utf8_string();
    EXPECT_NE(text.find(missing + "/DATA120240302143005.txt"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Nothing else changes: the result table still holds OTHER.
    EXPECT_EQ(theSqlite.m_nRowCount, 2);
    EXPECT_STREQ(theSqlite.m_strCell[0][2], "8");
}

TEST_F(TextFile, ImportReplacesTheRowsAndFillsTheGrid) {
    Exec("CREATE TABLE T(No int, name text, price real);"
         "INSERT INTO T VALUES(1,'apple',1.5);INSERT INTO T VALUES(2,'pear',2.25);"
         "INSERT INTO T VALUES(3,'fig',3);");
    Show("T");
    Press(IDC_FILE_OUTPUT);
    const std::string path = Dir() + "/T20240302143005.txt";
    Exec("DELETE FROM T WHERE No=2;INSERT INTO T VALUES(9,'old',0);");
    EXPECT_EQ(Import(path), kWildcard);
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
    // Skipped lines, a line longer than 199 bytes and the lines after it,
    // and an empty line that ends the import.
    WriteFile(Dir() + "/in.txt", "Database Name=x\r\nNo,v\r\n0,zero\r\n-1,neg\r\nab,c\r\nnone\r\n"
                                 "2," +
                                     sLong + "\r\n3,c\r\n4,-5,x\r\n\r\n6,after\r\n");
    Import(Dir() + "/in.txt");
    EXPECT_EQ(Rows("T"), (std::vector<std::string>{"2|" + sLong, "3|c"}));
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 3);
}

TEST_F(TextFile, CancelledImportChangesNothingButFillsTheGrid) {
    Exec("CREATE TABLE T(No int, v text);INSERT INTO T VALUES(1,'old');");
    Show("T");
    // A row the grid does not show yet.
    Exec("INSERT INTO T VALUES(2,'new');");
    EXPECT_EQ(Import(""), kWildcard);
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
// line only, the import undoes the rest and says so.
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
    const std::string text = seen.message.utf8_string();
    EXPECT_NE(text.find(Dir() + "/in.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("database or disk is full"), std::string::npos) << text;
    EXPECT_EQ(Rows("T"), std::vector<std::string>{"1|old"});
}

TEST_F(TextFile, ImportThatCanInsertNoRowFailsAndKeepsTheTable) {
    // Written by another tool: a generated column, which takes no value.
    const std::string strDb = Cp932ToUtf8(theSqlite.m_strDbPath);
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
    WriteFile(Dir() + "/in.txt", "1,11\r\n2,abc\r\n3,33\r\n3,dup\r\n3,34\r\n4,44\r\n");
    Import(Dir() + "/in.txt");
    EXPECT_EQ(Rows("T"), (std::vector<std::string>{"1|11", "3|33", "4|44"}));
}

} // namespace
