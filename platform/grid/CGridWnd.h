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
    int GetRowTopAt(int nRow) const { return GetRowTop(nRow); }
    int GetRowBottomAt(int nRow) const { return GetRowBottom(nRow); }
    // The row at the top of the scrolled cell window (below any frozen
    // rows).
    int GetRowAtTopOfView() const {
        int y = 0;
        CalcGridWindowUnscrolledPosition(0, 0, nullptr, &y, m_gridWin);
        return YToRow(y, true, m_gridWin);
    }
};
