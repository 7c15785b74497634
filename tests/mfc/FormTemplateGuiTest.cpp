// A form built from a registered dialog template: every control by id with
// its kind, text, styles, place in dialog units and tab order.
#include "LayerAppFixture.h"
#include "platform/mfc/CAppRegistry.h"
#include "platform/mfc/CDialogUnits.h"
#include "platform/mfc/WxText.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

// Whether the control is what the template's item asks for.
bool HasKindOf(wxWindow* p, const DlgItemTemplate& item) {
    // Custom items match by window name against the template's class name; edits must also agree
    // on ES_READONLY and ES_PASSWORD, so a plain wxTextCtrl built for a password item fails.
    auto* pText = dynamic_cast<wxTextCtrl*>(p);
    switch (item.kind) {
    case DlgItemKind::Custom:
        return p->GetName() == item.pszClass;
    case DlgItemKind::TreeView:
        return dynamic_cast<wxTreeCtrl*>(p) != nullptr;
    case DlgItemKind::ListView:
        return dynamic_cast<wxListCtrl*>(p) != nullptr;
    case DlgItemKind::Edit:
        return pText && pText->IsEditable() == !(item.style & ES_READONLY) &&
               pText->HasFlag(wxTE_PASSWORD) == ((item.style & ES_PASSWORD) != 0);
    case DlgItemKind::PushButton:
        return dynamic_cast<wxButton*>(p) != nullptr;
    case DlgItemKind::StaticText:
        return dynamic_cast<wxStaticText*>(p) != nullptr;
    case DlgItemKind::GroupBox:
        return dynamic_cast<wxStaticBox*>(p) != nullptr;
    }
    // Reached only for a kind that no case of the switch handles.
    return false;
}

// Text controls report their contents through GetValue and other controls through their label, so
// both can be compared with the template's text.
wxString TextOf(wxWindow* p) {
    if (auto* pText = dynamic_cast<wxTextCtrl*>(p))
        return pText->GetValue();
    return p->GetLabel();
}

// SetUp starts the application, finds IDD_TEST_FORM and measures the font; PxX and PxY depend on
// those metrics, so they are valid only after SetUp.
class FormTemplateTest : public LayerAppFixture {
protected:
    void SetUp() override {
        LayerAppFixture::SetUp();
        ASSERT_TRUE(StartApp());
        ASSERT_NE(nullptr, View());
        m_pTemplate = CAppRegistry::Get().FindDialog(IDD_TEST_FORM);
        ASSERT_NE(nullptr, m_pTemplate);
        // The metrics of the template font, measured here.
        const wxFont font(wxFontInfo(9).FaceName("IPAPGothic"));
        int cx = 0, cy = 0;
        View()->GetWx()->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &cx,
                                       &cy, nullptr, nullptr, &font);
        // The average width is the 52-letter extent divided by 26 and halved with rounding: an
        // extent of 312 gives (12 + 1) / 2 = 6.
        m_nAvgWidth = (cx / 26 + 1) / 2;
        m_nHeight = cy;
    }
    // A dialog unit is a quarter of the average width across and an eighth of the height down,
    // truncated: at width 6, 10 units give 60 / 4 = 15 pixels.
    int PxX(int du) const { return du * m_nAvgWidth / 4; }
    int PxY(int du) const { return du * m_nHeight / 8; }

    const DlgTemplate* m_pTemplate = nullptr;
    int m_nAvgWidth = 0;
    int m_nHeight = 0;
};

