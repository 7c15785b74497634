// Names that CP932 cannot hold, through the real form: a start folder and
// chosen files named with characters that CP932 lacks are the files that
// the program opens, creates, exports to and converts into, and names that
// another tool wrote in UTF-8 come back from the form's controls byte for
// byte. Every check looks at the files themselves.
#include "AppTestFixture.h"
#include "ExpectMessageBox.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "db/sqliteaccess.h"
#include "form/tabforgeview.h"
#include "jet/JetWriter.h"
#include "platform/text/CodePage.h"
#include "res/resource.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/textentry.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folder and file names: an accent, an emoji, Chinese characters outside
// CP932 (one beyond the BMP), and Japanese that CP932 holds.
const char* const kNames[] = {u8"caf\u00E9", u8"\U0001F600 smile", u8"\u8FD9\u4EEC \U00020BB7",
                              u8"データ"};

// Every file and folder under a folder, as paths relative to it, sorted.
std::vector<std::string> Listing(const std::string& strDir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(strDir))
        names.push_back(fs::relative(entry.path(), strDir).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Bytes(const CString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

class Paths : public AppTestFixture {
protected:
    Paths() { m_bStartInSetUp = false; }

    // Starts the program in a new folder of the test folder; its path.
    std::string StartIn(const std::string& strName) {
        const std::string strDir = m_pDir->File(strName);
        fs::create_directory(strDir);
        EXPECT_EQ(0, chdir(strDir.c_str()));
        EXPECT_TRUE(StartApp());
        if (View()) // 2 March 2024, 14:30:05 local time.
            View()->m_fnNow = [] { return LocalTime(2024, 3, 2, 14, 30, 5); };
        return strDir;
    }
    void End() {
        EndApp();
        EXPECT_EQ(0, chdir(m_pDir->Path().c_str()));
    }

    void Press(int nId) { ASSERT_TRUE(View()->OnCmdMsg(nId)); }
    // Clicks a button and chooses the path (UTF-8) in its file dialog, or
    // with an empty path shows no dialog; no message box is expected.
    void Choose(int nButton, const std::string& strPath = std::string()) {
        MessageBoxSeen seen;
        if (strPath.empty()) {
            wxTEST_DIALOG(Press(nButton), ExpectMessageBox(wxID_OK, &seen).Optional());
        } else {
            wxTEST_DIALOG(Press(nButton), wxExpectModal<wxFileDialog>(wxString::FromUTF8(strPath)),
                          ExpectMessageBox(wxID_OK, &seen).Optional());
        }
        EXPECT_EQ(seen.count, 0) << seen.message.utf8_string();
    }

    // What edit nId shows.
    wxString Shown(int nId) {
        auto* pEntry = dynamic_cast<wxTextEntry*>(View()->GetDlgItem(nId)->GetWx());
        return pEntry ? pEntry->GetValue() : wxString("<no edit>");
    }
    // Types into edit nId as the user does.
    void Type(int nId, const wxString& text) {
        auto* pEntry = dynamic_cast<wxTextEntry*>(View()->GetDlgItem(nId)->GetWx());
        ASSERT_NE(pEntry, nullptr);
        pEntry->SetValue(text);
    }

    std::string CurrentDb() { return Cp932ToUtf8(theSqlite.m_strDbPath); }

    // The names under the tree's root, as the bytes the form holds.
    std::vector<std::string> TreeTables() {
        std::vector<std::string> names;
        CTreeCtrl& tree = View()->m_TableTree;
        for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h; h = tree.GetNextSiblingItem(h))
            names.push_back(Bytes(tree.GetItemText(h)));
        return names;
    }
    void SelectTable(const std::string& strBytes) {
        CTreeCtrl& tree = View()->m_TableTree;
        for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h;
             h = tree.GetNextSiblingItem(h)) {
            if (Bytes(tree.GetItemText(h)) == strBytes) {
                tree.SelectItem(h);
                Pump();
                return;
            }
        }
        ADD_FAILURE() << "no table " << strBytes;
    }

    // The members that the form's edits exchange, as bytes.
    std::vector<std::string> EditMembers() {
        CTABFORGEView* v = View();
        std::vector<std::string> texts = {Bytes(v->m_strDbName),    Bytes(v->m_strTableName),
                                          Bytes(v->m_strFieldName), Bytes(v->m_strRowNo),
                                          Bytes(v->m_strFieldNo),   Bytes(v->m_strPassword)};
        for (const CString& s : v->m_strItem)
            texts.push_back(Bytes(s));
        return texts;
    }
};

