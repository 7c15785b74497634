/*
 * Adapts a view to wxPrintout. Each wx callback wraps the printout's device context in a CDC
 * marked as printing and forwards to the view's matching hook, passing the shared print info.
 * HasPage stops at the end of the info's range, or as soon as the view clears m_bContinuePrinting.
 */
#include "platform/mfc/CViewPrintout.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/CPrintInfo.h"
#include "platform/mfc/CView.h"

CViewPrintout::CViewPrintout(CView* pView, CPrintInfo* pInfo, const wxString& title)
    : wxPrintout(title), m_pView(pView), m_pInfo(pInfo) {}

void CViewPrintout::OnBeginPrinting() {
    CDC dc(GetDC());
    dc.m_bPrinting = TRUE;
    m_pView->OnBeginPrinting(&dc, m_pInfo);
}

void CViewPrintout::OnEndPrinting() {
    CDC dc(GetDC());
    dc.m_bPrinting = TRUE;
    m_pView->OnEndPrinting(&dc, m_pInfo);
}

bool CViewPrintout::HasPage(int nPage) {
    return nPage >= static_cast<int>(m_pInfo->GetMinPage()) &&
           nPage <= static_cast<int>(m_pInfo->GetMaxPage()) && m_pInfo->m_bContinuePrinting;
}

void CViewPrintout::GetPageInfo(int* pMinPage, int* pMaxPage, int* pFromPage, int* pToPage) {
    *pMinPage = static_cast<int>(m_pInfo->GetMinPage());
    *pMaxPage = static_cast<int>(m_pInfo->GetMaxPage());
    *pFromPage = static_cast<int>(m_pInfo->GetFromPage());
    *pToPage = static_cast<int>(m_pInfo->GetToPage());
}

// Records the current page and the full page size in pixels in the print info before OnPrint, so
// the view draws into that rectangle; always reports success.
bool CViewPrintout::OnPrintPage(int nPage) {
    m_pInfo->m_nCurPage = static_cast<UINT>(nPage);
    CDC dc(GetDC());
    dc.m_bPrinting = TRUE;
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    m_pInfo->m_rectDraw = CRect(0, 0, w, h);
    m_pView->OnPrint(&dc, m_pInfo);
    ++m_nPagesPrinted;
    return true;
}
