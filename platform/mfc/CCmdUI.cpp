#include "platform/mfc/CCmdUI.h"

#include <wx/menuitem.h>

CCmdUI::CCmdUI(UINT nID, wxMenuItem* pMenuItem) : m_nID(nID), m_pMenuItem(pMenuItem) {}

CCmdUI::~CCmdUI() = default;

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenuItem)
        m_pMenuItem->Enable(bOn != FALSE);
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenuItem && m_pMenuItem->IsCheckable())
        m_pMenuItem->Check(nCheck != 0);
}

void CCmdUI::SetRadio(BOOL bOn) {
    // A radio item loses its mark when another of its group gets one.
    if (m_pMenuItem && m_pMenuItem->IsRadio() && bOn)
        m_pMenuItem->Check(true);
}
