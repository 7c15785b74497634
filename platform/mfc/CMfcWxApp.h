// The wx application object behind the framework's application: its
// OnInit runs AfxGetApp()->InitInstance(), its OnExit ExitInstance().
//
// Its Initialize, which runs before any window (for the program and for the
// GUI tests alike), makes the toolkit look and speak as the program's
// Japanese windows do: classic scrollbars beside the contents instead of
// overlay ones that show only under the pointer, and Japanese for the texts
// of wx (its standard dialogs, the help viewer) and of GTK (the print and
// file dialogs), from the system's message catalogues (wx's own catalogue
// once the first events have been handled: only its dialogs use it).
// AfxWinMain starts a CStartupWarmup beside the toolkit's start.
#pragma once

#include "platform/mfc/MfcTypes.h"

#include <wx/app.h>

class CMfcWxApp : public wxApp {
public:
    bool Initialize(int& nArgc, wxChar** ppArgv) override;
    bool OnInit() override;
    int OnExit() override;
    // The program's texts run left to right. Asking the locale instead
    // builds wx's table of every language when the first window is made.
    wxLayoutDirection GetLayoutDirection() const override { return wxLayout_LeftToRight; }
};

// The program's main: runs the wx application of the framework.
int AfxWinMain(int argc, char** argv);
