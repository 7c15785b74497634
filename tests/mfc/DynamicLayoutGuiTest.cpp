// The layer's dynamic layout on the test form: a form without
// one keeps its controls, a control follows its own settings, static texts
// follow the control they label and group boxes keep framing theirs.
#include "LayerAppFixture.h"
#include "TestResources.h"
#include "platform/mfc/WxText.h"

#include <wx/window.h>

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

    // Gives the view the form's size plus (dx, dy) and waits until it has
    // kept it.
    void ResizeBy(int dx, int dy) { ResizeViewTo(m_form + wxSize(dx, dy)); }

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
    // Moves right by all the extra width, and its label with it.
    EXPECT_TRUE(
        pLayout->AddItem(IDC_TEST_PASSWORD, Layout::MoveHorizontal(100), Layout::SizeNone()));
    // Grows by a quarter of the extra width and a third of the height.
    EXPECT_TRUE(pLayout->AddItem(IDC_TEST_TREE, Layout::MoveNone(),
                                 Layout::SizeHorizontalAndVertical(25, 33)));
    // Moves down by half the extra height and grows by the other half.
    EXPECT_TRUE(
        pLayout->AddItem(IDC_TEST_GRID, Layout::MoveVertical(50), Layout::SizeVertical(50)));
    // No such control.
    EXPECT_FALSE(pLayout->AddItem(4242, Layout::MoveVertical(50), Layout::SizeNone()));

    ASSERT_NO_FATAL_FAILURE(ResizeBy(200, 121));
    EXPECT_EQ(Moved(Start(Ctrl(IDC_TEST_PASSWORD)), 200, 0, 0, 0),
              Ctrl(IDC_TEST_PASSWORD)->GetRect());
    wxWindow* pLabel = Static("ﾊﾟｽﾜｰﾄﾞ");
    ASSERT_NE(nullptr, pLabel);
    EXPECT_EQ(Moved(Start(pLabel), 200, 0, 0, 0), pLabel->GetRect());
    EXPECT_EQ(Moved(Start(Ctrl(IDC_TEST_TREE)), 0, 0, 50, 39), Ctrl(IDC_TEST_TREE)->GetRect());
    EXPECT_EQ(Moved(Start(Ctrl(IDC_TEST_GRID)), 0, 60, 0, 61), Ctrl(IDC_TEST_GRID)->GetRect());
    // The group box frames the grid and the password edit: its right edge
    // moves with the edit, its bottom edge with the grid's.
    wxWindow* pGroup = Static("データ");
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(Moved(Start(pGroup), 0, 0, 200, 121), pGroup->GetRect());
    // Controls without settings stay.
    for (int nID : {IDC_TEST_NAME, IDC_TEST_ITEM, IDC_TEST_CHANGE, IDC_TEST_LIST})
        EXPECT_EQ(Start(Ctrl(nID)), Ctrl(nID)->GetRect()) << nID;

    ASSERT_NO_FATAL_FAILURE(ResizeBy(0, 0));
    for (const auto& [pWnd, rect] : m_start)
        EXPECT_EQ(rect, pWnd->GetRect());
}

} // namespace
