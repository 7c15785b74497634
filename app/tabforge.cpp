#include "app/tabforge.h"

#include "app/mainfrm.h"
#include "app/tabforgedoc.h"
#include "form/tabforgeview.h"
#include "platform/mfc/CAppRegistry.h"
#include "platform/mfc/WxText.h"
#include "res/ResTables.h"
#include "res/resource.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <cstring>

namespace {

// The option that the desktop entry gives.
const char kDesktopOption[] = "-desktop";
// The start folder of a start from the desktop, in the user's documents.
const char kDesktopFolderName[] = "TableForge";

// The framework's command line (a file to open) and the option --desktop of
// a start from the desktop entry. The file named is taken as a full path,
// so that it stays the same file when the start folder changes.
class CTABFORGECommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override {
        if (bFlag && std::strcmp(pszParam, kDesktopOption) == 0) {
            m_bDesktop = TRUE;
            return;
        }
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
        if (m_nShellCommand == FileOpen)
            m_strFileName = FullPath(m_strFileName);
    }

    BOOL m_bDesktop = FALSE;

private:
    static CString FullPath(const CString& strPath) {
        wxFileName name(ToWx(strPath));
        name.MakeAbsolute();
        return PathFromWx(name.GetFullPath());
    }
};

// A start from the desktop has a start folder of its own: TableForge in the
// user's documents folder (the home folder when there is none), made when it
// is not there yet. When it cannot be made, the current folder stays the
// start folder, as for a start from a terminal.
void EnterDesktopStartFolder() {
    wxLogNull noMessages;
    const wxString folder = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Documents) +
                            "/" + kDesktopFolderName;
    if (wxFileName::DirExists(folder) ||
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        wxSetWorkingDirectory(folder);
}

// The program's help book: beside the program, in the data folder of the
// installed tree it runs from, in the build tree and in the data folder of
// the configured install prefix (the folders are set by the build). A
// program started from its build tree shows the book built with it, even
// where a package of the same prefix is installed.
HelpBookPlace ProgramHelpBook() {
    HelpBookPlace place;
    place.strFileName = "Sqlite.chm";
    place.strDataFolderName = "tabforge";
    place.vecFolders = {u8"" TF_HELP_BUILD_DIR, u8"" TF_HELP_INSTALL_DIR};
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
    // The profile keeps the list of recently opened files and the window's
    // size, in ~/.config/tabforge/tabforge.ini; the one that earlier versions
    // kept under the registry key is moved there.
    SetConfigProfile("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    // One document at a time: an empty document shown by the form in the
    // main frame.
    auto* pDocTemplate =
        new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTABFORGEDoc),
                               RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTABFORGEView));
    AddDocTemplate(pDocTemplate);
    // A database file named on the command line is shown, else sample.db
    // of the start folder. A file that cannot be opened has been reported
    // and ends the program.
    CTABFORGECommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (cmdInfo.m_bDesktop)
        EnterDesktopStartFolder();
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    // The caption is the program's name rather than the document's; the
    // window is shown and painted at once.
    m_pMainWnd->SetWindowText("TableForge");
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

CDocument* CTABFORGEApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    auto* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    auto* pForm = pFrame ? dynamic_cast<CTABFORGEView*>(pFrame->GetActiveView()) : nullptr;
    if (!pForm)
        return CWinApp::OpenDocumentFile(lpszFileName);
    return pForm->OpenDatabaseFile(lpszFileName) ? pForm->GetDocument() : nullptr;
}