// The start folder holds the default database and the export, whatever
// characters its path has, and the form shows that path as it is.
TEST_F(Paths, StartFolderIsTheOneUsed) {
    std::vector<std::string> expected;
    for (const char* pszName : kNames) {
        const std::string strDir = StartIn(pszName);
        ASSERT_NE(View(), nullptr) << pszName;
        EXPECT_EQ(Cp932ToUtf8(View()->m_strCurDir), strDir);
        EXPECT_EQ(CurrentDb(), strDir + "/sample.db");
        EXPECT_TRUE(fs::exists(strDir + "/sample.db")) << pszName;
        EXPECT_EQ(Shown(IDC_DB_NAME), wxString::FromUTF8(strDir + "/sample.db"));
        EXPECT_EQ(Cp932ToUtf8(View()->m_TableTree.GetItemText(View()->m_TableTree.GetRootItem())),
                  strDir + "/sample.db");

        ASSERT_EQ(testdb::ShellSql(strDir + "/sample.db",
                                   "CREATE TABLE t(a, b); INSERT INTO t VALUES('x', 2);"),
                  "");
        View()->RefreshTableTree();
        Choose(IDC_FILE_OUTPUT);
        const std::string strExport = ReadFile(strDir + "/t20240302143005.txt");
        EXPECT_NE(strExport.find("\r\na,b\r\nx,2\r\n"), std::string::npos) << pszName;
        End();
        expected.push_back(pszName);
        expected.push_back(std::string(pszName) + "/sample.db");
        expected.push_back(std::string(pszName) + "/t20240302143005.txt");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(m_pDir->Path()), expected);
}

// A chosen file is the file opened or created: an existing one, a new name
// (which gets ".db"), and an existing file without an extension.
TEST_F(Paths, ChosenFileIsTheOneOpenedOrCreated) {
    const std::string strStart = StartIn("start");
    ASSERT_NE(View(), nullptr);
    std::vector<std::string> expected = {"start", "start/sample.db"};
    for (const char* pszName : kNames) {
        const std::string strName = pszName;
        const std::string strOld = m_pDir->File(strName + ".db");
        const std::string strNoExt = m_pDir->File("noext " + strName);
        ASSERT_EQ(testdb::ShellSql(strOld, "CREATE TABLE old(a); INSERT INTO old VALUES(1);"), "");
        ASSERT_EQ(testdb::ShellSql(strNoExt, "CREATE TABLE bare(a);"), "");
        const std::string strOldBytes = ReadFile(strOld);

        Choose(IDC_DB_CHANGE, strOld);
        EXPECT_EQ(CurrentDb(), strOld);
        EXPECT_EQ(Shown(IDC_DB_NAME), wxString::FromUTF8(strName + ".db"));
        EXPECT_EQ(TreeTables(), std::vector<std::string>{"old"}) << strName;
        EXPECT_EQ(ReadFile(strOld), strOldBytes);

        Choose(IDC_DB_NEW, m_pDir->File("new " + strName));
        EXPECT_EQ(CurrentDb(), m_pDir->File("new " + strName + ".db"));
        EXPECT_TRUE(fs::exists(m_pDir->File("new " + strName + ".db"))) << strName;
        EXPECT_TRUE(TreeTables().empty());

        Choose(IDC_DB_CHANGE, strNoExt);
        EXPECT_EQ(CurrentDb(), strNoExt);
        EXPECT_EQ(TreeTables(), std::vector<std::string>{"bare"}) << strName;

        expected.insert(expected.end(),
                        {strName + ".db", "new " + strName + ".db", "noext " + strName});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(m_pDir->Path()), expected);
    EXPECT_EQ(Cp932ToUtf8(View()->m_strCurDir), strStart);
}

