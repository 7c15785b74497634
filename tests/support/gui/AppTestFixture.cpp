#include "AppTestFixture.h"

#include "platform/mfc/TestSeams.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

void AppTestFixture::SetUp() {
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
    if (m_bStartInSetUp) {
        ASSERT_TRUE(StartApp());
    }
}

void AppTestFixture::TearDown() {
    EndApp();
    if (chdir(m_strOldCwd.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << m_strOldCwd;
    if (m_bHadConfig)
        setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    m_pDir.reset();
    m_pConfig.reset();
}

BOOL AppTestFixture::StartApp(const std::vector<std::string>& args) {
    m_args.clear();
    m_args.push_back("tabforge");
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    for (std::string& s : m_args)
        m_argv.push_back(s.data());
    m_argv.push_back(nullptr);
    const BOOL bResult = AfxTestStartApp(static_cast<int>(m_args.size()), m_argv.data());
    m_bStarted = bResult != FALSE;
    return bResult;
}

void AppTestFixture::EndApp() {
    if (!m_bStarted)
        return;
    AfxTestEndApp();
    m_bStarted = false;
}

CMainFrame* AppTestFixture::Frame() const {
    return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
}

CTABFORGEView* AppTestFixture::View() const {
    CMainFrame* pFrame = Frame();
    return pFrame ? dynamic_cast<CTABFORGEView*>(pFrame->GetActiveView()) : nullptr;
}

CTABFORGEDoc* AppTestFixture::Doc() const {
    CTABFORGEView* pView = View();
    return pView ? dynamic_cast<CTABFORGEDoc*>(pView->GetDocument()) : nullptr;
}

void AppTestFixture::Pump() {
    AfxTestPumpEvents();
}
