// Message maps, notifications and data exchange on the test forms.
#include "LayerAppFixture.h"
#include "platform/mfc/WxText.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

// Clicks a button of the form as the user would: the button's own event.
void ClickButton(CWnd* pForm, int nID) {
    // Sends wxEVT_BUTTON to the wx button itself, so the click travels the layer's route into the
    // message map instead of calling a handler directly. ASSERT_NE returns only from this helper,
    // so the caller goes on after a failure.
    auto* pButton = dynamic_cast<wxButton*>(pForm->GetDlgItemWx(nID));
    ASSERT_NE(nullptr, pButton);
    wxCommandEvent event(wxEVT_BUTTON, pButton->GetId());
    event.SetEventObject(pButton);
    pButton->HandleWindowEvent(event);
}

// The bool parameter picks the view: false runs every test with CTestFormView, true with
// CDerivedTestFormView.
class MessageMapTest : public LayerAppFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        LayerAppFixture::SetUp();
        // Must be set before StartApp, since InitInstance reads m_pViewClass when it builds the
        // document template.
        theTestApp.m_pViewClass =
            GetParam() ? RUNTIME_CLASS(CDerivedTestFormView) : RUNTIME_CLASS(CTestFormView);
        ASSERT_TRUE(StartApp());
        ASSERT_NE(nullptr, View());
    }
    bool Derived() const { return GetParam(); }
};

// The base map sends IDC_TEST_CHANGE to the virtual OnDbChange, so in the derived form the
// override runs: the base count stays 0 and the derived count becomes 1.
TEST_P(MessageMapTest, ButtonClickReachesTheMostDerivedHandler) {
    ClickButton(View(), IDC_TEST_CHANGE);
    auto* pDerived = dynamic_cast<CDerivedTestFormView*>(View());
    EXPECT_EQ(Derived(), pDerived != nullptr);
    EXPECT_EQ(Derived() ? 0 : 1, View()->m_nDbChange);
    if (pDerived) {
        EXPECT_EQ(1, pDerived->m_nDerivedDbChange);
    }
}

// The derived map lists IDC_TEST_NEW itself and is searched first, so OnDbNew, which is not
// virtual, stays at 0 in the derived form.
TEST_P(MessageMapTest, DerivedMapEntryComesBeforeTheBaseEntry) {
    ClickButton(View(), IDC_TEST_NEW);
    auto* pDerived = dynamic_cast<CDerivedTestFormView*>(View());
    EXPECT_EQ(Derived() ? 0 : 1, View()->m_nDbNew);
    if (pDerived) {
        EXPECT_EQ(1, pDerived->m_nDerivedDbNew);
    }
    // A button without an entry does nothing.
    ClickButton(View(), IDC_TEST_UNMAPPED);
    // IDC_TEST_UNMAPPED has no entry in either map, so the counts stay as they were after the
    // first click.
    EXPECT_EQ(Derived() ? 0 : 1, View()->m_nDbNew);
}

TEST_P(MessageMapTest, TreeSelectionReachesTheMapAsSelChanged) {
    CTreeCtrl& tree = View()->m_TableTree;
    ASSERT_NE(nullptr, tree.GetWx());
    HTREEITEM hRoot = tree.InsertItem("ルート");
    HTREEITEM hChild = tree.InsertItem("テーブル1", hRoot);
    tree.SetItemData(hChild, 7);
    tree.Expand(hRoot, TVE_EXPAND);
    EXPECT_EQ(2u, tree.GetCount());
    EXPECT_EQ(hRoot, tree.GetRootItem());
    EXPECT_EQ(hChild, tree.GetChildItem(hRoot));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(hChild));
    EXPECT_STREQ("テーブル1", tree.GetItemText(hChild).GetString());
    EXPECT_EQ(7u, tree.GetItemData(hChild));
    EXPECT_TRUE(tree.ItemHasChildren(hRoot));

    // Cleared after the tree is built so that only the selection's notification is counted.
    View()->m_notifies.clear();
    tree.SelectItem(hChild);
    EXPECT_EQ(hChild, tree.GetSelectedItem());
    ASSERT_EQ(1u, View()->m_notifies.size());
    const NotifyRecord& r = View()->m_notifies[0];
    EXPECT_EQ(static_cast<UINT_PTR>(IDC_TEST_TREE), r.idFrom);
    EXPECT_EQ(TVN_SELCHANGED, r.code);
    EXPECT_EQ(hChild, r.hNewItem);
    // The handler name shows which OnSelchangedTableTree ran: the base one or the derived
    // override.
    EXPECT_STREQ(Derived() ? "derived tree" : "tree", r.handler);

    tree.DeleteAllItems();
    EXPECT_EQ(0u, tree.GetCount());
    EXPECT_EQ(nullptr, tree.GetRootItem());
}

