// The database file that the user opens is the one shown: named on the
// command line, chosen with File > Open, picked from the recent-file list or
// with "変更". A file that SQLite cannot read as a database is reported and
// changes nothing. A start from the desktop keeps its files in a folder of
// its own; the profile lives in the XDG configuration folder.
#include "AppTestFixture.h"
#include "ExpectMessageBox.h"
#include "TestCommand.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "db/sqliteaccess.h"
#include "form/tabforgeview.h"
#include "res/resource.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A database as the sqlite3 shell writes it, and what the form shows of it.
const char kShopSql[] = "CREATE TABLE item(id INTEGER PRIMARY KEY, name TEXT, price REAL);"
                        "INSERT INTO item VALUES(1, 'pen', 1.5), (2, 'ink', 3);"
                        "CREATE TABLE note(t);";
const std::vector<std::string> kShopTables = {"item", "note"};
const std::vector<std::string> kShopRows = {"1|pen|1.5", "2|ink|3.0"};

const char kNotADatabase[] = u8"をデータベースとして開けません。";

class OpenDatabase : public AppTestFixture {
protected:
    OpenDatabase() { m_bStartInSetUp = false; }

    // A database written by the sqlite3 shell at the path (UTF-8).
    static void MakeShop(const std::string& strPath) {
        ASSERT_EQ(testdb::ShellSql(strPath, kShopSql), "") << strPath;
    }

    // What edit nId shows.
    std::string Shown(int nId) {
        auto* pEntry = dynamic_cast<wxTextEntry*>(View()->GetDlgItem(nId)->GetWx());
        return pEntry ? pEntry->GetValue().utf8_string() : "<no edit>";
    }
    std::string RootText() {
        CTreeCtrl& tree = View()->m_TableTree;
        return std::string(tree.GetItemText(tree.GetRootItem()));
    }
    std::vector<std::string> Fields() {
        std::vector<std::string> names;
        for (int i = 0; i < View()->m_FieldList.GetItemCount(); ++i)
            names.push_back(std::string(View()->m_FieldList.GetItemText(i, 1)));
        return names;
    }
    std::string CurrentDb() { return std::string(theSqlite.m_strDbPath); }

    // Everything the form shows of a database (its names are ASCII).
    struct Showing {
        std::string strDb, strName, strRoot;
        std::vector<std::string> tables, fields, rows;
        bool operator==(const Showing& o) const {
            return strDb == o.strDb && strName == o.strName && strRoot == o.strRoot &&
                   tables == o.tables && fields == o.fields && rows == o.rows;
        }
    };
    Showing Shows() {
        return {CurrentDb(), Shown(IDC_DB_NAME), RootText(), TreeTables(), Fields(), GridRows()};
    }
    // What the form shows of the shop database at strPath.
    static Showing ShopShown(const std::string& strPath) {
        const std::string strName = fs::u8path(strPath).filename().u8string();
        return {strPath, strName, strName, kShopTables, {"id", "name", "price"}, kShopRows};
    }

    wxFrame* WxFrame() { return Frame()->GetWxFrame(); }
    wxMenu* FileMenu() { return WxFrame()->GetMenuBar()->GetMenu(0); }
    void MenuCommand(UINT nCmd) {
        wxCommandEvent event(wxEVT_MENU, Frame()->GetMenuWxId(nCmd));
        event.SetEventObject(WxFrame());
        WxFrame()->HandleWindowEvent(event);
        Pump();
    }
    // The items of the File menu that stand for the recent-file list: their
    // labels, "-" before those that are disabled.
    std::vector<std::string> RecentItems() {
        std::vector<std::string> labels;
        for (wxMenuItem* pItem : FileMenu()->GetMenuItems()) {
            const UINT nCmd = Frame()->GetMenuCommand(pItem->GetId());
            if (nCmd >= ID_FILE_MRU_FILE1 && nCmd <= ID_FILE_MRU_FILE16)
                labels.push_back((pItem->IsEnabled() ? "" : "-") +
                                 pItem->GetItemLabel().utf8_string());
        }
        return labels;
    }
    std::vector<std::string> RecentFiles() {
        std::vector<std::string> files;
        for (int i = 0; i < App().GetRecentFileCount(); ++i)
            files.push_back(std::string(App().GetRecentFile(i)));
        return files;
    }

