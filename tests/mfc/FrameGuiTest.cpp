// The frame, its menu and accelerators, the document commands and the
// profile of a single-document program.
#include "ExpectMessageBox.h"
#include "LayerAppFixture.h"
#include "TestFiles.h"
#include "platform/mfc/WxText.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/testing.h>

#include <filesystem>

namespace {

// Every test starts the application and needs a frame and a view; Key passes a key to the frame's
// accelerator translation and returns whether a command handled it.
class FrameTest : public LayerAppFixture {
protected:
    void SetUp() override {
        LayerAppFixture::SetUp();
        ASSERT_TRUE(StartApp());
        ASSERT_NE(nullptr, Frame());
        ASSERT_NE(nullptr, View());
    }
    wxFrame* WxFrame() const { return Frame()->GetWxFrame(); }
    BOOL Key(int nKey, int nMods) { return Frame()->TranslateAccelerator(nKey, nMods); }
};

// At start the client area equals the form template's pixel size with no toolbar or status bar,
// the view fills it, the initial update has run once and the document is titled 無題.
TEST_F(FrameTest, StartUpFitsTheFrameToTheFormWithoutBars) {
    EXPECT_EQ("Layer Test", WxFrame()->GetTitle());
    EXPECT_TRUE(WxFrame()->IsShown());
    EXPECT_EQ(nullptr, WxFrame()->GetToolBar());
    EXPECT_EQ(nullptr, WxFrame()->GetStatusBar());
    const CSize form = View()->GetTemplateSizePixels();
    EXPECT_EQ(wxSize(form.cx, form.cy), WxFrame()->GetClientSize());
    EXPECT_EQ(WxFrame()->GetClientSize(), View()->GetWx()->GetSize());
    EXPECT_EQ(1, View()->m_nInitialUpdates);
    ASSERT_NE(nullptr, Doc());
    EXPECT_STREQ("無題", Doc()->GetTitle().GetString());
}

// ResizeParentToFit(TRUE) only shrinks, so a 300 by 2000 client area becomes 300 by the form's
// height; FALSE sets the exact form size in both directions.
TEST_F(FrameTest, ShrinkingOnlyNeverEnlargesTheFrame) {
    WxFrame()->SetClientSize(300, 2000);
    View()->ResizeParentToFit(TRUE);
    const CSize form = View()->GetTemplateSizePixels();
    EXPECT_EQ(300, WxFrame()->GetClientSize().x);
    EXPECT_EQ(form.cy, WxFrame()->GetClientSize().y);
    View()->ResizeParentToFit(FALSE);
    EXPECT_EQ(wxSize(form.cx, form.cy), WxFrame()->GetClientSize());
}

// The menu bar has three pop-ups; each of the first two holds one item whose wx id the frame maps
// to its command id and back.
TEST_F(FrameTest, MenuHasThePopUpsOfItsResource) {
    wxMenuBar* pBar = WxFrame()->GetMenuBar();
    ASSERT_NE(nullptr, pBar);
    ASSERT_EQ(3u, pBar->GetMenuCount());
    EXPECT_EQ(wxString::FromUTF8(u8"ﾌｧｲﾙ(&F)"), pBar->GetMenuLabel(0));
    EXPECT_EQ(wxString::FromUTF8(u8"ﾍﾙﾌﾟ(&H)"), pBar->GetMenuLabel(1));
    const struct {
        size_t nMenu;
        const char* pszUtf8;
        UINT nCmd;
    } items[] = {{0, u8"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT}, {1, u8"ﾃｽﾄのﾍﾙﾌﾟ", ID_TEST_HELP}};
    for (const auto& item : items) {
        wxMenu* pMenu = pBar->GetMenu(item.nMenu);
        ASSERT_EQ(1u, pMenu->GetMenuItemCount());
        wxMenuItem* pItem = pMenu->FindItemByPosition(0);
        EXPECT_EQ(wxString::FromUTF8(item.pszUtf8), pItem->GetItemLabel());
        EXPECT_EQ(item.nCmd, Frame()->GetMenuCommand(pItem->GetId()));
        EXPECT_EQ(pItem->GetId(), Frame()->GetMenuWxId(item.nCmd));
    }
}

// Update handlers set the marks of the items, and whether they can be
// chosen, when the menu opens; a command of a range reaches its handler
// with its id.
TEST_F(FrameTest, MenuItemsTakeTheirMarksFromTheUpdateHandlersWhenTheMenuOpens) {
    // The third pop-up holds the radio, check and disabled test items.
    wxMenu* pMenu = WxFrame()->GetMenuBar()->GetMenu(2);
    auto item = [&](UINT nCmd) { return pMenu->FindItem(Frame()->GetMenuWxId(nCmd)); };
    auto choose = [&](UINT nCmd) {
        wxCommandEvent event(wxEVT_MENU, Frame()->GetMenuWxId(nCmd));
        event.SetEventObject(WxFrame());
        WxFrame()->HandleWindowEvent(event);
    };
    // Sending wxEVT_MENU_OPEN is what runs the update handlers: setting the view's state alone
    // changes no mark until the menu opens.
    auto open = [&] {
        wxMenuEvent event(wxEVT_MENU_OPEN, 0, pMenu);
        WxFrame()->HandleWindowEvent(event);
    };
    ASSERT_TRUE(item(ID_TEST_RADIO_A)->IsRadio());
    ASSERT_TRUE(item(ID_TEST_CHECK)->IsCheck());
    EXPECT_EQ(wxITEM_NORMAL, item(ID_TEST_DISABLED)->GetKind());

    View()->m_nRadio = ID_TEST_RADIO_B;
    View()->m_bChecked = TRUE;
    open();
    EXPECT_FALSE(item(ID_TEST_RADIO_A)->IsChecked());
    EXPECT_TRUE(item(ID_TEST_RADIO_B)->IsChecked());
    EXPECT_TRUE(item(ID_TEST_CHECK)->IsChecked());
    EXPECT_TRUE(item(ID_TEST_RADIO_A)->IsEnabled());
    EXPECT_FALSE(item(ID_TEST_DISABLED)->IsEnabled());

    // Choosing a radio item makes the range handler store its id, so A replaces B; choosing the
    // check item turns m_bChecked from TRUE to FALSE.
    choose(ID_TEST_RADIO_A);
    EXPECT_EQ(ID_TEST_RADIO_A, View()->m_nRadio);
    choose(ID_TEST_CHECK);
    EXPECT_FALSE(View()->m_bChecked);
    open();
    EXPECT_TRUE(item(ID_TEST_RADIO_A)->IsChecked());
    EXPECT_FALSE(item(ID_TEST_RADIO_B)->IsChecked());
    EXPECT_FALSE(item(ID_TEST_CHECK)->IsChecked());
}

// FindAccelerator only looks up the table: lower-case 'n' matches as 'N', an extra or a missing
// modifier finds 0, and one command can have two keys.
TEST_F(FrameTest, EveryAcceleratorKeyHasItsCommand) {
    const struct {
        int nKey;
        int nMods;
        UINT nCmd;
    } keys[] = {
        {'N', wxMOD_CONTROL, ID_FILE_NEW},
        {'O', wxMOD_CONTROL, ID_FILE_OPEN},
        {'S', wxMOD_CONTROL, ID_FILE_SAVE},
        {'T', wxMOD_CONTROL | wxMOD_SHIFT, ID_TEST_HELP},
        {'Z', wxMOD_CONTROL, ID_EDIT_UNDO},
        {WXK_BACK, wxMOD_ALT, ID_EDIT_UNDO},
        {WXK_DELETE, wxMOD_SHIFT, ID_EDIT_CUT},
        {WXK_NUMPAD_DELETE, wxMOD_SHIFT, ID_EDIT_CUT},
        {WXK_INSERT, wxMOD_CONTROL, ID_EDIT_COPY},
        {WXK_F6, wxMOD_NONE, ID_NEXT_PANE},
        {WXK_F6, wxMOD_SHIFT, ID_PREV_PANE},
        {WXK_F1, wxMOD_SHIFT, ID_CONTEXT_HELP},
        {WXK_F1, wxMOD_NONE, ID_HELP},
        {'n', wxMOD_CONTROL, ID_FILE_NEW},
        {'N', wxMOD_NONE, 0},
        {'N', wxMOD_CONTROL | wxMOD_SHIFT, 0},
        {'T', wxMOD_CONTROL, 0},
        {WXK_F2, wxMOD_NONE, 0},
    };
    for (const auto& k : keys)
        EXPECT_EQ(k.nCmd, Frame()->FindAccelerator(k.nKey, k.nMods)) << k.nKey << "/" << k.nMods;
}

// TranslateAccelerator returns FALSE when a key's command has no handler, even if the accelerator
// table lists that key, so the focused control still receives it.
TEST_F(FrameTest, KeysWithoutHandlerAreLeftToTheFocusedControl) {
    // The help keys too: the framework's help commands are the program's
    // to map, and the test application maps none.
    const struct {
        int nKey;
        int nMods;
    } keys[] = {{'Z', wxMOD_CONTROL},  {'X', wxMOD_CONTROL}, {'C', wxMOD_CONTROL},
                {'V', wxMOD_CONTROL},  {WXK_F6, wxMOD_NONE}, {WXK_F6, wxMOD_SHIFT},
                {WXK_BACK, wxMOD_ALT}, {'A', wxMOD_CONTROL}, {WXK_F1, wxMOD_NONE},
                {WXK_F1, wxMOD_SHIFT}};
    for (const auto& k : keys)
        EXPECT_FALSE(Key(k.nKey, k.nMods)) << k.nKey;
}

// Ctrl+N makes a new document, which reruns the view's initial update and puts the document title
// before the application name in the frame title.
TEST_F(FrameTest, CtrlNRunsTheInitialUpdateAgain) {
    EXPECT_TRUE(Key('N', wxMOD_CONTROL));
    EXPECT_EQ(2, View()->m_nInitialUpdates);
    EXPECT_EQ(wxString::FromUTF8(u8"無題 - LAYERTEST"), WxFrame()->GetTitle());
}

// The dialog is answered with an existing file: opening loads its bytes, reruns the initial
// update, retitles the frame and makes the file the only recent entry.
TEST_F(FrameTest, CtrlOOpensTheChosenFileAsTheDocument) {
    const std::string strFile = m_pDir->File(u8"開く.db");
    WriteFile(strFile, "SQLite format 3");
    BOOL bHandled = FALSE;
    wxTEST_DIALOG(bHandled = Key('O', wxMOD_CONTROL),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(strFile)));
    EXPECT_TRUE(bHandled);
    EXPECT_EQ(2, View()->m_nInitialUpdates);
    ASSERT_NE(nullptr, Doc());
    EXPECT_EQ(strFile, std::string(Doc()->GetPathName()));
    EXPECT_EQ("SQLite format 3", Doc()->m_strLoaded);
    EXPECT_EQ(wxString::FromUTF8(u8"開く.db - LAYERTEST"), WxFrame()->GetTitle());
    ASSERT_EQ(1, theTestApp.GetRecentFileCount());
    EXPECT_EQ(strFile, std::string(theTestApp.GetRecentFile(0)));
}

// Saving must leave the chosen file exactly as written; the explicit length of 36 keeps the
// embedded NUL and the text after it in strBytes.
TEST_F(FrameTest, CtrlSLeavesTheChosenFileUntouched) {
    const std::string strFile = m_pDir->File("keep.db");
    const std::string strBytes("SQLite format 3\0 data that must stay", 36);
    WriteFile(strFile, strBytes);
    BOOL bHandled = FALSE;
    wxTEST_DIALOG(bHandled = Key('S', wxMOD_CONTROL),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(strFile)));
    EXPECT_TRUE(bHandled);
    EXPECT_EQ(strBytes, ReadFile(strFile));
    // Saved again under its name: still untouched, and no dialog.
    EXPECT_TRUE(Key('S', wxMOD_CONTROL));
    EXPECT_EQ(strBytes, ReadFile(strFile));
    // A name that does not exist is not created either.
    const std::string strNew = m_pDir->File("new.db");
    wxTEST_DIALOG(Doc()->OnFileSaveAs(), wxExpectModal<wxFileDialog>(wxString::FromUTF8(strNew)));
    EXPECT_FALSE(std::filesystem::exists(strNew));
}

// Setting s_strStoredBytes before Ctrl+S makes the file chosen in the save dialog hold exactly
// those bytes.
TEST_F(FrameTest, ADocumentThatStoresSomethingIsWritten) {
    // The save path of the layer does write what a document stores.
    CTestDoc::s_strStoredBytes = "stored";
    const std::string strFile = m_pDir->File("written.bin");
    wxTEST_DIALOG(Key('S', wxMOD_CONTROL),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(strFile)));
    EXPECT_EQ("stored", ReadFile(strFile));
}

