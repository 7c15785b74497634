// Starts an application of the window layer in-process for one test, in a
// new temporary current folder and with an empty configuration folder (the
// test program's own, emptied before and after each test), and ends it
// after the test. Each variant names its program and gives
// typed access to its frame, view and document.
#pragma once

#include "TestTempDir.h"
#include "platform/mfc/Mfc.h"

#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include <memory>
#include <string>
#include <vector>

class AppFixtureBase : public ::testing::Test {
protected:
    explicit AppFixtureBase(std::string strProgramName);

    void SetUp() override;
    void TearDown() override;

    // Starts the application with these arguments (UTF-8) after the program
    // name; returns what start-up returned.
    BOOL StartApp(const std::vector<std::string>& args = {});
    // Ends a started application (closes the main window, runs the exit).
    void EndApp();

    // The main window, its active view and the view's document; null when
    // there is none.
    static CFrameWnd* MainFrame();
    static CView* ActiveView();
    static CDocument* ActiveDocument();

    // Runs pending events and idle processing.
    static void Pump();

    // Gives the main frame's client area this size and waits until the
    // active view has kept it for a while (a test assertion fails when it
    // does not): the X server answers when it likes, and its answer to an
    // earlier resize can still pass through the earlier size first.
    static void ResizeViewTo(const wxSize& wanted);

    // The start folder (current folder of the application) and the user's
    // configuration folder of this test.
    std::unique_ptr<TestTempDir> m_pDir;
    std::string m_strConfigDir;
    bool m_bStarted = false;

private:
    std::string m_strProgramName;
    void EmptyConfigDir() const;

    std::string m_strOldCwd;
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};