TEST_P(MessageMapTest, ListItemChangesAndRightClicksReachTheMap) {
    CListCtrl& list = View()->m_FieldList;
    list.ModifyStyle(0, LVS_REPORT);
    list.InsertColumn(0, "No", LVCFMT_CENTER, 30);
    list.InsertColumn(1, "Fileds", LVCFMT_LEFT, 70);
    EXPECT_EQ(0, list.InsertItem(0, "0"));
    EXPECT_EQ(1, list.InsertItem(1, "1"));
    EXPECT_TRUE(list.SetItemText(1, 1, "名前"));
    EXPECT_STREQ("名前", list.GetItemText(1, 1).GetString());
    // A row that does not exist reads as empty text.
    EXPECT_STREQ("", list.GetItemText(5, 1).GetString());

    View()->m_notifies.clear();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(1u, list.GetSelectedCount());
    EXPECT_EQ(1, list.GetNextItem(-1, LVNI_SELECTED));
    POSITION pos = list.GetFirstSelectedItemPosition();
    EXPECT_EQ(1, list.GetNextSelectedItem(pos));
    // GetNextSelectedItem sets pos to null after the last selected item.
    EXPECT_EQ(nullptr, pos);

    // Setting selection and focus may send more than one item change, so the loop fixes no count:
    // each record must be a list item change, and one must select item 1.
    bool bSelected = false;
    for (const NotifyRecord& r : View()->m_notifies) {
        EXPECT_EQ(static_cast<UINT_PTR>(IDC_TEST_LIST), r.idFrom);
        EXPECT_EQ(LVN_ITEMCHANGED, r.code);
        EXPECT_STREQ("list", r.handler);
        if (r.iItem == 1 && (r.uNewState & LVIS_SELECTED))
            bSelected = true;
    }
    EXPECT_TRUE(bSelected);

    View()->m_notifies.clear();
    // A wx right-click on the list must arrive as an NM_RCLICK notification from IDC_TEST_LIST.
    wxListEvent event(wxEVT_LIST_ITEM_RIGHT_CLICK, IDC_TEST_LIST);
    event.SetEventObject(list.GetWx());
    event.m_itemIndex = 0;
    list.GetWx()->HandleWindowEvent(event);
    ASSERT_EQ(1u, View()->m_notifies.size());
    EXPECT_EQ(NM_RCLICK, View()->m_notifies[0].code);
    EXPECT_STREQ("rclick", View()->m_notifies[0].handler);
}

TEST_P(MessageMapTest, NotificationsMatchByIdAndCode) {
    // Grid selection changed and list item changed share code -101.
    struct Case {
        UINT_PTR idFrom;
        int code;
        const char* handler; // nullptr: no entry
        LRESULT result;
    };
    // Routing needs both id and code. The tree id with the list's code, and GVN_ENDLABELEDIT,
    // which has no map entry, reach nothing. Only the grid's begin-edit handler sets a result of
    // -1.
    const Case cases[] = {
        {IDC_TEST_GRID, GVN_SELCHANGED, "gridsel", 0},
        {IDC_TEST_LIST, LVN_ITEMCHANGED, "list", 0},
        {IDC_TEST_GRID, GVN_BEGINLABELEDIT, "gridedit", -1},
        {IDC_TEST_GRID, GVN_ENDLABELEDIT, nullptr, 0},
        {IDC_TEST_TREE, LVN_ITEMCHANGED, nullptr, 0},
    };
    for (const Case& c : cases) {
        View()->m_notifies.clear();
        // The record of a list notification (the largest that the
        // handlers read).
        NMLISTVIEW nm{};
        nm.hdr = NMHDR{nullptr, c.idFrom, c.code};
        nm.iItem = -1;
        // SendNotify returns the result the handler stored, and 0 when no entry matched.
        EXPECT_EQ(c.result, View()->SendNotify(&nm.hdr));
        if (c.handler) {
            ASSERT_EQ(1u, View()->m_notifies.size());
            EXPECT_STREQ(c.handler, View()->m_notifies[0].handler);
        } else {
            EXPECT_TRUE(View()->m_notifies.empty());
        }
    }
}

