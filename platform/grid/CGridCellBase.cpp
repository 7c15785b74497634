/*
 * Stores a default cell's two colours and calls the registered change handler, with its context,
 * after each colour setter runs.
 */
#include "platform/grid/CGridCellBase.h"

void CGridCellBase::SetBackClr(COLORREF cr) {
    m_crBk = cr;
    Changed();
}

void CGridCellBase::SetTextClr(COLORREF cr) {
    m_crFg = cr;
    Changed();
}

void CGridCellBase::SetChangeHandler(void (*pfn)(void*), void* pContext) {
    m_pfnChanged = pfn;
    m_pContext = pContext;
}

void CGridCellBase::Changed() {
    if (m_pfnChanged)
        m_pfnChanged(m_pContext);
}
