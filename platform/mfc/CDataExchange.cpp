/*
 * Carries out dialog data exchange on a window's controls found by id: DDX_Text reads or writes
 * texts through CControlText, and DDX_Control binds a wrapper once.
 */
#include "platform/mfc/CDataExchange.h"

#include "platform/mfc/CControlText.h"
#include "platform/mfc/CWnd.h"

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (!pDX || !pDX->m_pDlgWnd)
        return;
    wxWindow* pCtrl = pDX->m_pDlgWnd->GetDlgItemWx(nIDC);
    if (!pCtrl)
        return;
    // On load, a control is written only when its text differs, so a control already showing value
    // is left untouched.
    if (pDX->m_bSaveAndValidate)
        value = CControlText::Get(pCtrl);
    else if (CControlText::Get(pCtrl) != value)
        CControlText::Set(pCtrl, value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (!pDX || !pDX->m_pDlgWnd || rControl.GetWx())
        return;
    rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}
