// The program's start-up, frame, menu, keys and command line, with the real
// form, in an empty temporary folder.
#include "AppTestFixture.h"
#include "ExpectMessageBox.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "platform/htmlhelp/HtmlHelpViewer.h"
#include "platform/mfc/TestSeams.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

class StartupTest : public AppTestFixture {
protected:
    // Stops each test before its body if start-up left no frame or view, so the tests below can
    // call through Frame() and View() without checking them.
    void SetUp() override {
        AppTestFixture::SetUp();
        ASSERT_NE(nullptr, Frame());
        ASSERT_NE(nullptr, View());
    }
    // Reaches the wx window under the frame object, which is where the title, menu bar, tool bar,
    // status bar and client size are read.
    wxFrame* WxFrame() const { return Frame()->GetWxFrame(); }
};

// In the empty folder, start-up must create sample.db there and show the frame with no tool bar or
// status bar, its client area exactly the form's template size in pixels.
TEST_F(StartupTest, EmptyFolderGetsANewSampleDbAndTheFittedFrame) {
    const std::string strDb = m_pDir->Path() + "/sample.db";
    EXPECT_TRUE(std::filesystem::exists(strDb));
    EXPECT_EQ("TableForge", WxFrame()->GetTitle());
    EXPECT_TRUE(WxFrame()->IsShown());
    EXPECT_EQ(nullptr, WxFrame()->GetToolBar());
    EXPECT_EQ(nullptr, WxFrame()->GetStatusBar());
    const CSize form = View()->GetTemplateSizePixels();
    EXPECT_EQ(wxSize(form.cx, form.cy), WxFrame()->GetClientSize());
    // The tree's root item and edit 1016 show the full path.
    HTREEITEM hRoot = View()->m_TableTree.GetRootItem();
    ASSERT_NE(nullptr, hRoot);
    EXPECT_EQ(strDb, std::string(View()->m_TableTree.GetItemText(hRoot)));
    EXPECT_EQ(strDb, std::string(View()->GetDlgItem(IDC_DB_NAME)->GetWindowText()));
    EXPECT_EQ(g_pFrameWnd, Frame());
    ASSERT_NE(nullptr, Doc());
}

TEST_F(StartupTest, MenuOfTheMainFrame) {
    wxMenuBar* pBar = WxFrame()->GetMenuBar();
    ASSERT_NE(nullptr, pBar);
    // An assertion rather than an expectation, because the loop and checks below index menus 0 to
    // 2.
    ASSERT_EQ(3u, pBar->GetMenuCount());
    EXPECT_EQ(wxString::FromUTF8(u8"ﾌｧｲﾙ(&F)"), pBar->GetMenuLabel(0));
    EXPECT_EQ(wxString::FromUTF8(u8"文字コード"), pBar->GetMenuLabel(1));
    EXPECT_EQ(wxString::FromUTF8(u8"ﾍﾙﾌﾟ(&H)"), pBar->GetMenuLabel(2));
    // The File menu: open, the recent-file list (empty: its place, which
    // cannot be chosen), exit.
    std::vector<std::string> labels;
    // Separators are recorded as "-" so the whole menu compares by position; the recent-file
    // placeholder sits at position 2, which is then checked to be disabled.
    for (wxMenuItem* pItem : pBar->GetMenu(0)->GetMenuItems())
        labels.push_back(pItem->IsSeparator() ? "-" : pItem->GetItemLabel().utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{u8"開く(&O)...\tCtrl+O", "-", u8"最近使ったﾌｧｲﾙ",
                                                "-", u8"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}));
    EXPECT_FALSE(pBar->GetMenu(0)->FindItemByPosition(2)->IsEnabled());
    EXPECT_EQ(wxString::FromUTF8(u8"HTMLヘルプの表示"),
              pBar->GetMenu(2)->FindItemByPosition(0)->GetItemLabel());
}

TEST_F(StartupTest, CtrlSLeavesAChosenDatabaseUntouched) {
    const std::string strDb = m_pDir->Path() + "/sample.db";
    const std::string strChosen = m_pDir->File("chosen.db");
    // The explicit length of 34 keeps the bytes after the embedded NUL, so the whole content, not
    // just the SQLite header text, is compared after saving.
    const std::string strBytes("SQLite format 3\0 not to be emptied", 34);
    WriteFile(strChosen, strBytes);
    const std::string strSample = ReadFile(strDb);
    BOOL bHandled = FALSE;
    // wxTEST_DIALOG answers the file dialog the accelerator opens with the chosen path; neither
    // that file nor sample.db may change.
    wxTEST_DIALOG(bHandled = Frame()->TranslateAccelerator('S', wxMOD_CONTROL),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(strChosen)));
    EXPECT_TRUE(bHandled);
    EXPECT_EQ(strBytes, ReadFile(strChosen));
    EXPECT_EQ(strSample, ReadFile(strDb));
    // Once more: the document now has the file's name and saves without
    // asking, still writing nothing.
    EXPECT_TRUE(Frame()->TranslateAccelerator('S', wxMOD_CONTROL));
    EXPECT_EQ(strBytes, ReadFile(strChosen));
}

TEST_F(StartupTest, CtrlNReturnsToSampleDbOfTheCurrentFolder) {
    TestTempDir other;
    // Makes a fresh folder current, so Ctrl+N must create sample.db in it rather than in the
    // fixture's folder.
    ASSERT_EQ(0, chdir(other.Path().c_str()));
    EXPECT_TRUE(Frame()->TranslateAccelerator('N', wxMOD_CONTROL));
    const std::string strDb = other.Path() + "/sample.db";
    EXPECT_TRUE(std::filesystem::exists(strDb));
    EXPECT_EQ(strDb, std::string(View()->GetDlgItem(IDC_DB_NAME)->GetWindowText()));
    EXPECT_EQ(wxString::FromUTF8(u8"無題 - TABFORGE"), WxFrame()->GetTitle());
    // Makes the fixture's folder current again for the rest of the fixture.
    ASSERT_EQ(0, chdir(m_pDir->Path().c_str()));
}

TEST_F(StartupTest, HelpKeysAndTheHelpMenuShowTheProgramsBook) {
    // No book in the start folder: each way shows the program's own book.
    struct Case {
        const char* pszWay;
        int nKey; // 0: the menu item
        int nMods;
    };
    // Each case opens help one way: a key with its modifiers, or, with nKey 0, the menu command.
    const Case cases[] = {
        {"F1", WXK_F1, wxMOD_NONE},
        {"Shift+F1", WXK_F1, wxMOD_SHIFT},
        {"menu", 0, 0},
    };
    const std::vector<std::string> bundled = HtmlHelpViewer::BundledBookPaths();
    ASSERT_FALSE(bundled.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWay);
        // Closing the viewer and pumping events first means a non-null viewer frame afterwards can
        // only come from this case.
        HtmlHelpViewer::Get().Close();
        Pump();
        ASSERT_EQ(nullptr, HtmlHelpViewer::Get().GetFrame());
        if (c.nKey != 0) {
            EXPECT_TRUE(Frame()->TranslateAccelerator(c.nKey, c.nMods));
        } else {
            // Maps the command ID_HELP_HTML to the frame's wx menu id and hands the event straight
            // to the frame's handler, as a click on the item would.
            wxCommandEvent event(wxEVT_MENU, Frame()->GetMenuWxId(ID_HELP_HTML));
            event.SetEventObject(WxFrame());
            WxFrame()->HandleWindowEvent(event);
        }
        Pump();
        EXPECT_NE(nullptr, HtmlHelpViewer::Get().GetFrame());
        const std::string strBook = HtmlHelpViewer::Get().GetBookPath();
        EXPECT_EQ("Sqlite.chm", std::filesystem::path(strBook).filename());
        EXPECT_NE(bundled.end(), std::find(bundled.begin(), bundled.end(), strBook)) << strBook;
    }
    HtmlHelpViewer::Get().Close();
    Pump();
}

