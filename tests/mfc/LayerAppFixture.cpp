#include "LayerAppFixture.h"

#include "platform/mfc/TestSeams.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

void LayerAppFixture::SetUp() {
    char buf[PATH_MAX];
    m_strOldCwd = getcwd(buf, sizeof buf) ? buf : "/";
    m_pDir = std::make_unique<TestTempDir>();
    m_pConfig = std::make_unique<TestTempDir>();
    ASSERT_EQ(0, chdir(m_pDir->Path().c_str()));
    setenv("XDG_CONFIG_HOME", m_pConfig->Path().c_str(), 1);
    theTestApp.m_pViewClass = nullptr;
    CTestDoc::s_strStoredBytes.clear();
    AfxTestSetSocketInitFails(FALSE);
}

void LayerAppFixture::TearDown() {
    EndApp();
    AfxTestSetSocketInitFails(FALSE);
    EXPECT_EQ(0, chdir(m_strOldCwd.c_str()));
    unsetenv("XDG_CONFIG_HOME");
    m_pDir.reset();
    m_pConfig.reset();
}

BOOL LayerAppFixture::StartApp(const std::vector<std::string>& args) {
    m_args.assign(1, "tabforge-test");
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    for (std::string& s : m_args)
        m_argv.push_back(s.data());
    m_argv.push_back(nullptr);
    const BOOL bResult = AfxTestStartApp(static_cast<int>(m_args.size()), m_argv.data());
    m_bStarted = bResult != FALSE;
    return bResult;
}

void LayerAppFixture::EndApp() {
    if (!m_bStarted)
        return;
    AfxTestEndApp();
    m_bStarted = false;
}

CTestFormView* LayerAppFixture::View() const {
    CTestFrame* pFrame = Frame();
    return pFrame ? dynamic_cast<CTestFormView*>(pFrame->GetActiveView()) : nullptr;
}

CTestDoc* LayerAppFixture::Doc() const {
    CTestFormView* pView = View();
    return pView ? dynamic_cast<CTestDoc*>(pView->GetDocument()) : nullptr;
}

void LayerAppFixture::Pump() {
    AfxTestPumpEvents();
}
