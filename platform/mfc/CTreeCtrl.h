// A tree view control on wxTreeCtrl. Items under TVI_ROOT are top-level
// items (the wx tree has a hidden root, so there may be several). Selection
// changes, by the user or by SelectItem, reach the owner's message map as
// TVN_SELCHANGED with an NMTREEVIEW.
#pragma once

#include "platform/mfc/CWnd.h"

class wxTreeCtrl;

class CTreeCtrl : public CWnd {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL IsExpanded(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM hItem);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    UINT GetCount() const;
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    wxTreeCtrl* GetWxTree() const;

protected:
    void OnAttached() override;
};