    // How the file reaches the program in Refused.
    enum class Way { kDirect, kFileDialog };

    // Runs an action that reports the file with a message box, after it
    // has been chosen in a file dialog with kFileDialog; the message.
    template <typename F> std::string Refused(F action, const std::string& strPath, Way way) {
        MessageBoxSeen seen;
        if (way == Way::kFileDialog) {
            wxTEST_DIALOG(action(), wxExpectModal<wxFileDialog>(wxString::FromUTF8(strPath)),
                          ExpectMessageBox(wxID_OK, &seen));
        } else {
            wxTEST_DIALOG(action(), ExpectMessageBox(wxID_OK, &seen));
        }
        EXPECT_EQ(1, seen.count);
        EXPECT_EQ("TABFORGE", seen.caption);
        const std::string strMessage = seen.message.utf8_string();
        EXPECT_NE(std::string::npos, strMessage.find("'" + strPath + "' " + kNotADatabase))
            << strMessage;
        return strMessage;
    }
};

// Files that SQLite cannot read as a database, each with the reason that
// SQLite gives: made in the folder given, named after the case.
struct BadFile {
    const char* pszName;
    const char* pszReason;
    std::string strPath;
};
std::vector<BadFile> MakeBadFiles(const std::string& strDir) {
    std::vector<BadFile> files = {
        {"missing.db", "unable to open database file", {}},
        {"notes.txt", "file is not a database", {}},
        {"damaged.db", "database disk image is malformed", {}},
        {"folder.db", "unable to open database file", {}},
    };
    // Root reads any file, whatever its mode says.
    if (geteuid() != 0)
        files.push_back({"unreadable.db", "unable to open database file", {}});
    for (BadFile& f : files) {
        f.strPath = strDir + "/" + f.pszName;
        const std::string strName = f.pszName;
        if (strName == "notes.txt")
            WriteFile(f.strPath, "item,price\r\npen,1.5\r\n");
        if (strName == "damaged.db" || strName == "unreadable.db") {
            EXPECT_EQ(testdb::ShellSql(f.strPath, kShopSql), "");
        }
        if (strName == "damaged.db") {
            // Page 1 is the schema's page: its kind becomes none there is.
            std::string bytes = ReadFile(f.strPath);
            bytes[100] = '\0';
            WriteFile(f.strPath, bytes);
        }
        if (strName == "unreadable.db")
            chmod(f.strPath.c_str(), 0);
        if (strName == "folder.db")
            fs::create_directory(f.strPath);
    }
    return files;
}

TEST_F(OpenDatabase, FileNamedOnTheCommandLineIsTheDatabaseShown) {
    fs::create_directory(fs::u8path(m_pDir->File(u8"caf\u00E9")));
    struct Case {
        std::string strArg;  // as given on the command line
        std::string strPath; // the file, in full
    } cases[] = {
        {m_pDir->File("shop.db"), m_pDir->File("shop.db")},
        {m_pDir->File(u8"caf\u00E9/ventes \u00E9t\u00E9.db"),
         m_pDir->File(u8"caf\u00E9/ventes \u00E9t\u00E9.db")},
        {"relative.db", m_pDir->File("relative.db")},
        {m_pDir->File("no extension"), m_pDir->File("no extension")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strArg);
        MakeShop(c.strPath);
        const std::string strBytes = ReadFile(c.strPath);
        ASSERT_TRUE(StartApp({c.strArg}));
        EXPECT_EQ(Shows(), ShopShown(c.strPath));
        EXPECT_EQ(Shown(IDC_TABLE_NAME), "item");
        EXPECT_EQ(Shown(IDC_ITEM3), "1");
        EXPECT_EQ(Shown(IDC_ITEM4), "pen");
        EXPECT_EQ(RecentFiles(), std::vector<std::string>{c.strPath});
        EXPECT_EQ(RecentItems(), std::vector<std::string>{"&1 " + c.strPath});
        EXPECT_EQ("TableForge", WxFrame()->GetTitle());
        EXPECT_EQ(std::string(View()->m_strCurDir), m_pDir->Path());
        EXPECT_FALSE(fs::exists(m_pDir->File("sample.db")));
        EXPECT_EQ(ReadFile(c.strPath), strBytes);
        EndApp();
        // The next start has an empty list again.
        fs::remove_all(m_strConfigDir + "/tabforge");
    }
}

