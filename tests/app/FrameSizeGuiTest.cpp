// The main window's size from one run to the next: kept in the profile and
// used at start-up where it is larger than the window fitted to the form.
#include "AppTestFixture.h"
#include "res/resource.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <fstream>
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

} // namespace
