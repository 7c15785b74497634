/*
 * Keeps the last path given to SetPath and prefers it over the widget's selection.
 */
#include "platform/mfc/CWxFileDialog.h"

void CWxFileDialog::SetPath(const wxString& path) {
    wxFileDialog::SetPath(path);
    m_strSetPath = path;
}

wxString CWxFileDialog::GetChosenPath() const {
    return m_strSetPath.IsEmpty() ? GetPath() : m_strSetPath;
}