TEST_P(MessageMapTest, RightButtonOnTheFormReachesOnRButtonDown) {
    // ON_WM_RBUTTONDOWN must hand the event's coordinates, here 17 and 23, to OnRButtonDown as its
    // CPoint.
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    event.SetEventObject(View()->GetWx());
    event.m_x = 17;
    event.m_y = 23;
    View()->GetWx()->HandleWindowEvent(event);
    EXPECT_EQ(1, View()->m_nRButton);
    EXPECT_EQ(17, View()->m_ptRButton.x);
    EXPECT_EQ(23, View()->m_ptRButton.y);
}

// testing::Bool runs each MessageMapTest twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(BaseAndDerived, MessageMapTest, testing::Bool());

// Leaves m_pViewClass null, so InitInstance uses CTestFormView.
class DataExchangeTest : public LayerAppFixture {
protected:
    void SetUp() override {
        LayerAppFixture::SetUp();
        ASSERT_TRUE(StartApp());
        ASSERT_NE(nullptr, View());
    }
    // Returns null when the id has no control or the control is not a wxTextCtrl.
    wxTextCtrl* Edit(int nID) { return dynamic_cast<wxTextCtrl*>(View()->GetDlgItemWx(nID)); }
};

TEST_F(DataExchangeTest, MembersToControlsAndBack) {
    struct Case {
        int nID;
        // A pointer to member lets one loop check each of the three DDX_Text bindings.
        CString CTestFormView::*pMember;
        const char* pszUtf8;
    };
    const Case cases[] = {
        {IDC_TEST_NAME, &CTestFormView::m_strDbName, u8"/tmp/データ/sample.db"},
        {IDC_TEST_ITEM, &CTestFormView::m_strItem0, u8"ﾌｨｰﾙﾄﾞ名"},
        {IDC_TEST_PASSWORD, &CTestFormView::m_strPassword, u8"pass表ソ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszUtf8);
        const CString strText(c.pszUtf8);
        View()->*c.pMember = strText;
        // UpdateData(FALSE) copies the members into the controls, and UpdateData(TRUE) reads them
        // back, so an edited value with "2" appended must reach the member.
        View()->UpdateData(FALSE);
        ASSERT_NE(nullptr, Edit(c.nID));
        EXPECT_EQ(wxString::FromUTF8(c.pszUtf8), Edit(c.nID)->GetValue());

        Edit(c.nID)->ChangeValue(wxString::FromUTF8(c.pszUtf8) + "2");
        View()->UpdateData(TRUE);
        EXPECT_STREQ((strText + "2").GetString(), (View()->*c.pMember).GetString());
    }
}

// DDX_Control must bind once: a second exchange keeps the same wx window, and GetDlgItem returns
// the member control object itself.
TEST_F(DataExchangeTest, ControlsAreBoundOnceAndTextConversionIsTheOnePlace) {
    wxWindow* pTree = View()->m_TableTree.GetWx();
    ASSERT_NE(nullptr, pTree);
    EXPECT_EQ(View()->GetDlgItemWx(IDC_TEST_TREE), pTree);
    EXPECT_EQ(&View()->m_TableTree, View()->GetDlgItem(IDC_TEST_TREE));
    View()->UpdateData(TRUE);
    EXPECT_EQ(pTree, View()->m_TableTree.GetWx());

    // ToWx and FromWx must convert the same multibyte text in both directions.
    EXPECT_EQ(wxString::FromUTF8(u8"ﾃｰﾌﾞﾙ"), ToWx(CString("ﾃｰﾌﾞﾙ")));
    EXPECT_STREQ("ﾃｰﾌﾞﾙ", FromWx(wxString::FromUTF8(u8"ﾃｰﾌﾞﾙ")).GetString());
}

} // namespace
