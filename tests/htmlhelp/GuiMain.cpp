// Runs the help viewer tests inside a wx application (under Xvfb).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace {

class HelpTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new HelpTestApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    int nResult = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return nResult;
}
