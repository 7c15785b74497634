// TableForge: the program's entry point.
#include "app/tabforge.h"
#include "platform/mfc/CMfcWxApp.h"

int main(int argc, char** argv) {
    // The application object registers itself when it is constructed. The
    // comparison keeps it in the program: a reference the optimiser can drop
    // would leave the shell's object file out of the link.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