// The Access conversion writes its database and its log into a start
// folder whose path CP932 cannot hold, named after the chosen file.
TEST_F(Paths, AccessConversionWritesIntoTheStartFolder) {
    const std::string strDir = StartIn(u8"変換 caf\u00E9 \U0001F600");
    ASSERT_NE(View(), nullptr);
    TestTempDir src;
    const std::string strMdb = src.File(u8"donn\u00E9es \U0001F600.mdb");
    tfjet::Table table;
    table.name = "A";
    table.columns = {{"N", tfjet::kLong}};
    table.rows = {{tfjet::Value::Int(7)}};
    tfjet::Database db;
    db.tables = {table};
    tfjet::WriteJet4(db, strMdb);

    Choose(IDC_ACCESS_CONVERT, strMdb);

    const std::string strNew = strDir + u8"/donn\u00E9es \U0001F600.db";
    EXPECT_EQ(CurrentDb(), strNew);
    EXPECT_EQ(testdb::TableRows(strNew, "A"), std::vector<std::string>{"7"});
    EXPECT_EQ(TreeTables(), std::vector<std::string>{"A"});
    const std::string strLog = ReadFile(strDir + "/AccessOut.txt");
    EXPECT_EQ(strLog.substr(0, strLog.find("\r\n")),
              Bytes(View()->m_strMdbName).insert(0, "DataBase="));
    std::vector<std::string> listing = Listing(strDir);
    listing.erase(std::remove_if(listing.begin(), listing.end(),
                                 [](const std::string& s) { return s.rfind("AccessOut", 0) == 0; }),
                  listing.end());
    EXPECT_EQ(listing, (std::vector<std::string>{u8"donn\u00E9es \U0001F600.db", "sample.db"}));
}

// Names and values that another tool wrote in UTF-8 go through the tree,
// the field list and the edits and come back as the same bytes: the grid
// shows the table's rows, and the members stay as they were read.
TEST_F(Paths, Utf8NamesComeBackFromTheControlsUnchanged) {
    StartIn("start");
    ASSERT_NE(View(), nullptr);
    const std::string strDb = m_pDir->File("utf8.db");
    const std::string tables[] = {u8"caf\u00E9", u8"日本語の表", u8"\U0001F600", "plain"};
    std::string sql;
    for (const std::string& t : tables) {
        sql += "CREATE TABLE \"" + t + u8"\"(\"pr\u00E9nom\", \"名前\", n);";
        sql += "INSERT INTO \"" + t + u8"\" VALUES('line 1\nline 2', '山田 \U0001F600', 1);";
        sql += "INSERT INTO \"" + t + "\" VALUES('" + t + "', '', 2);";
    }
    ASSERT_EQ(testdb::ShellSql(strDb, sql), "");
    Choose(IDC_DB_CHANGE, strDb);
    EXPECT_EQ(TreeTables(), std::vector<std::string>(std::begin(tables), std::end(tables)));

    for (const std::string& t : tables) {
        SelectTable(t);
        EXPECT_EQ(Bytes(View()->m_strTableName), t);
        EXPECT_EQ(Bytes(View()->m_strItem[0]), u8"pr\u00E9nom");
        EXPECT_EQ(Bytes(View()->m_strItem[2]), "line 1\nline 2");
        EXPECT_EQ(GridRows(),
                  (std::vector<std::string>{u8"line 1\nline 2|山田 \U0001F600|1", t + "||2"}))
            << t;
        // A save exchange of edits the user did not touch changes nothing.
        const std::vector<std::string> before = EditMembers();
        View()->UpdateData(TRUE);
        EXPECT_EQ(EditMembers(), before) << t;
    }
}

// What the user types is taken as typed: characters CP932 has keep their
// code, those it lacks become '?', as they always did.
TEST_F(Paths, TypedTextIsConvertedAsBefore) {
    StartIn("start");
    ASSERT_NE(View(), nullptr);
    struct Case {
        const char* typed;
        std::string bytes;
    } cases[] = {
        {u8"表 ﾃｰﾌﾞﾙ", "\x95\x5C \xC3\xB0\xCC\xDE\xD9"},
        {u8"caf\u00E9", "caf?"},
        {u8"a\U0001F600b", "a?b"},
    };
    for (const Case& c : cases) {
        Type(IDC_TABLE_NAME, wxString::FromUTF8(c.typed));
        View()->UpdateData(TRUE);
        EXPECT_EQ(Bytes(View()->m_strTableName), c.bytes) << c.typed;
    }
}

} // namespace