// Children are paired with template items by position, so the order of the window's child list
// must equal the template's item order.
TEST_F(FormTemplateTest, EveryItemBecomesAControlWithItsIdKindTextAndPlaceInTabOrder) {
    const wxWindowList& children = View()->GetWx()->GetChildren();
    ASSERT_EQ(static_cast<size_t>(m_pTemplate->nItems), children.size());
    int i = 0;
    for (wxWindow* pChild : children) {
        const DlgItemTemplate& item = m_pTemplate->pItems[i++];
        SCOPED_TRACE(testing::Message() << "control " << i << " id " << item.nID);
        // Items with a negative id must get a negative wx id and are not looked up through
        // GetDlgItem.
        if (item.nID >= 0) {
            EXPECT_EQ(item.nID, pChild->GetId());
            EXPECT_EQ(pChild, View()->GetDlgItemWx(item.nID));
            CWnd* pWrapper = View()->GetDlgItem(item.nID);
            ASSERT_NE(nullptr, pWrapper);
            EXPECT_EQ(static_cast<UINT>(item.nID), pWrapper->GetDlgCtrlID());
            EXPECT_STREQ(item.pszText, pWrapper->GetWindowText().GetString());
        } else {
            EXPECT_LT(pChild->GetId(), 0);
        }
        EXPECT_TRUE(HasKindOf(pChild, item));
        EXPECT_EQ(ToWx(item.pszText), TextOf(pChild));
        EXPECT_TRUE(pChild->IsShown());
        const wxRect r = pChild->GetRect();
        EXPECT_EQ(PxX(item.x), r.x);
        EXPECT_EQ(PxY(item.y), r.y);
        // Size is the difference of the converted edges, not PxX(cx): at average width 6, an item
        // at x 1 with cx 1 must be PxX(2) - PxX(1) = 3 - 1 = 2 pixels wide, where PxX(1) would
        // give 1.
        EXPECT_EQ(PxX(item.x + item.cx) - PxX(item.x), r.width);
        EXPECT_EQ(PxY(item.y + item.cy) - PxY(item.y), r.height);
    }
}

// The view uses the mapped face at 9 points, each template face name maps to its IPA counterpart,
// and the view's size is the template size converted with the same metrics.
TEST_F(FormTemplateTest, TemplateFontMapsToTheJapaneseGothics) {
    EXPECT_EQ("IPAPGothic", View()->GetWx()->GetFont().GetFaceName());
    EXPECT_EQ(9, View()->GetWx()->GetFont().GetPointSize());
    EXPECT_EQ("IPAPGothic", CDialogUnits::MapFaceName("ＭＳ Ｐゴシック"));
    EXPECT_EQ("IPAGothic", CDialogUnits::MapFaceName("ＭＳ ゴシック"));
    const CSize size = View()->GetTemplateSizePixels();
    EXPECT_EQ(PxX(m_pTemplate->cx), size.cx);
    EXPECT_EQ(PxY(m_pTemplate->cy), size.cy);
}

// Style bits added with ModifyStyle after creation must reach the wx control's flags; adding
// TVS_HASLINES must clear wxTR_NO_LINES.
TEST_F(FormTemplateTest, StylesOfTreeAndListChangeAtRunTime) {
    CTestFormView* pView = View();
    ASSERT_NE(nullptr, pView->m_TableTree.GetWx());
    ASSERT_NE(nullptr, pView->m_FieldList.GetWx());
    EXPECT_TRUE(pView->m_TableTree.GetStyle() & WS_BORDER);
    EXPECT_FALSE(pView->m_TableTree.GetStyle() & TVS_HASLINES);
    pView->m_TableTree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    EXPECT_TRUE(pView->m_TableTree.GetStyle() & TVS_HASLINES);
    EXPECT_TRUE(pView->m_TableTree.GetWx()->HasFlag(wxTR_HAS_BUTTONS));
    EXPECT_TRUE(pView->m_TableTree.GetWx()->HasFlag(wxTR_LINES_AT_ROOT));
    EXPECT_FALSE(pView->m_TableTree.GetWx()->HasFlag(wxTR_NO_LINES));

    // InsertColumn fails with -1 until the list is switched to report view; after that each call
    // returns its column index.
    EXPECT_EQ(-1, pView->m_FieldList.InsertColumn(0, "No"));
    pView->m_FieldList.ModifyStyle(0, LVS_REPORT);
    EXPECT_TRUE(pView->m_FieldList.GetWxList()->InReportView());
    EXPECT_EQ(0, pView->m_FieldList.InsertColumn(0, "No", LVCFMT_CENTER, 30));
    EXPECT_EQ(1, pView->m_FieldList.InsertColumn(1, "Fileds", LVCFMT_LEFT, 70));
    EXPECT_EQ(2, pView->m_FieldList.GetHeaderCtrl()->GetItemCount());
    EXPECT_EQ(70, pView->m_FieldList.GetColumnWidth(1));
}

} // namespace
