// A modal dialog built from a dialog template (caption, controls). Buttons
// IDOK and IDCANCEL run OnOK / OnCancel, which end the dialog with that
// result; other buttons reach the dialog's message map as commands.
#pragma once

#include "platform/mfc/CWnd.h"

class wxDialog;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    // Shows the dialog modally (wxDialog::ShowModal); returns IDOK,
    // IDCANCEL or the value given to EndDialog; -1 when the template does
    // not exist.
    virtual INT_PTR DoModal();
    // Base: a load data exchange. TRUE: the framework sets the focus.
    virtual BOOL OnInitDialog();
    // Base: a save data exchange, then EndDialog(IDOK).
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);

    UINT GetTemplateID() const { return m_nIDTemplate; }

    DECLARE_MESSAGE_MAP()

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};
