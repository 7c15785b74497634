// TableForge: the program's entry point.
#include "app/tabforge.h"
#include "platform/mfc/CMfcWxApp.h"

int main(int argc, char** argv) {
    // The application object registers itself when it is constructed; name
    // it here so that it is part of the program.
    CWinApp* pApp = &theApp;
    (void)pApp;
    return AfxWinMain(argc, argv);
}
