/*
 * Runs a dialog modally. DoModal looks up the template, builds a wxDialog on the stack with its
 * controls, and attaches it to this object while ShowModal runs. It then maps the wx results to
 * IDOK and IDCANCEL. OnInitDialog loads the members into the controls. OnOK saves them back and
 * ends the dialog only when that save succeeds.
 */
#include "platform/mfc/CDialog.h"

#include "platform/mfc/CAppRegistry.h"
#include "platform/mfc/CDialogBuilder.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/WxText.h"

#include <wx/dialog.h>

#include <cstdint>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    const DlgTemplate* pTemplate = CAppRegistry::Get().FindDialog(m_nIDTemplate);
    // Returns -1 when no template exists or when this object already has a window attached.
    if (!pTemplate || m_pWx)
        return -1;
    CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    wxWindow* pParentWx = pParent ? pParent->GetWx() : nullptr;
    // A parent that is not shown is dropped, so the dialog is not tied to or centred on an
    // invisible window.
    if (pParentWx && !pParentWx->IsShown())
        pParentWx = nullptr;
    wxDialog dlg(pParentWx, wxID_ANY, ToWx(pTemplate->pszCaption ? pTemplate->pszCaption : ""),
                 wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // The template style, without WS_VISIBLE, is kept in the dialog's client data, as
    // CDialogBuilder does for each control.
    dlg.SetClientData(
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(pTemplate->style & ~WS_VISIBLE)));
    const CSize size = CDialogBuilder::CreateControls(&dlg, *pTemplate);
    dlg.SetClientSize(size.cx, size.cy);
    dlg.CentreOnParent();
    Attach(&dlg);
    RouteChildEvents();
    // The close box and Escape cancel, as the Cancel button does.
    dlg.SetEscapeId(wxID_CANCEL);
    dlg.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    OnInitDialog();
    const int nResult = dlg.ShowModal();
    // Detach runs after ShowModal returns and before the stack wxDialog is destroyed at the end of
    // the scope.
    Detach();
    switch (nResult) {
    case wxID_OK:
        return IDOK;
    case wxID_CANCEL:
        return IDCANCEL;
    default:
        return nResult;
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    // Only a wx dialog that is currently modal is ended; in any other case the call does nothing.
    if (auto* pDlg = dynamic_cast<wxDialog*>(m_pWx)) {
        if (pDlg->IsModal())
            pDlg->EndModal(nResult);
    }
}
