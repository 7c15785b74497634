#include "platform/mfc/CDataExchange.h"

#include "platform/mfc/CWnd.h"
#include "platform/mfc/WxText.h"

#include <wx/textentry.h>
#include <wx/window.h>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (!pDX || !pDX->m_pDlgWnd)
        return;
    wxWindow* pCtrl = pDX->m_pDlgWnd->GetDlgItemWx(nIDC);
    if (!pCtrl)
        return;
    if (auto* pEntry = dynamic_cast<wxTextEntry*>(pCtrl)) {
        if (pDX->m_bSaveAndValidate)
            value = FromWx(pEntry->GetValue());
        else if (FromWx(pEntry->GetValue()) != value)
            pEntry->ChangeValue(ToWx(value));
        return;
    }
    if (pDX->m_bSaveAndValidate)
        value = FromWx(pCtrl->GetLabel());
    else
        pCtrl->SetLabel(ToWx(value));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (!pDX || !pDX->m_pDlgWnd || rControl.GetWx())
        return;
    rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}
