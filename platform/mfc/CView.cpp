/*
 * Provides a document view as a wxPanel child of the parent window. Commands go to the view's own
 * map first and then to its document. Printing runs in two stages: a wx print dialog fills the
 * print info's page range and print data, and then a CViewPrintout calls the view's printing hooks
 * for each page. The view unlinks itself from its document in the destructor and deletes itself in
 * PostNcDestroy.
 */
#include "platform/mfc/CView.h"

#include "platform/mfc/CDocument.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CMfcWxApp.h"
#include "platform/mfc/CPrintInfo.h"
#include "platform/mfc/CViewPrintout.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/WxText.h"

#include <wx/panel.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID,
                   CCreateContext* pContext) {
    // Fails if a wx window is already attached or the parent has none.
    if (m_pWx || !pParentWnd || !pParentWnd->GetWx())
        return FALSE;
    auto* pPanel = new wxPanel(pParentWnd->GetWx(), CtrlIdToWx(static_cast<int>(nID)),
                               wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()));
    Attach(pPanel);
    m_bOwnsWx = TRUE;
    // The panel is hidden unless the style includes WS_VISIBLE.
    if (!(dwStyle & WS_VISIBLE))
        pPanel->Hide();
    RouteChildEvents();
    // A create context with a current document links the view to it, so commands reach that
    // document and the destructor later unlinks it.
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return TRUE;
}

void CView::OnInitialUpdate() {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
    if (CWnd::OnCmdMsg(nID, nCode, pCmdUI))
        return TRUE;
    // Commands that the view's own map leaves unhandled fall through to the document; with no
    // document the command stays unhandled.
    return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pCmdUI) : FALSE;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo)
        return FALSE;
    AfxLoadToolkitTexts();
    wxPrintDialogData data;
    data.SetMinPage(static_cast<int>(pInfo->GetMinPage()));
    data.SetMaxPage(static_cast<int>(pInfo->GetMaxPage()));
    data.SetFromPage(static_cast<int>(pInfo->GetMinPage()));
    data.SetToPage(static_cast<int>(pInfo->GetMaxPage()));
    // Page-number entry is enabled only for a range of more than one page; from and to start as
    // the whole range.
    data.EnablePageNumbers(pInfo->GetMaxPage() > pInfo->GetMinPage());
    wxPrintDialog dlg(m_pWx ? wxGetTopLevelParent(m_pWx) : nullptr, &data);
    if (dlg.ShowModal() != wxID_OK)
        return FALSE;
    const wxPrintDialogData& chosen = dlg.GetPrintDialogData();
    // The dialog's choice is copied to the heap and replaces any earlier print data in pInfo,
    // which holds it until the caller frees it.
    auto* pData = new wxPrintDialogData(chosen);
    delete static_cast<wxPrintDialogData*>(pInfo->m_pPrintData);
    pInfo->m_pPrintData = pData;
    // When all pages are chosen, the caller's range stays as it is; otherwise each bound below 1
    // is raised to 1, so 0 to 3 becomes 1 to 3.
    if (!chosen.GetAllPages()) {
        pInfo->m_nFromPage = static_cast<UINT>(std::max(chosen.GetFromPage(), 1));
        pInfo->m_nToPage = static_cast<UINT>(std::max(chosen.GetToPage(), 1));
    }
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC*, CPrintInfo*) {}

void CView::OnFilePrint() {
    CPrintInfo info;
    info.m_nFromPage = info.GetMinPage();
    info.m_nToPage = info.GetMaxPage();
    if (!OnPreparePrinting(&info)) {
        // A preparation that failed may still have stored print data, so that data is freed here.
        delete static_cast<wxPrintDialogData*>(info.m_pPrintData);
        return;
    }
    // Taking ownership and clearing the field keeps the data from being freed twice; with nothing
    // stored, default print settings are used.
    std::unique_ptr<wxPrintDialogData> pData(static_cast<wxPrintDialogData*>(info.m_pPrintData));
    info.m_pPrintData = nullptr;
    wxPrintDialogData data = pData ? *pData : wxPrintDialogData();
    CString strTitle = m_pDocument ? m_pDocument->GetTitle() : CString(AfxGetAppName());
    CViewPrintout printout(this, &info, ToWx(strTitle));
    AfxLoadToolkitTexts();
    wxPrinter printer(&data);
    // The dialog was already shown during preparation, so the printer is told not to prompt again.
    printer.Print(m_pWx ? wxGetTopLevelParent(m_pWx) : nullptr, &printout, false);
}

void CView::PostNcDestroy() {
    // Views are heap objects that delete themselves once their window is gone.
    delete this;
}
