// What a print job is about: its page range and the current page.
#pragma once

#include "platform/mfc/MfcTypes.h"

class CPrintInfo {
public:
    CPrintInfo() = default;

    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }

    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw;
    // The page range: by default one page. The print dialog may narrow it.
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    UINT m_nFromPage = 1;
    UINT m_nToPage = 1;
    // The wx print settings the dialog chose (wxPrintDialogData*).
    void* m_pPrintData = nullptr;
};
