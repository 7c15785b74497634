#include "app/tabforge.h"

#include "app/mainfrm.h"
#include "app/tabforgedoc.h"
#include "form/tabforgeview.h"
#include "platform/mfc/CAppRegistry.h"
#include "res/ResTables.h"
#include "res/resource.h"

namespace {

// The program's help book: beside the program, in the data folder of the
// installed tree it runs from, in the data folder of the configured install
// prefix and in the build tree (the folders are set by the build).
HelpBookPlace ProgramHelpBook() {
    HelpBookPlace place;
    place.strFileName = "Sqlite.chm";
    place.strDataFolderName = "tabforge";
    place.vecFolders = {u8"" TF_HELP_INSTALL_DIR, u8"" TF_HELP_BUILD_DIR};
    return place;
}

} // namespace

BEGIN_MESSAGE_MAP(CTABFORGEApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CTABFORGEApp::CTABFORGEApp() {
    // The layer builds the frame, the form and the dialogs from these, and
    // names the configuration and the help after them, before anything
    // starts.
    CAppRegistry& registry = CAppRegistry::Get();
    registry.SetAppName("tabforge");
    registry.SetResources(ResProgramTables());
    registry.SetHelpBook(ProgramHelpBook());
}

// The one application object.
CTABFORGEApp theApp;

BOOL CTABFORGEApp::InitInstance() {
    // There are no sockets to start on this system, but a failure to start
    // them is still reported and ends the program.
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();
    // The profile keeps the list of recently opened files.
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    // One document at a time: an empty document shown by the form in the
    // main frame.
    auto* pDocTemplate =
        new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTABFORGEDoc),
                               RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTABFORGEView));
    AddDocTemplate(pDocTemplate);
    // A file named on the command line is opened, else a new document.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    // The caption is the program's name rather than the document's; the
    // window is shown and painted at once.
    m_pMainWnd->SetWindowText("TableForge");
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}
