// The wx application object behind the framework's application: its
// OnInit runs AfxGetApp()->InitInstance(), its OnExit ExitInstance().
//
// The toolkit is made to look and speak as the program's Japanese windows
// do by AfxPrepareToolkitEnvironment, which the program's main (and every
// other main that starts the layer) calls first: classic scrollbars beside
// the contents instead of overlay ones that show only under the pointer,
// and Japanese for the texts of wx (its standard dialogs, the help viewer)
// and of GTK (the print and file dialogs), from the system's message
// catalogues; wx's own catalogue is read by AfxLoadToolkitTexts.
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

// Sets what GTK and the C library read from the environment and the locale
// when the toolkit starts. Call at the very start of main, before anything
// else runs and before any thread starts (the toolkit's own threads read the
// environment too: Pango loads the font configuration on one): the
// environment and the locale are not changed after that.
void AfxPrepareToolkitEnvironment();

// wx's own texts in Japanese (catalogue wxstd of the package wx3.2-i18n).
// Only wx's standard dialogs (file, print, progress) and the help viewer
// show them, never the main window, and message boxes take their buttons'
// texts from GTK: each of those windows calls this before it opens, so the
// catalogue (about 1 MB once read, and wx's table of every language, which
// naming the catalogue's language builds) costs nothing until one does.
void AfxLoadToolkitTexts();

// The program's main: runs the wx application of the framework.
int AfxWinMain(int argc, char** argv);
