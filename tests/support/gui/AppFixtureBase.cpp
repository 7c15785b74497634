#include "AppFixtureBase.h"

#include "platform/mfc/TestSeams.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>

AppFixtureBase::AppFixtureBase(std::string strProgramName)
    : m_strProgramName(std::move(strProgramName)) {}

void AppFixtureBase::SetUp() {
    char buf[PATH_MAX];
    m_strOldCwd = getcwd(buf, sizeof buf) ? buf : "/";
    if (const char* psz = std::getenv("XDG_CONFIG_HOME")) {
        m_bHadConfig = true;
        m_strOldConfig = psz;
    }
    m_pDir = std::make_unique<TestTempDir>();
    m_pConfig = std::make_unique<TestTempDir>();
    ASSERT_EQ(0, chdir(m_pDir->Path().c_str()));
    setenv("XDG_CONFIG_HOME", m_pConfig->Path().c_str(), 1);
    AfxTestSetSocketInitFails(FALSE);
}

void AppFixtureBase::TearDown() {
    EndApp();
    AfxTestSetSocketInitFails(FALSE);
    if (chdir(m_strOldCwd.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << m_strOldCwd;
    if (m_bHadConfig)
        setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    m_pDir.reset();
    m_pConfig.reset();
}

BOOL AppFixtureBase::StartApp(const std::vector<std::string>& args) {
    m_args.assign(1, m_strProgramName);
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    for (std::string& s : m_args)
        m_argv.push_back(s.data());
    m_argv.push_back(nullptr);
    const BOOL bResult = AfxTestStartApp(static_cast<int>(m_args.size()), m_argv.data());
    m_bStarted = bResult != FALSE;
    return bResult;
}

void AppFixtureBase::EndApp() {
    if (!m_bStarted)
        return;
    AfxTestEndApp();
    m_bStarted = false;
}

CFrameWnd* AppFixtureBase::MainFrame() {
    CWinApp* pApp = AfxGetApp();
    return pApp ? dynamic_cast<CFrameWnd*>(pApp->m_pMainWnd) : nullptr;
}

CView* AppFixtureBase::ActiveView() {
    CFrameWnd* pFrame = MainFrame();
    return pFrame ? pFrame->GetActiveView() : nullptr;
}

CDocument* AppFixtureBase::ActiveDocument() {
    CView* pView = ActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void AppFixtureBase::ResizeViewTo(const wxSize& wanted) {
    ASSERT_NE(nullptr, MainFrame());
    ASSERT_NE(nullptr, ActiveView());
    wxFrame* pFrame = MainFrame()->GetWxFrame();
    wxWindow* pView = ActiveView()->GetWx();
    pFrame->SetClientSize(wanted);
    int nSteady = 0;
    for (int i = 1; i <= 300 && nSteady < 5; ++i) {
        wxMilliSleep(10);
        Pump();
        nSteady = pView->GetSize() == wanted ? nSteady + 1 : 0;
        // wx may have taken a late answer of the X server for the size
        // asked for now and skipped the request: ask once more by way of
        // another size.
        if (i % 100 == 0 && nSteady == 0) {
            pFrame->SetClientSize(wanted + wxSize(1, 1));
            Pump();
            pFrame->SetClientSize(wanted);
        }
    }
    ASSERT_EQ(wanted, pView->GetSize());
}

void AppFixtureBase::Pump() {
    AfxTestPumpEvents();
}
