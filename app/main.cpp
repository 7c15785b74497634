// TableForge: the program's entry point.
#include "app/convertcommand.h"
#include "app/startenvironment.h"
#include "app/tabforge.h"
#include "platform/mfc/CMfcWxApp.h"

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv) {
    // The environment and the locale are set here, before anything else
    // runs: no thread has started yet, and none of them changes later.
    //
    // The program draws nothing with OpenGL. Without this, GDK opens libGL
    // on an X server whose root window has no cached visual list (the first
    // GTK program of a session) to choose its visuals, which maps Mesa and
    // LLVM into the process for good.
    setenv("GDK_GL", "disable", 1);
    SetStartEnvironment();
    // A file grown past the size the system allows (a full disk, as far as
    // the program can tell) is an error that SQLite reports, not the end of
    // the program.
    std::signal(SIGXFSZ, SIG_IGN);

    // The conversion on the command line needs no window: it runs and ends
    // here, before anything of the window system is started.
    const int nCommandStatus = RunCommandLine(argc, argv);
    if (nCommandStatus >= 0)
        return nCommandStatus;

    // The application object registers itself when it is constructed. The
    // comparison keeps it in the program: a reference the optimiser can drop
    // would leave the shell's object file out of the link.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