// The bytes of a file, empty for a folder or no file.
std::string FileBytes(const std::string& strPath) {
    return fs::is_regular_file(strPath) ? ReadFile(strPath) : std::string();
}

TEST_F(OpenDatabase, FileOnTheCommandLineThatIsNoDatabaseIsReportedAndEndsTheProgram) {
    for (const BadFile& f : MakeBadFiles(m_pDir->Path())) {
        SCOPED_TRACE(f.pszName);
        const std::string strBytes = FileBytes(f.strPath);
        BOOL bStarted = TRUE;
        const std::string strMessage =
            Refused([&] { bStarted = StartApp({f.strPath}); }, f.strPath, Way::kDirect);
        EXPECT_NE(std::string::npos, strMessage.find(f.pszReason)) << strMessage;
        EXPECT_FALSE(bStarted);
        EXPECT_EQ(nullptr, App().m_pMainWnd);
        Pump();
        EXPECT_TRUE(wxTopLevelWindows.empty());
        EXPECT_FALSE(fs::exists(m_pDir->File("sample.db")));
        EXPECT_EQ(FileBytes(f.strPath), strBytes);
    }
    EXPECT_FALSE(fs::exists(m_pDir->File("missing.db")));
}

TEST_F(OpenDatabase, FileOpenMakesTheChosenFileTheDatabaseAndChangesNothingElse) {
    ASSERT_TRUE(StartApp());
    const std::string strShop = m_pDir->File(u8"magasin \u00E9t\u00E9.db");
    MakeShop(strShop);
    const int nEditable = View()->m_bGridEditable;
    const wxSize size = WxFrame()->GetSize();
    EXPECT_EQ(RecentItems(), std::vector<std::string>{u8"-最近使ったﾌｧｲﾙ"});

    // Ctrl+O typed on the keyboard: one file dialog, though the menu item
    // shows the key too.
    WxFrame()->Raise();
    View()->GetDlgItem(IDC_TABLE_NAME)->GetWx()->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    wxTEST_DIALOG(
        {
            sim.Char('o', wxMOD_CONTROL);
            for (int i = 0; i < 100 && CurrentDb() != strShop; ++i)
                Pump();
            Pump();
        },
        wxExpectModal<wxFileDialog>(wxString::FromUTF8(strShop)));
    EXPECT_EQ(Shows(), ShopShown(strShop));
    EXPECT_EQ(RecentItems(), std::vector<std::string>{"&1 " + strShop});
    // The document stays empty and the frame as it was.
    EXPECT_TRUE(Doc()->GetPathName().IsEmpty());
    EXPECT_EQ("TableForge", WxFrame()->GetTitle());
    EXPECT_EQ(size, WxFrame()->GetSize());
    EXPECT_EQ(nEditable, View()->m_bGridEditable);
    EXPECT_EQ(std::string(View()->m_strCurDir), m_pDir->Path());

    // The menu item does the same; a file that is no database changes
    // nothing and does not join the list.
    for (const BadFile& f : MakeBadFiles(m_pDir->Path())) {
        if (!fs::exists(f.strPath))
            continue; // the open dialog takes existing files only
        SCOPED_TRACE(f.pszName);
        Refused([&] { MenuCommand(ID_FILE_OPEN); }, f.strPath, Way::kFileDialog);
        EXPECT_EQ(Shows(), ShopShown(strShop));
        EXPECT_EQ(RecentFiles(), std::vector<std::string>{strShop});
    }
}

