/*
 * Maps a tree-view API onto wxTreeCtrl, using each wx item id's internal pointer directly as the
 * HTREEITEM handle. Top-level items hang under a hidden wx root that OnAttached or InsertItem
 * creates, so methods turn TVI_ROOT and null into that root and keep it out of their results.
 * Per-item DWORD_PTR values live in a small wxTreeItemData subclass, and the expander arrows are
 * drawn here into a four-image list. Each method first fetches the tree and returns its failure
 * value when the attached window is not a wxTreeCtrl.
 */
#include "platform/mfc/CTreeCtrl.h"

#include "platform/mfc/WxText.h"

#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

namespace {

// The item data of a tree item.
class CTreeItemValue : public wxTreeItemData {
public:
    explicit CTreeItemValue(DWORD_PTR dw) : m_dw(dw) {}
    // The caller's value: GetItemData returns it, and a later SetItemData overwrites it in place.
    DWORD_PTR m_dw;
};

// Handles are the wx ids' own pointers, so converting in either direction needs no lookup table;
// an invalid id becomes a null handle.
wxTreeItemId ToId(HTREEITEM h) {
    return wxTreeItemId(static_cast<void*>(h));
}

HTREEITEM ToHandle(const wxTreeItemId& id) {
    return id.IsOk() ? static_cast<HTREEITEM>(id.GetID()) : nullptr;
}

// TVI_ROOT, TVI_FIRST and TVI_LAST mark positions, not items, so the item methods reject them
// instead of passing them to wx as ids.
bool IsSentinel(HTREEITEM h) {
    return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST;
}

// An expander arrow in a 16 x 16 image: a triangle pointing right (closed)
// or down (open), in the colour of the text beside it.
wxBitmap MakeExpanderImage(bool bOpen, const wxColour& colour) {
    constexpr int kSize = 16;
    wxImage image(kSize, kSize);
    image.InitAlpha();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance from the tip along the arrow and across it.
            const int nAlong = bOpen ? 10 - y : 10 - x;
            const int nAcross = bOpen ? x - 8 : y - 8;
            // Closed: nAlong = 10 - x and nAcross = y - 8, so the shape covers x 6..10 with |y -
            // 8| <= 10 - x. The tip is the single pixel (10, 8) and the base spans y 4..12 at x 6,
            // so the arrow points right. Open swaps the axes, giving the tip (8, 10) and a base
            // spanning x 4..12 at y 6.
            const bool bInside =
                nAlong >= 0 && nAlong <= 4 && nAcross >= -nAlong && nAcross <= nAlong;
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            image.SetAlpha(x, y, bInside ? 255 : 0);
        }
    }
    return wxBitmap(image);
}

// The tree's expander buttons, drawn here rather than by the theme: GTK's
// theme draws them from a scalable icon, which loads an SVG renderer and an
// XML parser into the program for two arrows. Indexes as wxTreeItemIcon:
// closed, closed selected, open, open selected.
wxImageList* MakeExpanderImages() {
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour selected = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    // Sized for four 16 x 16 images; the order of the Adds must follow the wxTreeItemIcon indexes
    // above.
    auto* pImages = new wxImageList(16, 16, false, 4);
    pImages->Add(MakeExpanderImage(false, text));
    pImages->Add(MakeExpanderImage(false, selected));
    pImages->Add(MakeExpanderImage(true, text));
    pImages->Add(MakeExpanderImage(true, selected));
    return pImages;
}

} // namespace

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() = default;
CTreeCtrl::~CTreeCtrl() = default;

// Null when nothing is attached or the attached window is not a wxTreeCtrl.
wxTreeCtrl* CTreeCtrl::GetWxTree() const {
    return dynamic_cast<wxTreeCtrl*>(m_pWx);
}

