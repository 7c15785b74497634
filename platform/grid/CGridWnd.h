// The wx window of a CGridCtrl: a wxGrid that lets its control reach the
// few protected parts it needs (the attribute cache, minimal sizes).
#pragma once

#include <wx/grid.h>

class CGridWnd : public wxGrid {
public:
    CGridWnd(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Forgets the cached cell attribute (cell colours or fixed counts
    // changed).
    void ClearCellAttrCache() { ClearAttrCache(); }
    int GetMinimalColWidth(int nCol) const { return GetColMinimalWidth(nCol); }
    int GetMinimalRowHeight(int nRow) const { return GetRowMinimalHeight(nRow); }
};