TEST_F(OpenDatabase, RecentFileEntriesOpenTheirFileAndKeepTheirPlaceAcrossStarts) {
    const std::string strA = m_pDir->File("a.db");
    const std::string strB = m_pDir->File("b & c.db");
    MakeShop(strA);
    MakeShop(strB);
    ASSERT_EQ(testdb::ShellSql(strB, "CREATE TABLE extra(x);"), "");
    ASSERT_TRUE(StartApp({strA}));
    wxTEST_DIALOG(MenuCommand(ID_FILE_OPEN), wxExpectModal<wxFileDialog>(wxString::FromUTF8(strB)));
    ASSERT_EQ(CurrentDb(), strB);
    // An ampersand of a path is shown as it is, not as a key.
    EXPECT_EQ(RecentItems(),
              (std::vector<std::string>{"&1 " + m_pDir->File("b && c.db"), "&2 " + strA}));

    MenuCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(Shows(), ShopShown(strA));
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{strA, strB}));

    // The list is kept in the profile for the next start.
    EndApp();
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{strA, strB}));
    MenuCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(CurrentDb(), strB);
    EXPECT_EQ(TreeTables(), (std::vector<std::string>{"item", "note", "extra"}));

    // An entry whose file became something else is reported and leaves the
    // list; the database shown stays.
    WriteFile(strA, "no longer a database");
    Refused([&] { MenuCommand(ID_FILE_MRU_FILE1 + 1); }, strA, Way::kDirect);
    EXPECT_EQ(CurrentDb(), strB);
    EXPECT_EQ(TreeTables(), (std::vector<std::string>{"item", "note", "extra"}));
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{strB});
    EXPECT_EQ(RecentItems(), std::vector<std::string>{"&1 " + m_pDir->File("b && c.db")});
}

TEST_F(OpenDatabase, ChangeRefusesAFileThatIsNoDatabaseAndShowsTheOneChosen) {
    const std::string strShop = m_pDir->File("shop.db");
    MakeShop(strShop);
    ASSERT_TRUE(StartApp({strShop}));
    for (const BadFile& f : MakeBadFiles(m_pDir->Path())) {
        if (!fs::exists(f.strPath))
            continue; // "変更" makes a new database of a new name
        SCOPED_TRACE(f.pszName);
        Refused([&] { View()->OnDbChange(); }, f.strPath, Way::kFileDialog);
        EXPECT_EQ(Shows(), ShopShown(strShop));
    }

    // A database chosen: the grid shows its first table too, and it joins
    // the recent-file list.
    const std::string strOther = m_pDir->File("other.db");
    ASSERT_EQ(testdb::ShellSql(strOther, "CREATE TABLE t(v); INSERT INTO t VALUES('x');"), "");
    wxTEST_DIALOG(View()->OnDbChange(), wxExpectModal<wxFileDialog>(wxString::FromUTF8(strOther)));
    EXPECT_EQ(TreeTables(), std::vector<std::string>{"t"});
    EXPECT_EQ(GridRows(), std::vector<std::string>{"x"});
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{strOther, strShop}));
}

// The documents folder of the XDG user directories is a folder of the test:
// user-dirs.dirs in the test's configuration folder names it.
class DesktopStart : public OpenDatabase {
protected:
    void SetUp() override {
        OpenDatabase::SetUp();
        m_strDocuments = m_pDir->File(u8"Dokumente \u00E9");
        fs::create_directory(fs::u8path(m_strDocuments));
        WriteFile(m_strConfigDir + "/user-dirs.dirs",
                  "# written by the test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_DOCUMENTS_DIR=\"" +
                      m_strDocuments + "\"\n");
        m_strFolder = m_strDocuments + "/TableForge";
    }
    std::string m_strDocuments;
    std::string m_strFolder;
};

