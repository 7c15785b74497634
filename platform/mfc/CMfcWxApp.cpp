/*
 * Connects the framework's application to wxWidgets. AfxWinMain stores the command line and runs
 * wxEntry. The wx application's OnInit hands the command line to the framework's application and
 * runs InitInstance; OnExit runs ExitInstance. After either a failed start or an exit,
 * ResetForRestart runs so the application can be started again. The test helpers do the same start
 * and end without wxEntry and pump wx's event queue so that deferred work finishes before they
 * return.
 */
#include "platform/mfc/CMfcWxApp.h"

#include "platform/mfc/CAppRegistry.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/TestSeams.h"

#include <wx/init.h>
#include <wx/intl.h>
#include <wx/toplevel.h>
#include <wx/translation.h>

#include <cstdlib>
#include <vector>

// No main is generated; AfxWinMain calls wxEntry instead.
wxIMPLEMENT_APP_NO_MAIN(CMfcWxApp);

namespace {

// These are set by AfxWinMain and read in OnInit, which wx calls with no arguments.
int g_argc = 0;
char** g_argv = nullptr;

// Destroys what a start that failed or ended left behind.
void DestroyMainWindow(CWinApp* pApp) {
    if (!pApp)
        return;
    if (CWnd* pMain = pApp->m_pMainWnd) {
        // A frame is closed through OnClose, so it takes its frame-closing path; any other main
        // window is just destroyed.
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pMain))
            pFrame->OnClose();
        else
            pMain->DestroyWindow();
    }
    pApp->m_pMainWnd = nullptr;
    // Events are pumped so that destruction wx defers is carried out before the caller goes on.
    AfxTestPumpEvents();
}

} // namespace

bool CMfcWxApp::OnInit() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return false;
    const std::string& strName = CAppRegistry::Get().GetAppName();
    if (!strName.empty())
        SetAppName(wxString::FromUTF8(strName));
    pApp->m_argc = g_argc;
    pApp->m_argv = g_argv;
    // On failure everything InitInstance left is undone here. Returning false then makes wx end
    // without entering its event loop.
    if (!pApp->InitInstance()) {
        DestroyMainWindow(pApp);
        pApp->ExitInstance();
        pApp->ResetForRestart();
        return false;
    }
    return true;
}

int CMfcWxApp::OnExit() {
    CWinApp* pApp = AfxGetApp();
    // The framework's exit code becomes wx's; with no application it is 0.
    const int nResult = pApp ? pApp->ExitInstance() : 0;
    if (pApp)
        pApp->ResetForRestart();
    wxApp::OnExit();
    return nResult;
}

void AfxLoadToolkitTexts() {
    // Once translations are installed, later calls return at once, so each window may call this
    // before it opens.
    if (wxTranslations::Get())
        return;
    auto* pTranslations = new wxTranslations;
    pTranslations->SetLanguage(wxLANGUAGE_JAPANESE);
    pTranslations->AddStdCatalog();
    wxTranslations::Set(pTranslations);
}

int AfxWinMain(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    const int nResult = wxEntry(argc, argv);
    // A negative result from wxEntry is turned into 1.
    return nResult < 0 ? 1 : nResult;
}

void AfxTestPumpEvents() {
    if (!wxTheApp)
        return;
    // Three rounds let events queued while handling earlier events, or during idle time, run as
    // well, before the final yield and round.
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

BOOL AfxTestStartApp(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    // The wx application must already exist; this only runs the framework's start on top of it.
    if (!pApp || !wxTheApp)
        return FALSE;
    pApp->m_argc = argc;
    pApp->m_argv = argv;
    if (!pApp->InitInstance()) {
        DestroyMainWindow(pApp);
        pApp->ExitInstance();
        pApp->ResetForRestart();
        return FALSE;
    }
    AfxTestPumpEvents();
    return TRUE;
}

void AfxTestEndApp() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    DestroyMainWindow(pApp);
    pApp->ExitInstance();
    pApp->ResetForRestart();
    // Windows that are still there (a test's own) go too.
    std::vector<wxWindow*> tops(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    for (wxWindow* pTop : tops)
        pTop->Destroy();
    AfxTestPumpEvents();
}
