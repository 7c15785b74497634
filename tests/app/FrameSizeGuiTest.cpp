// The main window's size from one run to the next: kept in the profile and
// used at start-up where it is larger than the window fitted to the form;
// a window closed maximised opens maximised.
#include "AppTestFixture.h"
#include "XWindow.h"
#include "res/resource.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class FrameSizeTest : public AppTestFixture {
protected:
    wxSize FrameSize() const { return Frame()->GetWxFrame()->GetSize(); }
    int GridWidth() const { return View()->GetDlgItemWx(IDC_GRID)->GetSize().x; }
    // Waits until the form has the frame's width (the X server answers
    // when it likes).
    void WaitForTheForm() {
        for (int i = 0;
             i < 200 && View()->GetWx()->GetSize().x != Frame()->GetWxFrame()->GetClientSize().x;
             ++i) {
            wxMilliSleep(10);
            Pump();
        }
        Pump();
    }
};

TEST_F(FrameSizeTest, SavedSizeIsUsedWhereItIsLargerThanTheFittedOne) {
    ASSERT_NE(nullptr, Frame());
    const wxSize fitted = FrameSize();
    const int nFittedGridWidth = GridWidth();
    const struct {
        int dx, dy; // the size the user leaves, relative to the fitted one
    } kCases[] = {{250, 180}, {-100, -60}, {130, -40}, {-30, 75}, {0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "left at " << c.dx << ", " << c.dy);
        const wxSize left = fitted + wxSize(c.dx, c.dy);
        Frame()->GetWxFrame()->SetSize(left);
        Pump();
        ASSERT_EQ(left, FrameSize());
        EndApp();
        ASSERT_TRUE(StartApp());
        EXPECT_EQ(wxSize(std::max(left.x, fitted.x), std::max(left.y, fitted.y)), FrameSize());
        EXPECT_TRUE(Frame()->GetWxFrame()->IsShown());
        // The form has grown with it.
        WaitForTheForm();
        EXPECT_EQ(nFittedGridWidth + std::max(c.dx, 0), GridWidth());
    }
}

// The size is in the profile on disk half a second after the user leaves
// it, without the program's end: a start after a crash has it.
TEST_F(FrameSizeTest, SizeIsWrittenAfterAPauseWithoutAnEnd) {
    ASSERT_NE(nullptr, Frame());
    const std::string strProfile = App().GetProfilePath();
    const wxSize left = FrameSize() + wxSize(70, 50);
    const auto profile = [&] {
        std::ifstream in(strProfile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string strSize =
        "Width=" + std::to_string(left.x) + "\nHeight=" + std::to_string(left.y);
    Frame()->GetWxFrame()->SetSize(left);
    Pump();
    ASSERT_EQ(left, FrameSize());
    // Not at once: a window dragged to a size writes once, at the end.
    EXPECT_EQ(profile().find(strSize), std::string::npos) << profile();
    for (int i = 0; i < 80 && profile().find(strSize) == std::string::npos; ++i) {
        wxMilliSleep(10);
        Pump();
    }
    EXPECT_NE(profile().find(strSize), std::string::npos) << profile();
    // What a crash leaves is what the next start reads.
    const std::string strAtCrash = profile();
    EndApp();
    std::ofstream(strProfile, std::ios::trunc) << strAtCrash;
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(left, FrameSize());
}

TEST_F(FrameSizeTest, UnusableProfileValuesGiveTheFittedSize) {
    const wxSize fitted = FrameSize();
    const int nScreenHeight = wxDisplay(Frame()->GetWxFrame()).GetClientArea().height;
    const std::string strProfile = App().GetProfilePath();
    const struct {
        const char* pszWidth;
        const char* pszHeight;
        wxSize expected;
    } kCases[] = {{"0", "5000", fitted},
                  {"abc", "900", fitted},
                  {"", "", fitted},
                  {"-500", "-500", fitted},
                  // Saved on a larger screen: no taller than this one.
                  {"800", "5000", wxSize(800, nScreenHeight)}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.pszWidth << " x " << c.pszHeight);
        Frame()->GetWxFrame()->SetSize(fitted);
        EndApp();
        // The profile as someone edited it by hand.
        std::ofstream(strProfile, std::ios::trunc)
            << "[Frame]\nWidth=" << c.pszWidth << "\nHeight=" << c.pszHeight << "\n";
        ASSERT_TRUE(StartApp());
        EXPECT_EQ(c.expected, FrameSize());
    }
}

class FrameStateTest : public FrameSizeTest {
protected:
    wxFrame* WxFrame() const { return Frame()->GetWxFrame(); }
    // Maximises or restores the window as the user would. The test's X
    // server has no window manager to do what GTK asks of a window on the
    // screen, so the window leaves the screen for the change.
    void SetMaximized(bool bMaximized) {
        WxFrame()->Hide();
        Pump();
        WxFrame()->Maximize(bMaximized);
        WxFrame()->Show();
        Pump();
    }
    // The profile as the last run left it.
    std::string Profile() {
        std::ifstream in(m_strProfile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string m_strProfile;
};

TEST_F(FrameStateTest, WindowClosedMaximisedOpensMaximised) {
    ASSERT_NE(nullptr, Frame());
    m_strProfile = App().GetProfilePath();
    // A run that ends with the window at a size of the user's.
    const wxSize normal = FrameSize() + wxSize(40, 30);
    WxFrame()->SetSize(normal);
    Pump();
    EndApp();
    EXPECT_NE(Profile().find("Maximized=0"), std::string::npos) << Profile();
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(normal, FrameSize());
    ASSERT_FALSE(WxFrame()->IsMaximized());

    // The user maximises the window and quits.
    SetMaximized(true);
    ASSERT_TRUE(WxFrame()->IsMaximized());
    EndApp();
    const std::string strSaved = Profile();
    EXPECT_NE(strSaved.find("Maximized=1"), std::string::npos) << strSaved;
    // The size of the window when not maximised stays the saved one.
    EXPECT_NE(strSaved.find("Width=" + std::to_string(normal.x)), std::string::npos) << strSaved;
    EXPECT_NE(strSaved.find("Height=" + std::to_string(normal.y)), std::string::npos) << strSaved;

    // It opens maximised: the window manager finds the state on the window
    // when it appears, and the normal size is kept for when it is restored.
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(WxFrame()->IsMaximized());
    const std::string strState = XPropertyOf(XWindowOf(WxFrame()), "_NET_WM_STATE");
    EXPECT_NE(strState.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << strState;
    EXPECT_NE(strState.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << strState;
    EXPECT_EQ(normal, FrameSize());

    // Restored and quit: the next start is not maximised.
    SetMaximized(false);
    ASSERT_FALSE(WxFrame()->IsMaximized());
    EndApp();
    EXPECT_NE(Profile().find("Maximized=0"), std::string::npos) << Profile();
    ASSERT_TRUE(StartApp());
    EXPECT_FALSE(WxFrame()->IsMaximized());
    EXPECT_EQ(XPropertyOf(XWindowOf(WxFrame()), "_NET_WM_STATE").find("MAXIMIZED"),
              std::string::npos);
    EXPECT_EQ(normal, FrameSize());
}

} // namespace
