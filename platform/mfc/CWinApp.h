// The application object: start-up (InitInstance), the document
// templates, the standard file commands and the profile.
//
// The profile: SetRegistryKey(key) places the settings in the file
// "<config>/<key>/<app title>.ini", <config> being $XDG_CONFIG_HOME when set
// (and absolute), else $HOME/.config; SetConfigProfile places them in
// "<config>/<name>/<name>.ini" instead, <name> being the program's system
// name. LoadStdProfileSettings reads the recent-file list (section "Recent
// File List", keys file1..fileN) from it. Every change is written to the
// file at once (the recent-file list when it changes, a value when it is
// written), so that a program that ends in a crash loses none of them; the
// file is written beside and then renamed, so that it is always whole.
//
// The recent-file list shows in the menu where the menu resource has the
// item ID_FILE_MRU_FILE1 (see CFrameWnd); choosing an entry opens its file
// through OpenDocumentFile, and an entry whose file cannot be opened leaves
// the list.
#pragma once

#include "platform/mfc/CCmdTarget.h"
#include "platform/text/CString.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CDocTemplate;
class CDocument;
class CCommandLineInfo;
class wxFileConfig;
class wxFileHistory;
class wxString;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // The profile in the user's configuration folder the XDG way:
    // "<config>/<name>/<name>.ini", <name> being the system name that the
    // program registered (CAppRegistry::SetAppName). When there is no
    // profile there yet but one where SetRegistryKey(lpszFormerKey) keeps
    // it, that one is moved there first: its settings carry over once.
    void SetConfigProfile(LPCTSTR lpszFormerRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void AddToRecentFileList(LPCTSTR lpszPathName);
    void RemoveFromRecentFileList(int nIndex);
    // Profile values of the application's section.
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // The profile file (UTF-8 path), empty before SetRegistryKey.
    std::string GetProfilePath() const;
    // The recent-file list, most recent first.
    int GetRecentFileCount() const;
    CString GetRecentFile(int nIndex) const;
    UINT GetMaxRecentFiles() const { return m_nMaxMRU; }

    // Standard commands.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    // ID_FILE_MRU_FILE1 + i: opens entry i of the recent-file list.
    void OnOpenRecentFile(UINT nID);

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = 1; // SW_SHOWNORMAL
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    // The command line as the program got it (UTF-8).
    int m_argc = 0;
    char** m_argv = nullptr;

    DECLARE_MESSAGE_MAP()

    // For the layer's start and end: forget the templates, main window and
    // profile of a run so that the application can start again.
    void ResetForRestart();

private:
    void OpenProfile(const wxString& file);
    // Shows the recent-file list in the main frame's menu again.
    void ShowRecentFiles();

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    std::vector<CDocTemplate*> m_templates;
    std::unique_ptr<wxFileConfig> m_pConfig;
    std::unique_ptr<wxFileHistory> m_pRecentFiles;
    UINT m_nMaxMRU = 0;
    std::string m_strProfilePath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application title: the app's name (string 57344 by default).
LPCTSTR AfxGetAppName();
BOOL AfxSocketInit();
void AfxEnableControlContainer();
// String nID of the string table; empty when there is none.
CString AfxLoadStringResource(UINT nID);
BOOL AfxLoadString(UINT nID, CString& rString);
