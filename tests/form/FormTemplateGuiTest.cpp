// The program's main form as it starts: every control by id with its kind,
// text, styles, place in dialog units and tab order.
#include "DialogUnitsProbe.h"
#include "form/tabforgeview.h"
#include "platform/mfc/WxText.h"
#include "support/gui/AppTestFixture.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cstring>
#include <iterator>
#include <memory>

namespace {

// Expected kinds of child window; edits are split three ways by editability and the wxTE_PASSWORD
// flag, so a read-only or password box never passes as a plain edit, and Custom is checked by
// identity with the grid rather than by class.
enum class Kind { Custom, Tree, List, Edit, EditReadOnly, EditPassword, Button, Static, Group };

// One child of the form as the template places it; the rectangle is in dialog units and is turned
// into pixels by the probe, with the form's own font, before it is compared with GetRect.
struct ExpectedControl {
    int nID; // -1: static id
    Kind kind;
    // Compared only for controls that are neither the grid nor a wxTextCtrl, since the edits show
    // the start-up's database rather than template text.
    const char* pszTextUtf8;
    int x, y, cx, cy;
};

// The form's template, in tab order.
const ExpectedControl kForm[] = {
    {999, Kind::Custom, u8"Custom1", 128, 60, 224, 204},
    {1000, Kind::Tree, u8"Tree1", 8, 48, 108, 88},
    {1001, Kind::List, u8"List1", 8, 200, 108, 68},
    {1003, Kind::EditReadOnly, u8"", 8, 188, 20, 12},
    {1006, Kind::Edit, u8"", 32, 188, 36, 12},
    {1007, Kind::Edit, u8"", 72, 188, 40, 12},
    {1008, Kind::Edit, u8"", 260, 12, 48, 12},
    {1009, Kind::EditReadOnly, u8"", 128, 48, 20, 12},
    {1010, Kind::Edit, u8"", 152, 48, 36, 12},
    {1011, Kind::Edit, u8"", 192, 48, 36, 12},
    {1012, Kind::Edit, u8"", 232, 48, 36, 12},
    {1013, Kind::Edit, u8"", 272, 48, 36, 12},
    {1014, Kind::Edit, u8"", 312, 48, 40, 12},
    {1015, Kind::Button, u8"変更", 8, 32, 44, 12},
    {1016, Kind::Edit, u8"", 8, 16, 108, 12},
    {1017, Kind::Edit, u8"", 8, 156, 48, 12},
    {-1, Kind::Static, u8"選択データ値", 220, 16, 40, 12},
    {-1, Kind::Static, u8"フィールド", 8, 172, 32, 8},
    {1018, Kind::Button, u8"追加", 40, 172, 24, 12},
    {1019, Kind::Button, u8"変更", 68, 172, 24, 12},
    {1020, Kind::Button, u8"削除", 96, 172, 20, 12},
    {1021, Kind::Button, u8"新規作成", 72, 32, 44, 12},
    {-1, Kind::Group, u8"データベース構成", 4, 4, 116, 136},
    {-1, Kind::Group, u8"テーブル", 4, 144, 116, 128},
    {1022, Kind::Button, u8"新規作成", 60, 156, 32, 12},
    {-1, Kind::Group, u8"データ", 124, 4, 232, 268},
    {-1, Kind::Static, u8"フィールド名", 132, 16, 36, 12},
    {1023, Kind::EditReadOnly, u8"", 168, 12, 28, 12},
    {-1, Kind::Static, u8"No", 196, 16, 8, 12},
    {1024, Kind::EditReadOnly, u8"", 204, 12, 16, 12},
    {1025, Kind::Button, u8"追加", 128, 32, 24, 12},
    {1026, Kind::Button, u8"変更", 156, 32, 24, 12},
    {1027, Kind::Button, u8"削除", 184, 32, 20, 12},
    {1028, Kind::Button, u8"削除", 96, 156, 20, 12},
    {1029, Kind::Button, u8"ファイル出力", 252, 32, 44, 12},
    {1030, Kind::Button, u8"アクセス変換", 312, 20, 40, 12},
    {1031, Kind::EditPassword, u8"", 320, 32, 32, 12},
    {1033, Kind::Button, u8"ファイル入力", 208, 32, 40, 12},
    {-1, Kind::Static, u8"Pass", 304, 36, 16, 12},
};

// Custom always yields false here, because the caller checks the grid by comparing windows
// instead; EditReadOnly accepts any non-editable text control, password flag or not.
bool HasKind(wxWindow* p, Kind kind) {
    auto* pText = dynamic_cast<wxTextCtrl*>(p);
    switch (kind) {
    case Kind::Custom: // the grid, checked against the form's member
        break;
    case Kind::Tree:
        return dynamic_cast<wxTreeCtrl*>(p) != nullptr;
    case Kind::List:
        return dynamic_cast<wxListCtrl*>(p) != nullptr;
    case Kind::Edit:
        return pText && pText->IsEditable() && !pText->HasFlag(wxTE_PASSWORD);
    case Kind::EditReadOnly:
        return pText && !pText->IsEditable();
    case Kind::EditPassword:
        return pText && pText->IsEditable() && pText->HasFlag(wxTE_PASSWORD);
    case Kind::Button:
        return dynamic_cast<wxButton*>(p) != nullptr;
    case Kind::Static:
        return dynamic_cast<wxStaticText*>(p) != nullptr;
    case Kind::Group:
        return dynamic_cast<wxStaticBox*>(p) != nullptr;
    }
    // Reached only for Custom, the one case that breaks out of the switch.
    return false;
}

class FormTemplateTest : public AppTestFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so m_pProbe is never used while
    // View() is null.
    void SetUp() override {
        AppTestFixture::SetUp();
        ASSERT_NE(nullptr, View());
        // The probe's face and size match what the font test expects of the form, so Rect, PxX and
        // PxY convert exactly as the form lays itself out.
        m_pProbe = std::make_unique<DialogUnitsProbe>(View()->GetWx(), "IPAPGothic", 9);
    }