void CTreeCtrl::OnAttached() {
    // Items under TVI_ROOT hang under a hidden root.
    if (wxTreeCtrl* pTree = GetWxTree()) {
        // Each step is skipped when already done, so attaching again neither adds a second root
        // nor replaces the arrows; Assign hands the list to the tree.
        if (!pTree->GetRootItem().IsOk())
            pTree->AddRoot(wxString());
        if (!pTree->GetButtonsImageList())
            pTree->AssignButtonsImageList(MakeExpanderImages());
    }
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree)
        return nullptr;
    // A null or TVI_ROOT parent means top level, and the hidden root is made here if it does not
    // exist yet.
    wxTreeItemId parent =
        (hParent == nullptr || hParent == TVI_ROOT) ? pTree->GetRootItem() : ToId(hParent);
    if (!parent.IsOk())
        parent = pTree->AddRoot(wxString());
    const wxString text = ToWx(lpszItem);
    wxTreeItemId id;
    // TVI_FIRST prepends; null, TVI_LAST or TVI_ROOT append; a real handle inserts right after
    // that sibling.
    if (hInsertAfter == TVI_FIRST)
        id = pTree->PrependItem(parent, text);
    else if (hInsertAfter == nullptr || IsSentinel(hInsertAfter))
        id = pTree->AppendItem(parent, text);
    else
        id = pTree->InsertItem(parent, ToId(hInsertAfter), text);
    return ToHandle(id);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return FALSE;
    // An existing value of this type is updated in place; otherwise a new one is attached, which
    // replaces any data of another type.
    if (auto* pData = dynamic_cast<CTreeItemValue*>(pTree->GetItemData(ToId(hItem))))
        pData->m_dw = dwData;
    else
        pTree->SetItemData(ToId(hItem), new CTreeItemValue(dwData));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return 0;
    // Items with no data, or with data of another type, read as 0, which cannot be told apart from
    // a stored 0.
    auto* pData = dynamic_cast<CTreeItemValue*>(pTree->GetItemData(ToId(hItem)));
    return pData ? pData->m_dw : 0;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return FALSE;
    pTree->SetItemText(ToId(hItem), ToWx(lpszItem));
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return CString();
    return FromWx(pTree->GetItemText(ToId(hItem)));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem)
        return FALSE;
    // TVI_ROOT means everything: the top-level items go and the hidden root stays.
    if (hItem == TVI_ROOT)
        return DeleteAllItems();
    pTree->Delete(ToId(hItem));
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree)
        return FALSE;
    const wxTreeItemId root = pTree->GetRootItem();
    // Only the children are deleted, so the hidden root survives for later InsertItem calls; with
    // no root this still reports success.
    if (root.IsOk())
        pTree->DeleteChildren(root);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return FALSE;
    const wxTreeItemId id = ToId(hItem);
    // TVE_EXPAND | TVE_COLLAPSE toggles; any other code changes nothing and returns FALSE.
    if (nCode == TVE_EXPAND)
        pTree->Expand(id);
    else if (nCode == TVE_COLLAPSE)
        pTree->Collapse(id);
    else if (nCode == (TVE_EXPAND | TVE_COLLAPSE))
        pTree->Toggle(id);
    else
        return FALSE;
    return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM hItem) const {
    wxTreeCtrl* pTree = GetWxTree();
    return pTree && hItem && !IsSentinel(hItem) && pTree->IsExpanded(ToId(hItem));
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree)
        return nullptr;
    const wxTreeItemId id = pTree->GetSelection();
    // A selected hidden root is not an item to the caller, so it reads as no selection.
    if (!id.IsOk() || id == pTree->GetRootItem())
        return nullptr;
    return ToHandle(id);
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree)
        return FALSE;
    // Null or a sentinel clears the selection and counts as success.
    if (!hItem || IsSentinel(hItem)) {
        pTree->Unselect();
        return TRUE;
    }
    pTree->SelectItem(ToId(hItem));
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree)
        return nullptr;
    const wxTreeItemId root = pTree->GetRootItem();
    if (!root.IsOk())
        return nullptr;
    // Returns the first top-level item rather than the hidden wx root, and null when the tree is
    // empty.
    wxTreeItemIdValue cookie;
    return ToHandle(pTree->GetFirstChild(root, cookie));
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree)
        return nullptr;
    // Null and TVI_ROOT both ask for the first top-level item.
    if (hItem == TVI_ROOT || hItem == nullptr)
        return GetRootItem();
    wxTreeItemIdValue cookie;
    return ToHandle(pTree->GetFirstChild(ToId(hItem), cookie));
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return nullptr;
    return ToHandle(pTree->GetNextSibling(ToId(hItem)));
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return nullptr;
    const wxTreeItemId parent = pTree->GetItemParent(ToId(hItem));
    // Top-level items have the hidden root as their parent, so they report none.
    if (!parent.IsOk() || parent == pTree->GetRootItem())
        return nullptr;
    return ToHandle(parent);
}

UINT CTreeCtrl::GetCount() const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree)
        return 0;
    const wxTreeItemId root = pTree->GetRootItem();
    // Counts every descendant of the hidden root recursively but not the root itself; two
    // top-level items with three children between them give 5.
    return root.IsOk() ? static_cast<UINT>(pTree->GetChildrenCount(root, true)) : 0;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    wxTreeCtrl* pTree = GetWxTree();
    if (!pTree || !hItem || IsSentinel(hItem))
        return FALSE;
    return pTree->ItemHasChildren(ToId(hItem));
}
