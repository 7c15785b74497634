// Drop target of the grid's cell windows: dropped text goes into the cells
// from the one under the mouse on (tab-separated columns, one line a row),
// and only while the grid is editable.
#pragma once

#include <wx/dnd.h>

class CGridCtrl;

class CGridDropTarget : public wxTextDropTarget {
public:
    CGridDropTarget(CGridCtrl* pGrid, wxWindow* pCellWindow);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;

private:
    CGridCtrl* m_pGrid;
    wxWindow* m_pCellWindow;
};
