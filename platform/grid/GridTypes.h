// Value types and constants of the grid control: the cell record of SetItem,
// the notification record sent to the owner, and the flag bits.
#pragma once

#include "platform/mfc/MfcTypes.h"
#include "platform/text/CString.h"

// Which fields of a GV_ITEM are valid.
constexpr UINT GVIF_TEXT = 0x01;
constexpr UINT GVIF_IMAGE = 0x02;
constexpr UINT GVIF_PARAM = 0x04;
constexpr UINT GVIF_STATE = 0x08;
constexpr UINT GVIF_BKCLR = 0x10;
constexpr UINT GVIF_FGCLR = 0x20;
constexpr UINT GVIF_FORMAT = 0x40;

// Which rows the auto-size measures: the fixed (header) cells, the others,
// or both.
constexpr int GVS_DEFAULT = 0;
constexpr int GVS_HEADER = 1;
constexpr int GVS_DATA = 2;
constexpr int GVS_BOTH = 3;

// "No colour of its own": the cell takes the colour of its default cell.
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

struct GV_ITEM {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT nState = 0;
    UINT nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    LPARAM lParam = 0;
    CString strText;
};

// The record of every grid notification: the header, then the cell.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};
