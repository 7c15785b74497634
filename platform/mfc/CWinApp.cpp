/*
 * Implements the application object and its global accessors. The constructor publishes the app
 * through a file-local pointer, which AfxGetApp, AfxGetMainWnd and AfxGetAppName read. The profile
 * is a wxFileConfig opened by SetRegistryKey or SetConfigProfile; the profile Get and Write
 * methods use "/Section/Entry" keys in it, and every write or recent-file change flushes it at
 * once. The recent-file list is a wxFileHistory loaded from and saved to the profile, and the file
 * commands reach documents through the first registered template. ResetForRestart drops one run's
 * state without saving.
 */
#include "platform/mfc/CWinApp.h"

#include "platform/mfc/CAppRegistry.h"
#include "platform/mfc/CCommandLineInfo.h"
#include "platform/mfc/CDocTemplate.h"
#include "platform/mfc/CDocument.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/TestSeams.h"
#include "platform/mfc/WxText.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

// Set by the most recently constructed app, and cleared only when that same app is destroyed.
CWinApp* g_pApp = nullptr;
// Test seam: AfxTestSetSocketInitFails makes AfxSocketInit report failure.
BOOL g_bSocketInitFails = FALSE;

const char kRecentFileSection[] = "/Recent File List";

// The user's configuration folder.
wxString UserConfigDir() {
    const char* pszXdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts, so a relative one such as "cfg" falls back to
    // $HOME/.config; an unset or empty HOME falls back to wx's home folder.
    if (pszXdg && pszXdg[0] == '/')
        return wxString::FromUTF8(pszXdg);
    const char* pszHome = std::getenv("HOME");
    wxString home = pszHome && *pszHome ? wxString::FromUTF8(pszHome) : wxGetHomeDir();
    return home + "/.config";
}

// Where SetRegistryKey keeps the profile.
wxString RegistryKeyProfile(const CString& strKey, const CString& strProfileName) {
    // For key "K" and app title "T" this gives "<config>/K/T.ini".
    return UserConfigDir() + "/" + ToWx(strKey) + "/" + ToWx(strProfileName) + ".ini";
}

} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    // Without a name, m_pszAppName stays null and AfxGetAppName falls back to the string table.
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    g_pApp = this;
}

