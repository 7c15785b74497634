// The wx file dialog behind CFileDialog. A path handed to it while it is
// shown (wx's test hooks for modal dialogs answer it that way) is the
// chosen path: the GTK dialog only reports what its widget has selected,
// and the widget selects a file asynchronously, or not at all when the file
// does not exist yet.
#pragma once

#include <wx/filedlg.h>

class CWxFileDialog : public wxFileDialog {
public:
    using wxFileDialog::wxFileDialog;

    void SetPath(const wxString& path) override;
    // The chosen path: the one handed over by SetPath, else the widget's.
    wxString GetChosenPath() const;

private:
    wxString m_strSetPath;
};
