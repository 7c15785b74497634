/*
 * Sets up and tears down one in-process run of the application around a test. SetUp records the
 * current folder, checks that XDG_CONFIG_HOME names the run's tf-test- folder and empties it, then
 * moves into a new temporary folder. TearDown ends any started application, returns to the
 * recorded folder, drops the temporary one and empties the configuration folder again. StartApp
 * builds a null-terminated argv whose strings live in m_args. MainFrame, ActiveView and
 * ActiveDocument each step down from the application object and give null at the first missing
 * link.
 */
#include "AppFixtureBase.h"

#include "platform/mfc/TestSeams.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

AppFixtureBase::AppFixtureBase(std::string strProgramName)
    : m_strProgramName(std::move(strProgramName)) {}

void AppFixtureBase::SetUp() {
    char buf[PATH_MAX];
    // When getcwd fails, for example on a path longer than PATH_MAX, teardown returns to the root
    // folder instead.
    m_strOldCwd = getcwd(buf, sizeof buf) ? buf : "/";
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    // Only the folder that the test program's main made is ever emptied.
    ASSERT_TRUE(pszConfig &&
                std::filesystem::path(pszConfig).filename().string().rfind("tf-test-", 0) == 0)
        << "XDG_CONFIG_HOME is set by the test program's main";
    m_strConfigDir = pszConfig;
    EmptyConfigDir();
    m_pDir = std::make_unique<TestTempDir>();
    ASSERT_EQ(0, chdir(m_pDir->Path().c_str()));
    // The seam is reset to FALSE here and again at teardown, so a value one test set never carries
    // into the next.
    AfxTestSetSocketInitFails(FALSE);
}

void AppFixtureBase::TearDown() {
    // Ending first lets the application close while the temporary folder is still current and
    // still exists.
    EndApp();
    AfxTestSetSocketInitFails(FALSE);
    if (chdir(m_strOldCwd.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << m_strOldCwd;
    m_pDir.reset();
    EmptyConfigDir();
}

void AppFixtureBase::EmptyConfigDir() const {
    std::error_code ec;
    // Errors go into ec: a missing folder yields no entries, and a failed removal is passed over
    // instead of failing the test.
    for (const auto& entry : std::filesystem::directory_iterator(m_strConfigDir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

BOOL AppFixtureBase::StartApp(const std::vector<std::string>& args) {
    // m_argv holds pointers into m_args, so both are rebuilt on each start; args {"a.accdb"} gives
    // argc 2 and argv {program name, "a.accdb", nullptr}.
    m_args.assign(1, m_strProgramName);
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    for (std::string& s : m_args)
        m_argv.push_back(s.data());
    m_argv.push_back(nullptr);
    const BOOL bResult = AfxTestStartApp(static_cast<int>(m_args.size()), m_argv.data());
    // Only a successful start marks the application as started, so EndApp after a failed start
    // does nothing.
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
    // dynamic_cast gives null when the main window is not a frame.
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
    // Waits at most 300 rounds of 10 ms and stops once the view has matched the wanted size in 5
    // consecutive rounds; any mismatch resets the count to 0.
    for (int i = 1; i <= 300 && nSteady < 5; ++i) {
        wxMilliSleep(10);
        Pump();
        nSteady = pView->GetSize() == wanted ? nSteady + 1 : 0;
        // wx may have taken a late answer of the X server for the size
        // asked for now and skipped the request: ask once more by way of
        // another size.
        if (i % 100 == 0 && nSteady == 0) {
            // At rounds 100, 200 and 300 with no match, a size one pixel larger is sent first, so
            // the final request differs from the last one wx saw.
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