    std::unique_ptr<DialogUnitsProbe> m_pProbe;
};

// Children are walked in creation order, so kForm must list the controls in the same order as the
// form's tab order; the count is asserted first, so index i never runs past the table.
TEST_F(FormTemplateTest, EveryControlHasItsIdKindTextAndPlaceInTabOrder) {
    wxWindow* pForm = View()->GetWx();
    const wxWindowList& children = pForm->GetChildren();
    ASSERT_EQ(std::size(kForm), children.size());
    size_t i = 0;
    for (wxWindow* pChild : children) {
        const ExpectedControl& e = kForm[i++];
        // i has already been incremented, so the trace shows the control's 1-based position.
        SCOPED_TRACE(testing::Message() << "control " << i << " id " << e.nID);
        if (e.nID >= 0) {
            EXPECT_EQ(e.nID, pChild->GetId());
            // Both the wx lookup and the MFC-style wrapper lookup must resolve to this same child,
            // and the wrapper must report the id as a UINT.
            EXPECT_EQ(pChild, View()->GetDlgItemWx(e.nID));
            CWnd* pWrapper = View()->GetDlgItem(e.nID);
            ASSERT_NE(nullptr, pWrapper);
            EXPECT_EQ(static_cast<UINT>(e.nID), pWrapper->GetDlgCtrlID());
        } else {
            EXPECT_LT(pChild->GetId(), 0);
        }
        // The custom control is the grid; the edit boxes show the start-up's
        // database; every other control keeps its template text.
        if (e.kind == Kind::Custom) {
            EXPECT_EQ(View()->m_Grid.GetWx(), pChild);
        } else {
            EXPECT_TRUE(HasKind(pChild, e.kind));
        }
        // Every wxTextCtrl is skipped here, whether plain, read-only or password, because its text
        // comes from the database shown at start-up.
        if (e.kind != Kind::Custom && !dynamic_cast<wxTextCtrl*>(pChild)) {
            EXPECT_EQ(wxString::FromUTF8(e.pszTextUtf8), ControlText(pChild));
            if (e.nID >= 0) {
                // Through the wrapper the text is compared as raw bytes against the UTF-8 template
                // string.
                EXPECT_STREQ(e.pszTextUtf8, View()->GetDlgItem(e.nID)->GetWindowText().GetString());
            }
        }
        EXPECT_TRUE(pChild->IsShown());
        // Each control must sit exactly where its dialog units say, e.g. the first group box at
        // 4,4 with size 116 x 136 units.
        EXPECT_EQ(m_pProbe->Rect(e.x, e.y, e.cx, e.cy), pChild->GetRect());
    }
}

TEST_F(FormTemplateTest, TemplateFontIsTheJapaneseProportionalGothic) {
    EXPECT_EQ("IPAPGothic", View()->GetWx()->GetFont().GetFaceName());
    EXPECT_EQ(9, View()->GetWx()->GetFont().GetPointSize());
    // The form is the template's size: 357 x 272 dialog units.
    const CSize size = View()->GetTemplateSizePixels();
    // Horizontal and vertical dialog units convert through separate factors, so width and height
    // are checked with PxX and PxY respectively.
    EXPECT_EQ(m_pProbe->PxX(357), size.cx);
    EXPECT_EQ(m_pProbe->PxY(272), size.cy);
}

} // namespace
