// A list view control on wxListCtrl (report style after
// ModifyStyle(0, LVS_REPORT)). Item state changes (selected, deselected,
// focused), by the user or by SetItemState, reach the owner's message map as
// LVN_ITEMCHANGED with an NMLISTVIEW; a right click as NM_RCLICK.
#pragma once

#include "platform/mfc/CHeaderCtrl.h"
#include "platform/mfc/CWnd.h"

class wxListCtrl;

class CListCtrl : public CWnd {
public:
    CListCtrl();
    ~CListCtrl() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnCount() const;
    int GetColumnWidth(int nCol) const;
    CHeaderCtrl* GetHeaderCtrl();
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemCount() const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetNextItem(int nItem, int nFlags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    UINT GetSelectedCount() const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);

    wxListCtrl* GetWxList() const;

protected:
    void OnAttached() override;

private:
    CHeaderCtrl m_header;
};
