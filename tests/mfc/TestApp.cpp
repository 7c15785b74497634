/*
 * Starts the single-document test program. The constructor registers the app name and the test
 * resource tables with CAppRegistry. InitInstance starts sockets, registers a template for
 * CTestDoc, CTestFrame and the chosen view, then lets ProcessShellCommand create the frame.
 * CTestDoc writes s_strStoredBytes on save and collects whatever an archive holds on load.
 */
#include "TestApp.h"

#include "TestFormView.h"
#include "TestResources.h"
#include "platform/mfc/CAppRegistry.h"

std::string CTestDoc::s_strStoredBytes;

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

CTestDoc::CTestDoc() = default;

void CTestDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (!s_strStoredBytes.empty())
            ar.Write(s_strStoredBytes.data(), static_cast<UINT>(s_strStoredBytes.size()));
    } else {
        char buf[256];
        UINT n;
        // Reads in 256-byte chunks until Read returns 0, so a file of any length is kept whole.
        while ((n = ar.Read(buf, sizeof buf)) > 0)
            m_strLoaded.append(buf, n);
    }
}

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

CTestFrame::CTestFrame() = default;

BOOL CTestFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.cx = 1200;
    cs.cy = 1000;
    return TRUE;
}

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CTestApp::CTestApp() {
    CAppRegistry& registry = CAppRegistry::Get();
    registry.SetAppName("layertest");
    registry.SetResources(TestResourceTables());
}

CTestApp theTestApp;

BOOL CTestApp::InitInstance() {
    // When the socket start fails, the box appears and start-up ends before any template or window
    // exists.
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_TEST_SOCKETS_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    AddDocTemplate(
        new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                               m_pViewClass ? m_pViewClass : RUNTIME_CLASS(CTestFormView)));
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    m_pMainWnd->SetWindowText("Layer Test");
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}
