/*
 * Wraps a wxListCtrl in the list view interface. Each call first fetches the wx control through
 * GetWxList and does nothing, or returns -1, 0, FALSE or an empty string, when there is none.
 * Indexes are checked before they reach wx. Item states pass through the kStateBits table in both
 * directions. Selection is walked either with GetNextItem or with a POSITION that encodes an item
 * index.
 */
#include "platform/mfc/CListCtrl.h"

#include "platform/mfc/WxText.h"

#include <wx/listctrl.h>

#include <cstdint>

namespace {

// Item state bits of the list view and the wx bits that stand for them.
struct StateBit {
    UINT nLv;
    long nWx;
};
// Only these two bits are translated; any other list view state bit is dropped in either
// direction.
const StateBit kStateBits[] = {
    {LVIS_SELECTED, wxLIST_STATE_SELECTED},
    {LVIS_FOCUSED, wxLIST_STATE_FOCUSED},
};

// Example: LVIS_SELECTED | LVIS_FOCUSED gives wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, and 0
// gives 0.
long WxStateFromLv(UINT n) {
    long state = 0;
    for (const StateBit& bit : kStateBits)
        if (n & bit.nLv)
            state |= bit.nWx;
    return state;
}

UINT LvStateFromWx(long n) {
    UINT state = 0;
    for (const StateBit& bit : kStateBits)
        if (n & bit.nWx)
            state |= bit.nLv;
    return state;
}

// The stored value is the item index plus one, so item 0 still gives a non-null position. Any
// negative index, such as the -1 that marks no further item, gives nullptr, which ends a selection
// walk.
POSITION PositionOf(long nItem) {
    return nItem < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(nItem) + 1);
}

} // namespace

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() : m_header(this) {}
CListCtrl::~CListCtrl() = default;

wxListCtrl* CListCtrl::GetWxList() const {
    return dynamic_cast<wxListCtrl*>(m_pWx);
}

void CListCtrl::OnAttached() {}

// Columns exist only in report view, so other views give -1. The last argument is ignored.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int) {
    wxListCtrl* pList = GetWxList();
    if (!pList || !pList->InReportView())
        return -1;
    wxListColumnFormat format = wxLIST_FORMAT_LEFT;
    // Only the low two bits of nFormat are read for the alignment; any other value there means
    // left.
    if ((nFormat & 3) == LVCFMT_RIGHT)
        format = wxLIST_FORMAT_RIGHT;
    else if ((nFormat & 3) == LVCFMT_CENTER)
        format = wxLIST_FORMAT_CENTRE;
    const int nColumns = pList->GetColumnCount();
    // An index below zero or past the end appends. With 3 columns, nCol 7 becomes 3.
    if (nCol < 0 || nCol > nColumns)
        nCol = nColumns;
    // A negative width asks wx to size the column to its heading.
    return static_cast<int>(pList->InsertColumn(nCol, ToWx(lpszColumnHeading), format,
                                                nWidth < 0 ? wxLIST_AUTOSIZE_USEHEADER : nWidth));
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    wxListCtrl* pList = GetWxList();
    // The range is checked before wx is called, so an index out of range gives FALSE without
    // touching the control.
    return pList && nCol >= 0 && nCol < pList->GetColumnCount() && pList->DeleteColumn(nCol);
}

int CListCtrl::GetColumnCount() const {
    wxListCtrl* pList = GetWxList();
    // Outside report view this gives 0 even if wx still holds columns, so GetColumnWidth and the
    // header also see none.
    return pList && pList->InReportView() ? pList->GetColumnCount() : 0;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    wxListCtrl* pList = GetWxList();
    return pList && nCol >= 0 && nCol < GetColumnCount() ? pList->GetColumnWidth(nCol) : 0;
}

