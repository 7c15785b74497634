// The wx application object behind the framework's application: its
// OnInit runs AfxGetApp()->InitInstance(), its OnExit ExitInstance().
#pragma once

#include "platform/mfc/MfcTypes.h"

#include <wx/app.h>

class CMfcWxApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    // The program's texts run left to right. Asking the locale instead
    // builds wx's table of every language when the first window is made.
    wxLayoutDirection GetLayoutDirection() const override { return wxLayout_LeftToRight; }
};

// The program's main: runs the wx application of the framework.
int AfxWinMain(int argc, char** argv);

// In-process starts for tests. wx must be initialised (wxEntryStart) by the
// test's main. AfxTestStartApp hands the command line to the application,
// runs InitInstance and returns its result. AfxTestEndApp closes the main
// window, destroys frame, view and document, runs ExitInstance and forgets
// the templates, so that the application can be started again.
BOOL AfxTestStartApp(int argc, char** argv);
void AfxTestEndApp();
// Runs pending events and idle processing (deleting destroyed windows).
void AfxTestPumpEvents();
