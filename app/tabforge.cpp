#include "app/tabforge.h"

#include "app/mainfrm.h"
#include "app/tabforgedoc.h"
#include "form/tabforgeview.h"

BEGIN_MESSAGE_MAP(CTABFORGEApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CTABFORGEApp::CTABFORGEApp() = default;

// The one application object.
CTABFORGEApp theApp;

BOOL CTABFORGEApp::InitInstance() {
    // 1. Sockets (nothing to do on this system, but the failure is reported).
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    // 2. Controls of other components in dialogs.
    AfxEnableControlContainer();
    // 3. and 4. The profile and its recent-file list.
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    // 5. The document template: empty document, main frame, the form.
    auto* pDocTemplate =
        new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTABFORGEDoc),
                               RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTABFORGEView));
    AddDocTemplate(pDocTemplate);
    // 6. The command line: a new document, or the file named on it.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    // 7. The caption, shown and painted at once.
    m_pMainWnd->SetWindowText("TableForge");
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}
