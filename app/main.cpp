// TableForge: the program's entry point.
#include "app/tabforge.h"
#include "platform/mfc/CMfcWxApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: tabforge [--desktop] [FILE]\n"
    "\n"
    "Shows the SQLite database FILE in one window: its tables, the fields of a\n"
    "table and its rows, for making and changing them by hand. Without FILE the\n"
    "window shows sample.db in the start folder, which is made when it is not\n"
    "there. A FILE that SQLite cannot read as a database (a text file, a damaged\n"
    "or unreadable file, or none at all) is reported, and the program ends.\n"
    "\n"
    "The start folder holds sample.db, the text files written by the program and\n"
    "the databases and logs of Access conversions. It is the current folder,\n"
    "unless --desktop is given.\n"
    "\n"
    "  --desktop  start as from the desktop's menu or file manager: the start\n"
    "             folder is TableForge in the documents folder (XDG_DOCUMENTS_DIR\n"
    "             of user-dirs.dirs, else the home folder), made when it is not\n"
    "             there yet\n"
    "  --help     show this text and end\n"
    "\n"
    "The recent-file list and the window's size are kept in\n"
    "$XDG_CONFIG_HOME/tabforge/tabforge.ini (~/.config/tabforge/tabforge.ini).\n";

} // namespace

int main(int argc, char** argv) {
    // The usage needs no window, nor a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }

    // The program draws nothing with OpenGL. Without this, GDK opens libGL
    // on an X server whose root window has no cached visual list (the first
    // GTK program of a session) to choose its visuals, which maps Mesa and
    // LLVM into the process for good. Set before GTK reads its settings.
    setenv("GDK_GL", "disable", 1);

    // The application object registers itself when it is constructed. The
    // comparison keeps it in the program: a reference the optimiser can drop
    // would leave the shell's object file out of the link.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