// The header is a member that lives as long as the list, but it is handed out only while a wx
// window is attached.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
    return GetWxList() ? &m_header : nullptr;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    wxListCtrl* pList = GetWxList();
    if (!pList)
        return -1;
    const int nCount = pList->GetItemCount();
    // -1 or any index past the end appends the item; the return value is the index wx actually
    // used.
    if (nItem < 0 || nItem > nCount)
        nItem = nCount;
    return static_cast<int>(pList->InsertItem(nItem, ToWx(lpszItem)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    wxListCtrl* pList = GetWxList();
    if (!pList || nItem < 0 || nItem >= pList->GetItemCount() || nSubItem < 0)
        return FALSE;
    // Sub-item 0 is the item's own text and is allowed with no columns. Higher sub-items must name
    // an existing column.
    if (nSubItem > 0 && nSubItem >= pList->GetColumnCount())
        return FALSE;
    return pList->SetItem(nItem, nSubItem, ToWx(lpszText));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    wxListCtrl* pList = GetWxList();
    if (!pList || nItem < 0 || nItem >= pList->GetItemCount() || nSubItem < 0)
        return CString();
    if (nSubItem > 0 && nSubItem >= pList->GetColumnCount())
        return CString();
    return FromWx(pList->GetItemText(nItem, nSubItem));
}

int CListCtrl::GetItemCount() const {
    wxListCtrl* pList = GetWxList();
    return pList ? pList->GetItemCount() : 0;
}

BOOL CListCtrl::DeleteItem(int nItem) {
    wxListCtrl* pList = GetWxList();
    return pList && nItem >= 0 && nItem < pList->GetItemCount() && pList->DeleteItem(nItem);
}

BOOL CListCtrl::DeleteAllItems() {
    wxListCtrl* pList = GetWxList();
    return pList && pList->DeleteAllItems();
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    wxListCtrl* pList = GetWxList();
    if (!pList)
        return -1;
    // With both flags set, LVNI_SELECTED wins. With neither, any item after nItem matches, and
    // nItem -1 starts the search at the first item.
    int state = wxLIST_STATE_DONTCARE;
    if (nFlags & LVNI_SELECTED)
        state = wxLIST_STATE_SELECTED;
    else if (nFlags & LVNI_FOCUSED)
        state = wxLIST_STATE_FOCUSED;
    return static_cast<int>(pList->GetNextItem(nItem, wxLIST_NEXT_ALL, state));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    return PositionOf(GetNextItem(-1, LVNI_SELECTED));
}

// Returns the item that pos encodes and moves pos on to the next selected item. Example: with
// items 2 and 5 selected, the first position is 3. The first call returns 2 and sets pos to 6; the
// next returns 5 and sets pos to nullptr.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    if (!pos)
        return -1;
    const int nItem = static_cast<int>(reinterpret_cast<std::intptr_t>(pos) - 1);
    pos = PositionOf(GetNextItem(nItem, LVNI_SELECTED));
    return nItem;
}

UINT CListCtrl::GetSelectedCount() const {
    wxListCtrl* pList = GetWxList();
    return pList ? static_cast<UINT>(pList->GetSelectedItemCount()) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    wxListCtrl* pList = GetWxList();
    // nItem -1 applies the state to every item. That case returns TRUE without checking wx's
    // result for each item.
    if (!pList || nItem < -1 || nItem >= pList->GetItemCount())
        return FALSE;
    if (nItem == -1) {
        for (long i = 0; i < pList->GetItemCount(); ++i)
            pList->SetItemState(i, WxStateFromLv(nState), WxStateFromLv(nMask));
        return TRUE;
    }
    return pList->SetItemState(nItem, WxStateFromLv(nState), WxStateFromLv(nMask));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    wxListCtrl* pList = GetWxList();
    if (!pList || nItem < 0 || nItem >= pList->GetItemCount())
        return 0;
    // Only the bits in nMask that the table knows are asked for, so any other requested bit comes
    // back as 0.
    return LvStateFromWx(pList->GetItemState(nItem, WxStateFromLv(nMask)));
}

// bPartialOK is ignored; wx decides how far to scroll.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    wxListCtrl* pList = GetWxList();
    return pList && nItem >= 0 && nItem < pList->GetItemCount() && pList->EnsureVisible(nItem);
}
