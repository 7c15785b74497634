// A view whose window is built from a dialog template: a panel with every
// control of the template, created in tab order with the template's ids,
// kinds, texts, styles, positions and sizes (dialog units converted with the
// template's font, see CDialogUnits).
//
// Events of the controls reach the form's message map: button clicks as
// commands (ON_BN_CLICKED), tree selection changes as TVN_SELCHANGED
// (NMTREEVIEW), list item changes as LVN_ITEMCHANGED (NMLISTVIEW), list right
// clicks as NM_RCLICK, and the right mouse button on the form itself as
// ON_WM_RBUTTONDOWN.
//
// A form larger than its window scrolls. With a dynamic layout
// (EnableDynamicLayout, then GetDynamicLayout()->AddItem for the controls
// that follow the window's size) the form grows with a window larger than
// its template; see CMFCDynamicLayout.
#pragma once

#include "platform/mfc/CMFCDynamicLayout.h"
#include "platform/mfc/CView.h"

#include <memory>

class wxSizeEvent;

class CFormView : public CView {
public:
    explicit CFormView(UINT nIDTemplate);
    ~CFormView() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const CRect& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    // Base: a load data exchange (UpdateData(FALSE)).
    void OnInitialUpdate() override;
    // Resizes the parent frame so that its client area just holds the form;
    // with bShrinkOnly a side is only ever made smaller.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // The form's size in pixels (the template's size converted).
    CSize GetTemplateSizePixels() const;

    // Creates (or drops) the dynamic layout; the start layout is the form's
    // as it stands now, so call it once the form window exists.
    void EnableDynamicLayout(BOOL bEnable = TRUE);
    CMFCDynamicLayout* GetDynamicLayout() const { return m_pDynamicLayout.get(); }

    DECLARE_MESSAGE_MAP()

protected:
    UINT m_nIDTemplate;

private:
    void OnSizeEvent(wxSizeEvent& event);
    // Shared only with the second pass that OnSizeEvent leaves pending.
    std::shared_ptr<CMFCDynamicLayout> m_pDynamicLayout;
};