class StartupFailureTest : public AppTestFixture {
protected:
    void SetUp() override {
        // Clearing this keeps the fixture from starting the program, so each test calls StartApp
        // itself and can see start-up fail.
        m_bStartInSetUp = false;
        AppTestFixture::SetUp();
    }
    void TearDown() override {
        // Resets the socket seam before the base teardown so a following test starts with sockets
        // working.
        AfxTestSetSocketInitFails(FALSE);
        AppTestFixture::TearDown();
    }
};

TEST_F(StartupFailureTest, SocketsThatCannotStartShowMessage104) {
    AfxTestSetSocketInitFails(TRUE);
    MessageBoxSeen seen;
    BOOL bStarted = TRUE;
    // The message box is answered with OK; start-up must then return FALSE, leave no main window
    // and no top-level window, and create no sample.db.
    wxTEST_DIALOG(bStarted = StartApp(), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(wxString::FromUTF8(u8"Windows ｿｹｯﾄの初期化に失敗しました。"), seen.message);
    EXPECT_EQ("TABFORGE", seen.caption);
    EXPECT_EQ(nullptr, theApp.m_pMainWnd);
    Pump();
    EXPECT_TRUE(wxTopLevelWindows.empty());
    EXPECT_FALSE(std::filesystem::exists(m_pDir->Path() + "/sample.db"));
}

TEST_F(StartupFailureTest, CommandLineDatabaseIsTheFileOfTheEmptyDocument) {
    const std::string strFile = m_pDir->File(u8"文書.db");
    // ShellSql returns an empty string on success, leaving a real database holding table t.
    ASSERT_EQ("", testdb::ShellSql(strFile, "CREATE TABLE t(a);"));
    // With a file on the command line, that file becomes the document's path and no sample.db is
    // made.
    ASSERT_TRUE(StartApp({strFile}));
    ASSERT_NE(nullptr, Doc());
    EXPECT_EQ(strFile, std::string(Doc()->GetPathName()));
    // The database shown is the file, named without its folder.
    EXPECT_EQ(u8"文書.db", std::string(View()->GetDlgItem(IDC_DB_NAME)->GetWindowText()));
    EXPECT_FALSE(std::filesystem::exists(m_pDir->Path() + "/sample.db"));
    EXPECT_EQ("TableForge", Frame()->GetWxFrame()->GetTitle());
}

TEST_F(StartupFailureTest, CommandLineFileThatCannotBeOpenedEndsTheProgram) {
    MessageBoxSeen seen;
    BOOL bStarted = TRUE;
    // The message quotes the full path and then the SQLite error text; the failed open must not
    // create the file either.
    wxTEST_DIALOG(bStarted = StartApp({m_pDir->File("missing.db")}),
                  ExpectMessageBox(wxID_OK, &seen));
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(wxString::FromUTF8("'" + m_pDir->File("missing.db") +
                                 u8"' をデータベースとして開けません。\n"
                                 "unable to open database file"),
              seen.message);
    EXPECT_EQ("TABFORGE", seen.caption);
    Pump();
    EXPECT_TRUE(wxTopLevelWindows.empty());
    EXPECT_FALSE(std::filesystem::exists(m_pDir->File("missing.db")));
}

} // namespace
