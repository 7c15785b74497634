/*
 * Implements the test forms' message maps. Each handler only counts a call, keeps a point or a
 * mark, or records a notification with the name of the handler that took it, so tests can see
 * which map entry a message reached. The derived form's map adds one button entry on top of the
 * base's, and its virtual overrides replace base handlers that the base map still names.
 * DoDataExchange binds the tree and list controls and moves the three edit texts.
 */
#include "TestFormView.h"

IMPLEMENT_DYNCREATE(CTestFormView, CFormView)

BEGIN_MESSAGE_MAP(CTestFormView, CFormView)
ON_BN_CLICKED(IDC_TEST_CHANGE, &CTestFormView::OnDbChange)
ON_BN_CLICKED(IDC_TEST_NEW, &CTestFormView::OnDbNew)
ON_WM_RBUTTONDOWN()
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_NOTIFY(TVN_SELCHANGED, IDC_TEST_TREE, &CTestFormView::OnSelchangedTableTree)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_TEST_LIST, &CTestFormView::OnItemchangedFieldList)
ON_NOTIFY(NM_RCLICK, IDC_TEST_LIST, &CTestFormView::OnRclickFieldList)
ON_NOTIFY(GVN_SELCHANGED, IDC_TEST_GRID, &CTestFormView::OnGridSelChanged)
ON_NOTIFY(GVN_BEGINLABELEDIT, IDC_TEST_GRID, &CTestFormView::OnGridBeginLabelEdit)
ON_COMMAND_RANGE(ID_TEST_RADIO_A, ID_TEST_RADIO_B, &CTestFormView::OnRadio)
ON_UPDATE_COMMAND_UI(ID_TEST_RADIO_A, &CTestFormView::OnUpdateRadio)
ON_UPDATE_COMMAND_UI(ID_TEST_RADIO_B, &CTestFormView::OnUpdateRadio)
ON_COMMAND(ID_TEST_CHECK, &CTestFormView::OnCheck)
ON_UPDATE_COMMAND_UI(ID_TEST_CHECK, &CTestFormView::OnUpdateCheck)
ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED, &CTestFormView::OnUpdateDisabled)
END_MESSAGE_MAP()

CTestFormView::CTestFormView() : CFormView(IDD_TEST_FORM) {}
CTestFormView::~CTestFormView() = default;

void CTestFormView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEST_LIST, m_FieldList);
    DDX_Control(pDX, IDC_TEST_TREE, m_TableTree);
    DDX_Text(pDX, IDC_TEST_NAME, m_strDbName);
    DDX_Text(pDX, IDC_TEST_ITEM, m_strItem0);
    DDX_Text(pDX, IDC_TEST_PASSWORD, m_strPassword);
}

void CTestFormView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout();
    ResizeParentToFit();
    ++m_nInitialUpdates;
}

void CTestFormView::OnDbChange() {
    ++m_nDbChange;
}
void CTestFormView::OnDbNew() {
    ++m_nDbNew;
}

void CTestFormView::OnRButtonDown(UINT, CPoint point) {
    ++m_nRButton;
    m_ptRButton = point;
}

// Fills the item fields only where the sender's record has them: hNewItem for TVN_SELCHANGED, and
// iItem and the states for anything from IDC_TEST_LIST whatever its code, so such a sender must
// pass a full NMLISTVIEW. Other fields stay null, -1 or 0.
void CTestFormView::Record(NMHDR* pNMHDR, const char* pszHandler) {
    NotifyRecord r{pNMHDR->idFrom, pNMHDR->code, nullptr, -1, 0, 0, pszHandler};
    if (pNMHDR->code == TVN_SELCHANGED)
        r.hNewItem = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
    if (pNMHDR->idFrom == IDC_TEST_LIST) {
        auto* pList = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
        r.iItem = pList->iItem;
        r.uNewState = pList->uNewState;
        r.uOldState = pList->uOldState;
    }
    m_notifies.push_back(r);
}

void CTestFormView::OnSelchangedTableTree(NMHDR* pNMHDR, LRESULT* pResult) {
    Record(pNMHDR, "tree");
    *pResult = 0;
}

void CTestFormView::OnItemchangedFieldList(NMHDR* pNMHDR, LRESULT* pResult) {
    Record(pNMHDR, "list");
    *pResult = 0;
}

void CTestFormView::OnRclickFieldList(NMHDR* pNMHDR, LRESULT* pResult) {
    Record(pNMHDR, "rclick");
    *pResult = 0;
}

void CTestFormView::OnGridSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    Record(pNMHDR, "gridsel");
    *pResult = 0;
}

void CTestFormView::OnGridBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    // This result of -1 is what SendNotify hands back to the sender.
    Record(pNMHDR, "gridedit");
    *pResult = -1;
}

// nID is the id of whichever command in the ID_TEST_RADIO_A to ID_TEST_RADIO_B range was chosen.
void CTestFormView::OnRadio(UINT nID) {
    m_nRadio = nID;
}

void CTestFormView::OnUpdateRadio(CCmdUI* pCmdUI) {
    // Only the item matching the last choice shows the radio mark; after OnRadio(ID_TEST_RADIO_B),
    // A is cleared and B is set.
    pCmdUI->SetRadio(pCmdUI->m_nID == m_nRadio);
}

void CTestFormView::OnCheck() {
    m_bChecked = !m_bChecked;
}

void CTestFormView::OnUpdateCheck(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bChecked ? 1 : 0);
}

void CTestFormView::OnUpdateDisabled(CCmdUI* pCmdUI) {
    // Disabled on every update, whatever the form's state.
    pCmdUI->Enable(FALSE);
}

IMPLEMENT_DYNCREATE(CDerivedTestFormView, CTestFormView)

BEGIN_MESSAGE_MAP(CDerivedTestFormView, CTestFormView)
ON_BN_CLICKED(IDC_TEST_NEW, &CDerivedTestFormView::OnDerivedDbNew)
END_MESSAGE_MAP()

CDerivedTestFormView::CDerivedTestFormView() = default;

// Reached through the base map's IDC_TEST_CHANGE entry, since OnDbChange is virtual.
void CDerivedTestFormView::OnDbChange() {
    ++m_nDerivedDbChange;
}

void CDerivedTestFormView::OnSelchangedTableTree(NMHDR* pNMHDR, LRESULT* pResult) {
    Record(pNMHDR, "derived tree");
    *pResult = 0;
}

void CDerivedTestFormView::OnDerivedDbNew() {
    ++m_nDerivedDbNew;
}
