// The wx application object behind the framework's application: its
// OnInit runs AfxGetApp()->InitInstance(), its OnExit ExitInstance().
#pragma once

#include "platform/mfc/MfcTypes.h"

#include <wx/app.h>

class CMfcWxApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

// The program's main: runs the wx application of the framework.
int AfxWinMain(int argc, char** argv);
