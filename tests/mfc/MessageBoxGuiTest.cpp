// Message boxes, the beep and the failed sockets start.
#include "ExpectMessageBox.h"
#include "LayerAppFixture.h"

#include <wx/toplevel.h>

namespace {

class MessageBoxTest : public LayerAppFixture {};

TEST_F(MessageBoxTest, FrameworkBoxesCarryTheApplicationTitle) {
    struct Case {
        UINT nType;
        int nAnswer;
        int nExpected;
        long nIcon;
    };
    // Each row gives the type flags, the button the test presses, the Win32 result the call must
    // return and the wx icon style the box must carry. For example, MB_YESNO answered with
    // wxID_YES must return IDYES under a question icon, and MB_OK without an icon flag shows the
    // warning icon.
    const Case cases[] = {
        {MB_OK, wxID_OK, IDOK, wxICON_WARNING},
        {MB_OK | MB_ICONSTOP, wxID_OK, IDOK, wxICON_ERROR},
        {MB_OKCANCEL, wxID_CANCEL, IDCANCEL, wxICON_WARNING},
        {MB_YESNO, wxID_YES, IDYES, wxICON_QUESTION},
        {MB_YESNO | MB_ICONINFORMATION, wxID_NO, IDNO, wxICON_INFORMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        MessageBoxSeen seen;
        int nResult = 0;
        // There is no StartApp here: the box is shown and answered inside wxTEST_DIALOG without a
        // started program, and seen keeps what it displayed.
        wxTEST_DIALOG(nResult = AfxMessageBox("テーブルがあります", c.nType),
                      ExpectMessageBox(c.nAnswer, &seen));
        EXPECT_EQ(c.nExpected, nResult);
        EXPECT_EQ("LAYERTEST", seen.caption);
        EXPECT_EQ(wxString::FromUTF8(u8"テーブルがあります"), seen.message);
        EXPECT_TRUE(seen.style & c.nIcon);
        // The layer's own record of the last box must agree with what the dialog showed.
        EXPECT_STREQ("LAYERTEST", AfxTestLastMessageBox().strCaption.GetString());
        EXPECT_EQ(c.nExpected, AfxTestLastMessageBox().nResult);
    }
}

TEST_F(MessageBoxTest, WindowBoxesUseTheirOwnCaptionOrTheTitle) {
    ASSERT_TRUE(StartApp());
    MessageBoxSeen seen;
    wxTEST_DIALOG(View()->MessageBox("メッセージ"), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_EQ("LAYERTEST", seen.caption);
    EXPECT_EQ(wxString::FromUTF8(u8"メッセージ"), seen.message);
    // seen is reused, so its count reaches 2 across both boxes; an explicit caption replaces the
    // title.
    wxTEST_DIALOG(View()->MessageBox("メッセージ", "題名"), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_EQ(wxString::FromUTF8(u8"題名"), seen.caption);
    EXPECT_EQ(2, seen.count);
}

TEST_F(MessageBoxTest, StringResourceBox) {
    MessageBoxSeen seen;
    wxTEST_DIALOG(AfxMessageBox(IDS_TEST_SOCKETS_FAILED), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_EQ(wxString::FromUTF8(u8"ｿｹｯﾄを開始できません。"), seen.message);
    EXPECT_EQ("LAYERTEST", seen.caption);
}

TEST_F(MessageBoxTest, MessageBeepIsCounted) {
    // Beeps are counted from a baseline, so any made before this test do not matter.
    const int nBefore = AfxTestBeepCount();
    MessageBeep(0);
    MessageBeep(0);
    EXPECT_EQ(nBefore + 2, AfxTestBeepCount());
}

TEST_F(MessageBoxTest, FailedSocketsStartShowsMessage104AndEndsStartUp) {
    // With the socket start forced to fail, InitInstance shows IDS_TEST_SOCKETS_FAILED and returns
    // FALSE before any document template or frame exists.
    AfxTestSetSocketInitFails(TRUE);
    MessageBoxSeen seen;
    BOOL bStarted = TRUE;
    wxTEST_DIALOG(bStarted = StartApp(), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(1, seen.count);
    EXPECT_EQ(wxString::FromUTF8(u8"ｿｹｯﾄを開始できません。"), seen.message);
    EXPECT_EQ("LAYERTEST", seen.caption);
    EXPECT_TRUE(seen.style & wxOK);
    EXPECT_EQ(nullptr, theTestApp.m_pMainWnd);
    // Pump lets pending events run before the check that no top-level window is left.
    Pump();
    EXPECT_TRUE(wxTopLevelWindows.empty());

    // Sockets that start let the program start.
    AfxTestSetSocketInitFails(FALSE);
    EXPECT_TRUE(StartApp());
    EXPECT_NE(nullptr, Frame());
}

} // namespace
