// The wx application object behind the framework's application: its
// OnInit runs AfxGetApp()->InitInstance(), its OnExit ExitInstance().
//
// wx's own catalogue of texts is read by AfxLoadToolkitTexts.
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

// wx's own texts in Japanese (catalogue wxstd of the package wx3.2-i18n).
// Only wx's standard dialogs (file, print, progress) and the help viewer
// show them, never the main window, and message boxes take their buttons'
// texts from GTK: each of those windows calls this before it opens, so the
// catalogue (about 1 MB once read, and wx's table of every language, which
// naming the catalogue's language builds) costs nothing until one does.
void AfxLoadToolkitTexts();

// The program's main: runs the wx application of the framework.
int AfxWinMain(int argc, char** argv);