TEST_F(DesktopStart, StartFolderIsTableForgeInTheDocumentsFolder) {
    ASSERT_TRUE(StartApp({"--desktop"}));
    EXPECT_EQ(std::string(View()->m_strCurDir), m_strFolder);
    EXPECT_EQ(CurrentDb(), m_strFolder + "/sample.db");
    EXPECT_TRUE(fs::exists(fs::u8path(m_strFolder + "/sample.db")));
    EXPECT_FALSE(fs::exists(m_pDir->File("sample.db")));
    // A second start uses the folder that is there.
    EndApp();
    ASSERT_EQ(0, chdir(m_pDir->Path().c_str()));
    ASSERT_TRUE(StartApp({"--desktop"}));
    EXPECT_EQ(std::string(View()->m_strCurDir), m_strFolder);
}

TEST_F(DesktopStart, FileOpenedFromTheFileManagerKeepsTheDesktopStartFolder) {
    const std::string strShop = m_pDir->File("shop.db");
    MakeShop(strShop);
    ASSERT_TRUE(StartApp({"--desktop", strShop}));
    EXPECT_EQ(Shows(), ShopShown(strShop));
    EXPECT_EQ(std::string(View()->m_strCurDir), m_strFolder);
    // The export of a table goes into the desktop start folder; no sample.db
    // is made anywhere.
    View()->m_fnNow = [] { return LocalTime(2024, 3, 2, 14, 30, 5); };
    MessageBoxSeen seen;
    wxTEST_DIALOG(View()->OnFileOutput(), ExpectMessageBox(wxID_OK, &seen).Optional());
    EXPECT_TRUE(fs::exists(fs::u8path(m_strFolder + "/item20240302143005.txt")));
    EXPECT_FALSE(fs::exists(fs::u8path(m_strFolder + "/sample.db")));
    EXPECT_FALSE(fs::exists(m_pDir->File("sample.db")));
}

TEST_F(DesktopStart, TerminalStartKeepsTheCurrentFolder) {
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(std::string(View()->m_strCurDir), m_pDir->Path());
    EXPECT_TRUE(fs::exists(m_pDir->File("sample.db")));
    EXPECT_FALSE(fs::exists(fs::u8path(m_strFolder)));
}

class Profile : public OpenDatabase {
protected:
    std::string FormerProfile() {
        return m_strConfigDir + "/Local AppWizard-Generated Applications/TABFORGE.ini";
    }
    std::string NewProfile() { return m_strConfigDir + "/tabforge/tabforge.ini"; }
};

TEST_F(Profile, FormerProfileIsReadOnceAndMoved) {
    const std::string strA = m_pDir->File("a.db");
    MakeShop(strA);
    fs::create_directory(fs::path(FormerProfile()).parent_path());
    const std::string strFormer =
        "[Recent File List]\nfile1=" + strA + "\n[Frame]\nWidth=1500\nHeight=1100\n";
    WriteFile(FormerProfile(), strFormer);

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(App().GetProfilePath(), NewProfile());
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{strA});
    EXPECT_EQ(RecentItems(), std::vector<std::string>{"&1 " + strA});
    EXPECT_EQ(1500, static_cast<int>(App().GetProfileInt("Frame", "Width", 0)));
    EXPECT_FALSE(fs::exists(FormerProfile()));
    EXPECT_FALSE(fs::exists(fs::path(FormerProfile()).parent_path()));
    EndApp();
    EXPECT_NE(std::string::npos, ReadFile(NewProfile()).find("file1=" + strA));

    // A profile at the former place is not read again once the new one is
    // there, and is left as it is.
    fs::create_directory(fs::path(FormerProfile()).parent_path());
    const std::string strOther = "[Recent File List]\nfile1=" + m_pDir->File("other.db") + "\n";
    WriteFile(FormerProfile(), strOther);
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{strA});
    EndApp();
    EXPECT_EQ(ReadFile(FormerProfile()), strOther);
}

TEST(Usage, HelpNeedsNoDisplayAndNamesTheOptionsAndTheProfile) {
    const std::string strOut =
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY '" TF_PROGRAM_PATH "' --help");
    EXPECT_NE(std::string::npos, strOut.find("tabforge [--desktop] [FILE]\n")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("XDG_DOCUMENTS_DIR")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("~/.config/tabforge/tabforge.ini")) << strOut;
}

} // namespace
