/*
 * Creates the grid window, sunken-bordered and receiving every key itself.
 */
#include "platform/grid/CGridWnd.h"

CGridWnd::CGridWnd(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxGrid(pParent, id, pos, size, wxWANTS_CHARS | wxBORDER_SUNKEN) {}
