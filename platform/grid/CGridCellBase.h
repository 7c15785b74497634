// The default cells of the grid: the colours that cells without colours of
// their own take (one default cell each for the data cells, the fixed rows,
// the fixed columns and the fixed corner).
#pragma once

#include "platform/grid/GridTypes.h"

class CGridCellBase {
public:
    CGridCellBase() = default;

    void SetBackClr(COLORREF cr);
    COLORREF GetBackClr() const { return m_crBk; }
    void SetTextClr(COLORREF cr);
    COLORREF GetTextClr() const { return m_crFg; }

    // Called whenever a colour changes (the grid redraws).
    void SetChangeHandler(void (*pfn)(void*), void* pContext);

private:
    void Changed();

    COLORREF m_crBk = CLR_DEFAULT;
    COLORREF m_crFg = CLR_DEFAULT;
    void (*m_pfnChanged)(void*) = nullptr;
    void* m_pContext = nullptr;
};