CWinApp::~CWinApp() {
    // The app owns its document templates and deletes them here.
    for (CDocTemplate* p : m_templates)
        delete p;
    m_templates.clear();
    // Guarded so that destroying an older app does not clear a newer app's registration.
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

CWnd* AfxGetMainWnd() {
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName() {
    if (g_pApp && g_pApp->m_pszAppName)
        return g_pApp->m_pszAppName;
    // With no app or no name, the title comes from the registry's string table, and is empty when
    // that is missing too.
    const char* psz = CAppRegistry::Get().FindString(AFX_IDS_APP_TITLE);
    return psz ? psz : "";
}

BOOL AfxSocketInit() {
    return !g_bSocketInitFails;
}

void AfxTestSetSocketInitFails(BOOL bFail) {
    g_bSocketInitFails = bFail;
}

void AfxEnableControlContainer() {}

CString AfxLoadStringResource(UINT nID) {
    const char* psz = CAppRegistry::Get().FindString(nID);
    return CString(psz ? psz : "");
}

BOOL AfxLoadString(UINT nID, CString& rString) {
    const char* psz = CAppRegistry::Get().FindString(nID);
    // The string is emptied even on failure, so only the result tells a missing string from an
    // empty one.
    rString = psz ? psz : "";
    return psz != nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    // The profile, including the recent-file list, is written at exit as well.
    SaveStdProfileSettings();
    return 0;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    // The profile file is named after the app title, so the app name has to be set before this
    // call.
    m_strProfileName = AfxGetAppName();
    m_pszProfileName = m_strProfileName;
    OpenProfile(RegistryKeyProfile(m_strRegistryKey, m_strProfileName));
}

void CWinApp::SetConfigProfile(LPCTSTR lpszFormerRegistryKey) {
    const wxString name = wxString::FromUTF8(CAppRegistry::Get().GetAppName());
    const wxString file = UserConfigDir() + "/" + name + "/" + name + ".ini";
    const wxString former =
        RegistryKeyProfile(lpszFormerRegistryKey ? lpszFormerRegistryKey : "", AfxGetAppName());
    // Migrates only when the new file is absent and the former one exists, so an existing new
    // profile is never replaced; the rename is also told not to overwrite.
    if (!wxFileExists(file) && wxFileExists(former)) {
        // Moved, not copied: the former place no longer takes changes that
        // would then be lost. Its folder goes when nothing else is in it.
        wxLogNull noMessages;
        // With logging silenced, a failed folder creation, rename or removal shows no message;
        // Rmdir fails while the old folder still holds other files.
        wxFileName::Mkdir(wxFileName(file).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (wxRenameFile(former, file, false))
            wxFileName::Rmdir(wxFileName(former).GetPath());
    }
    m_strProfileName = FromWx(name);
    m_pszProfileName = m_strProfileName;
    OpenProfile(file);
}

void CWinApp::OpenProfile(const wxString& file) {
    m_strProfilePath = file.utf8_string();
    // Replaces any profile opened before, using the local file only and no global one.
    m_pConfig = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, file, wxEmptyString,
                                               wxCONFIG_USE_LOCAL_FILE);
}

std::string CWinApp::GetProfilePath() const {
    return m_strProfilePath;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = nMaxMRU;
    // The previous list is dropped first, so nMaxMRU of 0 leaves no list and AddToRecentFileList
    // then does nothing.
    m_pRecentFiles.reset();
    if (nMaxMRU == 0)
        return;
    m_pRecentFiles = std::make_unique<wxFileHistory>(nMaxMRU);
    if (m_pConfig) {
        m_pConfig->SetPath(kRecentFileSection);
        m_pRecentFiles->Load(*m_pConfig);
        // Restores the root path so that later relative lookups do not land inside the recent-file
        // section.
        m_pConfig->SetPath("/");
    }
}

void CWinApp::SaveStdProfileSettings() {
    if (!m_pConfig)
        return;
    if (m_pRecentFiles) {
        // The section is cleared before saving so that entries beyond the current count do not
        // linger; a list that shrinks from 4 files to 3 leaves no old file4.
        m_pConfig->DeleteGroup(kRecentFileSection);
        m_pConfig->SetPath(kRecentFileSection);
        m_pRecentFiles->Save(*m_pConfig);
        m_pConfig->SetPath("/");
    }
    // The profile's folder is created first, because the flush writes the file there.
    wxFileName::Mkdir(wxFileName(wxString::FromUTF8(m_strProfilePath)).GetPath(), wxS_DIR_DEFAULT,
                      wxPATH_MKDIR_FULL);
    m_pConfig->Flush();
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    // Ignored when there is no list (nMaxMRU was 0 or nothing was loaded) or when the path is null
    // or empty.
    if (!m_pRecentFiles || !lpszPathName || !*lpszPathName)
        return;
    m_pRecentFiles->AddFileToHistory(PathToWx(lpszPathName));
    ShowRecentFiles();
    SaveStdProfileSettings();
}

void CWinApp::RemoveFromRecentFileList(int nIndex) {
    // Out-of-range indexes, and any index when no list exists, do nothing.
    if (nIndex < 0 || nIndex >= GetRecentFileCount())
        return;
    m_pRecentFiles->RemoveFileFromHistory(static_cast<size_t>(nIndex));
    ShowRecentFiles();
    SaveStdProfileSettings();
}

void CWinApp::ShowRecentFiles() {
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        pFrame->ShowRecentFiles();
}

int CWinApp::GetRecentFileCount() const {
    return m_pRecentFiles ? static_cast<int>(m_pRecentFiles->GetCount()) : 0;
}

CString CWinApp::GetRecentFile(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetRecentFileCount())
        return CString();
    return PathFromWx(m_pRecentFiles->GetHistoryFile(static_cast<size_t>(nIndex)));
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    // A null default gives an empty string; a missing config, section or entry returns the
    // default.
    const CString strDefault(lpszDefault ? lpszDefault : "");
    if (!m_pConfig || !lpszSection || !lpszEntry)
        return strDefault;
    // Section and entry form an absolute key, "/Section/Entry", so the config's current path has
    // no effect.
    const wxString key = "/" + ToWx(lpszSection) + "/" + ToWx(lpszEntry);
    wxString value;
    if (!m_pConfig->Read(key, &value))
        return strDefault;
    return FromWx(value);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (!m_pConfig || !lpszSection || !lpszEntry)
        return FALSE;
    const wxString key = "/" + ToWx(lpszSection) + "/" + ToWx(lpszEntry);
    const bool bDone =
        lpszValue ? m_pConfig->Write(key, ToWx(lpszValue)) : m_pConfig->DeleteEntry(key);
    SaveStdProfileSettings();
    return bDone;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (!m_pConfig || !lpszSection || !lpszEntry)
        return static_cast<UINT>(nDefault);
    const wxString key = "/" + ToWx(lpszSection) + "/" + ToWx(lpszEntry);
    long value = nDefault;
    m_pConfig->Read(key, &value, static_cast<long>(nDefault));
    // The long is cast to UINT, so a negative stored or default value wraps: -1 becomes the
    // largest UINT.
    return static_cast<UINT>(value);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (!m_pConfig || !lpszSection || !lpszEntry)
        return FALSE;
    const wxString key = "/" + ToWx(lpszSection) + "/" + ToWx(lpszEntry);
    const bool bDone = m_pConfig->Write(key, static_cast<long>(nValue));
    SaveStdProfileSettings();
    return bDone;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // Null templates are ignored; added ones are owned by the app.
    if (pTemplate)
        m_templates.push_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (int i = 1; i < m_argc; ++i) {
        const char* pszArg = m_argv ? m_argv[i] : nullptr;
        if (!pszArg)
            continue;
        // A lone "-" is a plain parameter, "-x" passes "x" as a flag, and the final argument is
        // marked as last.
        const BOOL bFlag = pszArg[0] == '-' && pszArg[1] != '\0';
        const CString strParam(bFlag ? pszArg + 1 : pszArg);
        rCmdInfo.ParseParam(strParam, bFlag, i == m_argc - 1);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A handler for ID_FILE_NEW in the command map takes precedence; success means that a main
        // window now exists.
        if (!OnCmdMsg(ID_FILE_NEW))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    default:
        return TRUE;
    }
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    CDocTemplate* pTemplate = GetFirstDocTemplate();
    return pTemplate ? pTemplate->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::OnFileNew() {
    if (CDocTemplate* pTemplate = GetFirstDocTemplate())
        pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    // The filter is the "all files" label followed by "|*.*||".
    const CString strFilter = AfxLoadStringResource(AFX_IDS_ALLFILTER) + "|*.*||";
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, strFilter,
                    m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return;
    OpenDocumentFile(dlg.GetPathName());
}

void CWinApp::OnOpenRecentFile(UINT nID) {
    // The entry index is the offset from ID_FILE_MRU_FILE1, so ID_FILE_MRU_FILE1 + 2 opens entry
    // 2.
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= GetRecentFileCount())
        return;
    // An entry whose file fails to open is removed from both the list and the profile.
    if (!OpenDocumentFile(GetRecentFile(nIndex)))
        RemoveFromRecentFileList(nIndex);
}

void CWinApp::OnAppExit() {
    // A frame closes through its normal close path; any other main window is destroyed directly.
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        pFrame->OnClose();
    else if (m_pMainWnd)
        m_pMainWnd->DestroyWindow();
}

void CWinApp::ResetForRestart() {
    // Drops the run's state without saving the profile: the templates are deleted, while the main
    // window is only forgotten.
    for (CDocTemplate* p : m_templates)
        delete p;
    m_templates.clear();
    m_pMainWnd = nullptr;
    m_pRecentFiles.reset();
    m_pConfig.reset();
    m_nMaxMRU = 0;
    m_strProfilePath.clear();
}
