/*
 * Builds a form view's window from a dialog template looked up by id in CAppRegistry. Create makes
 * a scrolling wx panel inside the parent, fills it with the template's controls through
 * CDialogBuilder, attaches it and adds the view to the creation context's document.
 * GetTemplateSizePixels converts the template's size from dialog units. ResizeParentToFit uses
 * that size to set the parent frame's client area and then has the frame lay out its view again.
 */
#include "platform/mfc/CFormView.h"

#include "platform/mfc/CAppRegistry.h"
#include "platform/mfc/CDialogBuilder.h"
#include "platform/mfc/CDocument.h"
#include "platform/mfc/CFrameWnd.h"

#include <wx/frame.h>
#include <wx/scrolwin.h>

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

CFormView::~CFormView() = default;

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd,
                       UINT nID, CCreateContext* pContext) {
    const DlgTemplate* pTemplate = CAppRegistry::Get().FindDialog(m_nIDTemplate);
    // Create fails on a view that already has a window, an unknown template id, or a parent with
    // no wx window.
    if (m_pWx || !pTemplate || !pParentWnd || !pParentWnd->GetWx())
        return FALSE;
    CREATESTRUCT cs;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.style = dwStyle;
    cs.pParent = pParentWnd;
    if (!PreCreateWindow(cs))
        return FALSE;
    // A form larger than its frame scrolls.
    auto* pPanel = new wxScrolledWindow(pParentWnd->GetWx(), CtrlIdToWx(static_cast<int>(nID)),
                                        wxPoint(cs.x, cs.y), wxSize(cs.cx, cs.cy),
                                        wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL);
    // The combined style is kept as the panel's client data. WS_VISIBLE is taken out because
    // visibility is applied through the Hide call below instead.
    pPanel->SetClientData(reinterpret_cast<void*>(
        static_cast<std::uintptr_t>((cs.style | pTemplate->style) & ~WS_VISIBLE)));
    const CSize size = CDialogBuilder::CreateControls(pPanel, *pTemplate);
    // The virtual size is the extent of the created controls, and scrolling moves 8 pixels per
    // step, so scrollbars appear once the panel is smaller than the form.
    pPanel->SetVirtualSize(size.cx, size.cy);
    pPanel->SetScrollRate(8, 8);
    Attach(pPanel);
    m_bOwnsWx = TRUE;
    if (!(cs.style & WS_VISIBLE))
        pPanel->Hide();
    RouteChildEvents();
    // The document learns of the view only after the window is attached, and only when a context
    // names a current document.
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return TRUE;
}

CSize CFormView::GetTemplateSizePixels() const {
    const DlgTemplate* pTemplate = CAppRegistry::Get().FindDialog(m_nIDTemplate);
    if (!pTemplate)
        return CSize();
    const CDialogUnits du(*pTemplate, m_pWx);
    return CSize(du.ToPixelsX(pTemplate->cx), du.ToPixelsY(pTemplate->cy));
}

void CFormView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    UpdateData(FALSE);
}

void CFormView::ResizeParentToFit(BOOL bShrinkOnly) {
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame || !pFrame->GetWx() || !m_pWx)
        return;
    const CSize form = GetTemplateSizePixels();
    wxWindow* pFrameWx = pFrame->GetWx();
    const wxSize client = pFrameWx->GetClientSize();
    wxSize wanted(form.cx, form.cy);
    // With bShrinkOnly each side takes the smaller of the form and the current client area. For
    // example, a 600x400 form in a 500x500 client gives 500x400.
    if (bShrinkOnly) {
        wanted.x = std::min(wanted.x, client.x);
        wanted.y = std::min(wanted.y, client.y);
    }
    pFrameWx->SetClientSize(wanted);
    // The frame's layout stretches the active view over the new client area.
    pFrame->RecalcLayout();
}
