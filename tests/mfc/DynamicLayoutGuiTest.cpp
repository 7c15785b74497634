// The layer's dynamic layout on a test form of dialog 101: a form without
// one keeps its controls, a control follows its own settings, static texts
// follow the control they label and group boxes keep framing theirs.
#include "LayerAppFixture.h"
#include "platform/mfc/WxText.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include <map>

namespace {

using Layout = CMFCDynamicLayout;

class DynamicLayoutTest : public LayerAppFixture {
protected:
    void SetUp() override {
        LayerAppFixture::SetUp();
        ASSERT_TRUE(StartApp());
        ASSERT_NE(nullptr, View());
        const CSize form = View()->GetTemplateSizePixels();
        m_form = wxSize(form.cx, form.cy);
        for (wxWindow* pChild : View()->GetWx()->GetChildren())
            m_start[pChild] = pChild->GetRect();
    }

    // Gives the view the form's size plus (dx, dy) and waits until it has it.
    void ResizeBy(int dx, int dy) {
        const wxSize wanted = m_form + wxSize(dx, dy);
        Frame()->GetWxFrame()->SetClientSize(wanted);
        for (int i = 0; i < 200 && View()->GetWx()->GetSize() != wanted; ++i) {
            wxMilliSleep(10);
            Pump();
        }
        Pump();
        ASSERT_EQ(wanted, View()->GetWx()->GetSize());
    }

    wxWindow* Ctrl(int nID) const { return View()->GetDlgItemWx(nID); }
    wxWindow* Static(const char* pszText) const {
        for (wxWindow* pChild : View()->GetWx()->GetChildren()) {
            if (pChild->GetId() < 0 && pChild->GetLabel() == ToWx(pszText))
                return pChild;
        }
        return nullptr;
    }
    wxRect Start(wxWindow* pWnd) const { return m_start.at(pWnd); }
    static wxRect Moved(wxRect r, int dx, int dy, int dw, int dh) {
        return wxRect(r.x + dx, r.y + dy, r.width + dw, r.height + dh);
    }

    wxSize m_form;
    std::map<wxWindow*, wxRect> m_start;
};

TEST_F(DynamicLayoutTest, WithoutLayoutTheControlsStayWhereTheTemplatePutsThem) {
    ASSERT_NO_FATAL_FAILURE(ResizeBy(200, 120));
    for (const auto& [pWnd, rect] : m_start)
        EXPECT_EQ(rect, pWnd->GetRect());
}

TEST_F(DynamicLayoutTest, ControlsLabelsAndGroupBoxesFollowTheSettings) {
    View()->EnableDynamicLayout();
    Layout* pLayout = View()->GetDynamicLayout();
    ASSERT_NE(nullptr, pLayout);
    // Moves right by all the extra width: the password edit and its label.
    EXPECT_TRUE(pLayout->AddItem(1031, Layout::MoveHorizontal(100), Layout::SizeNone()));
    // Grows by a quarter of the extra width and a third of the height.
    EXPECT_TRUE(
        pLayout->AddItem(1000, Layout::MoveNone(), Layout::SizeHorizontalAndVertical(25, 33)));
    // No such control.
    EXPECT_FALSE(pLayout->AddItem(4242, Layout::MoveVertical(50), Layout::SizeNone()));

    ASSERT_NO_FATAL_FAILURE(ResizeBy(200, 120));
    EXPECT_EQ(Moved(Start(Ctrl(1031)), 200, 0, 0, 0), Ctrl(1031)->GetRect());
    wxWindow* pPass = Static("Pass");
    ASSERT_NE(nullptr, pPass);
    EXPECT_EQ(Moved(Start(pPass), 200, 0, 0, 0), pPass->GetRect());
    EXPECT_EQ(Moved(Start(Ctrl(1000)), 0, 0, 50, 39), Ctrl(1000)->GetRect());
    // The tree's group box grows with it; the data group box frames the
    // password edit, so its right edge moves with it.
    wxWindow* pDbGroup = Static("データベース構成");
    wxWindow* pDataGroup = Static("データ");
    ASSERT_NE(nullptr, pDbGroup);
    ASSERT_NE(nullptr, pDataGroup);
    EXPECT_EQ(Moved(Start(pDbGroup), 0, 0, 50, 39), pDbGroup->GetRect());
    EXPECT_EQ(Moved(Start(pDataGroup), 0, 0, 200, 0), pDataGroup->GetRect());
    // Controls without settings stay.
    for (int nID : {1030, 1014, 1016, 1001})
        EXPECT_EQ(Start(Ctrl(nID)), Ctrl(nID)->GetRect()) << nID;

    ASSERT_NO_FATAL_FAILURE(ResizeBy(0, 0));
    for (const auto& [pWnd, rect] : m_start)
        EXPECT_EQ(rect, pWnd->GetRect());
}

} // namespace