// Exit is sent as a menu event; after Pump processes pending events the application has no main
// window and no wx top-level window remains.
TEST_F(FrameTest, ExitCommandClosesTheMainWindow) {
    wxCommandEvent event(wxEVT_MENU, Frame()->GetMenuWxId(ID_APP_EXIT));
    event.SetEventObject(WxFrame());
    WxFrame()->HandleWindowEvent(event);
    Pump();
    EXPECT_EQ(nullptr, theTestApp.m_pMainWnd);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

class ProfileTest : public LayerAppFixture {};

// The profile sits under m_strConfigDir; opening five files keeps the four newest, newest first,
// and after EndApp the profile exists so a restart reads the list back.
TEST_F(ProfileTest, RecentFilesKeepFourAndSurviveARestart) {
    ASSERT_TRUE(StartApp());
    const std::string strProfile = theTestApp.GetProfilePath();
    EXPECT_EQ(m_strConfigDir + "/Local AppWizard-Generated Applications/LAYERTEST.ini", strProfile);
    EXPECT_EQ(4u, theTestApp.GetMaxRecentFiles());
    for (int i = 1; i <= 5; ++i) {
        const std::string strFile = m_pDir->File("f" + std::to_string(i) + ".db");
        WriteFile(strFile, "x");
        ASSERT_NE(nullptr, theTestApp.OpenDocumentFile(CString(strFile.c_str())));
    }
    ASSERT_EQ(4, theTestApp.GetRecentFileCount());
    EXPECT_EQ(m_pDir->File("f5.db"), std::string(theTestApp.GetRecentFile(0)));
    EXPECT_EQ(m_pDir->File("f2.db"), std::string(theTestApp.GetRecentFile(3)));
    EndApp();
    EXPECT_TRUE(std::filesystem::exists(strProfile));

    ASSERT_TRUE(StartApp());
    ASSERT_EQ(4, theTestApp.GetRecentFileCount());
    EXPECT_EQ(m_pDir->File("f5.db"), std::string(theTestApp.GetRecentFile(0)));
}

// A file named on the command line opens as the document at start, and the frame keeps its plain
// title.
TEST_F(ProfileTest, CommandLineFileIsOpenedAsTheDocument) {
    const std::string strFile = m_pDir->File(u8"引数.db");
    WriteFile(strFile, "abc");
    ASSERT_TRUE(StartApp({strFile}));
    ASSERT_NE(nullptr, Doc());
    EXPECT_EQ(strFile, std::string(Doc()->GetPathName()));
    EXPECT_EQ("abc", Doc()->m_strLoaded);
    EXPECT_EQ("Layer Test", Frame()->GetWxFrame()->GetTitle());
}

// When the command-line file is missing, StartApp shows an error box with the application's
// caption, returns FALSE and leaves no main window; after Pump no top-level window remains.
TEST_F(ProfileTest, CommandLineFileThatCannotBeOpenedEndsTheProgram) {
    MessageBoxSeen seen;
    BOOL bStarted = TRUE;
    wxTEST_DIALOG(bStarted = StartApp({m_pDir->File("missing.db")}),
                  ExpectMessageBox(wxID_OK, &seen));
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(wxString::FromUTF8(u8"ドキュメントを開くことができません。"), seen.message);
    EXPECT_EQ("LAYERTEST", seen.caption);
    EXPECT_EQ(nullptr, theTestApp.m_pMainWnd);
    Pump();
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

} // namespace
