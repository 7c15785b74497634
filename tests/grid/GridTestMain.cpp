// Starts wx for the grid tests; a wx assertion fails the running test.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {
// Turns a wx assertion into a non-fatal gtest failure of the running test, naming the condition,
// message, function and place; the test goes on.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond.utf8_str().data() << " (" << msg.utf8_str().data()
                  << ") in " << func.utf8_str().data() << " at " << file.utf8_str().data() << ":"
                  << line;
}
} // namespace

int main(int argc, char** argv) {
    // Runs before wx sees argv, so gtest's own flags are removed first.
    testing::InitGoogleTest(&argc, argv);
    // The instance must be set before wxEntryStart, which initialises wx around it. A setup
    // failure returns 2, which differs from the 0 or 1 that RUN_ALL_TESTS gives.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    // Installed only after startup, so assertions during initialisation still use wx's default
    // handler.
    wxSetAssertHandler(FailOnAssert);
    const int nResult = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return nResult;
}
