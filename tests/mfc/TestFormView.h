// A form of the test template for the layer's tests: binds a few members, counts
// what reaches its message map, and a derived form that replaces handlers.
#pragma once

#include "TestResources.h"
#include "platform/mfc/Mfc.h"

#include <vector>

// Every notification that reached a test form: id, code, and the item
// fields of tree and list notifications.
struct NotifyRecord {
    UINT_PTR idFrom;
    int code;
    HTREEITEM hNewItem;
    int iItem;
    UINT uNewState;
    UINT uOldState;
    const char* handler;
};

class CTestFormView : public CFormView {
protected:
    CTestFormView();
    DECLARE_DYNCREATE(CTestFormView)

public:
    ~CTestFormView() override;

    CString m_strDbName;
    CString m_strItem0;
    CString m_strPassword;
    CTreeCtrl m_TableTree;
    CListCtrl m_FieldList;

    int m_nInitialUpdates = 0;
    int m_nDbChange = 0;
    int m_nDbNew = 0;
    int m_nPrint = 0;
    int m_nRButton = 0;
    CPoint m_ptRButton;
    // The marks menu: the radio item chosen last, the check item's state.
    UINT m_nRadio = ID_TEST_RADIO_A;
    BOOL m_bChecked = FALSE;
    std::vector<NotifyRecord> m_notifies;

    void OnInitialUpdate() override;
    virtual void OnDbChange();
    void OnDbNew();
    void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnSelchangedTableTree(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnItemchangedFieldList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRclickFieldList(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnGridSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRadio(UINT nID);
    void OnUpdateRadio(CCmdUI* pCmdUI);
    void OnCheck();
    void OnUpdateCheck(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Record(NMHDR* pNMHDR, const char* pszHandler);

    DECLARE_MESSAGE_MAP()
};

// Replaces OnDbChange and the tree handler by overriding them; its own map
// adds the handler of the "new" button on top of the base's.
class CDerivedTestFormView : public CTestFormView {
protected:
    CDerivedTestFormView();
    DECLARE_DYNCREATE(CDerivedTestFormView)

public:
    int m_nDerivedDbChange = 0;
    int m_nDerivedDbNew = 0;
    void OnDbChange() override;
    void OnSelchangedTableTree(NMHDR* pNMHDR, LRESULT* pResult) override;
    void OnDerivedDbNew();

    DECLARE_MESSAGE_MAP()
};
