// Where a grid in virtual mode takes its cells: the grid asks for each cell
// it draws, measures or copies, and holds nothing per row or column itself,
// so a grid of any number of rows costs only what its source keeps.
#pragma once

#include "platform/grid/GridTypes.h"

class CGridSource {
public:
    virtual ~CGridSource() = default;

    // The text of a cell (fixed cells too). Asked for every cell drawn, so
    // it should answer from what the source holds, reading more only when
    // a cell it does not hold is asked for.
    virtual CString GetCellText(int nRow, int nCol) = 0;
    // The cell's own colours; CLR_DEFAULT lets the cell take the colours of
    // its default cell.
    virtual COLORREF GetCellBkColour(int /*nRow*/, int /*nCol*/) { return CLR_DEFAULT; }
    virtual COLORREF GetCellFgColour(int /*nRow*/, int /*nCol*/) { return CLR_DEFAULT; }
};
