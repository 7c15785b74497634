// Cell attributes of the grid, made from the colours in the cell table and
// the default cells: one shared attribute object per combination of colours
// in use, never one per cell.
#pragma once

#include "platform/grid/CGridCellBase.h"

#include <wx/grid.h>

#include <map>
#include <tuple>

class CGridTable;

class CGridAttrProvider : public wxGridCellAttrProvider {
public:
    // pDefaults[fixed row][fixed column]: the default cells.
    CGridAttrProvider(const CGridTable* pTable, const CGridCellBase (*pDefaults)[2]);
    ~CGridAttrProvider() override;

    // Colours of fixed cells that neither the cell nor its default cell set.
    void SetFixedColours(const wxColour& bk, const wxColour& fg);

    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override;

    // The colours a cell is drawn with (CLR_DEFAULT: the grid's own).
    COLORREF EffectiveBkColour(int row, int col) const;
    COLORREF EffectiveFgColour(int row, int col) const;

private:
    const CGridTable* m_pTable;
    const CGridCellBase (*m_pDefaults)[2];
    wxColour m_fixedBk;
    wxColour m_fixedFg;
    mutable std::map<std::tuple<COLORREF, COLORREF, bool>, wxGridCellAttr*> m_attrs;
};
