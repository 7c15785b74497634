// The main of every GUI test program: the toolkit's environment and a
// configuration folder for the whole run are set first, before any thread
// starts (the fixtures empty the folder for each test); wx is initialised
// (under Xvfb) on the window layer's application object for the whole run,
// GoogleTest runs every test, an application a test left started is ended,
// wx is cleaned up. A wx assertion fails the running test instead of
// showing a dialog; wx's log goes to stderr instead of message boxes.
#include "TestTempDir.h"
#include "app/startenvironment.h"
#include "platform/mfc/CMfcWxApp.h"
#include "platform/mfc/TestSeams.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    std::fprintf(stderr, "wx assertion %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    ADD_FAILURE() << "wx assertion at " << file.utf8_str().data() << ":" << line << ": "
                  << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

} // namespace

int main(int argc, char** argv) {
    const TestTempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    SetStartEnvironment();
    testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot initialise wxWidgets (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    wxLog::SetActiveTarget(new wxLogStderr);
    const int nResult = RUN_ALL_TESTS();
    AfxTestEndApp();
    delete wxLog::SetActiveTarget(nullptr);
    wxEntryCleanup();
    return nResult;
}
