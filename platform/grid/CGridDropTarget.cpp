/*
 * Passes drag-over and drop events at one cell window to the grid, which decides from the point
 * whether text is accepted and which cells it fills.
 */
#include "platform/grid/CGridDropTarget.h"

#include "platform/grid/CGridCtrl.h"

CGridDropTarget::CGridDropTarget(CGridCtrl* pGrid, wxWindow* pCellWindow)
    : m_pGrid(pGrid), m_pCellWindow(pCellWindow) {}

wxDragResult CGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def) {
    return m_pGrid->CanDropAt(m_pCellWindow, wxPoint(x, y)) ? def : wxDragNone;
}

bool CGridDropTarget::OnDropText(wxCoord x, wxCoord y, const wxString& text) {
    return m_pGrid->DropText(m_pCellWindow, wxPoint(x, y), text) != FALSE;
}
