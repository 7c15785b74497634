// A fixture that starts the whole program in-process, in a new temporary
// current folder and with a temporary configuration folder, and ends it
// after the test. Start-up runs in SetUp unless the test class sets
// m_bStartInSetUp to false (to start it itself with StartApp).
#pragma once

#include "TestTempDir.h"
#include "app/mainfrm.h"
#include "app/tabforge.h"
#include "app/tabforgedoc.h"
#include "form/tabforgeview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AppTestFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with these arguments (UTF-8) after the program
    // name; returns what start-up returned.
    BOOL StartApp(const std::vector<std::string>& args = {});
    // Ends a started program (closes the main window, runs the exit).
    void EndApp();

    CTABFORGEApp& App() { return theApp; }
    CMainFrame* Frame() const;
    CTABFORGEView* View() const;
    CTABFORGEDoc* Doc() const;

    // Runs pending events and idle processing.
    static void Pump();

    // The start folder (current folder of the program) and the user's
    // configuration folder of this test.
    std::unique_ptr<TestTempDir> m_pDir;
    std::unique_ptr<TestTempDir> m_pConfig;
    bool m_bStartInSetUp = true;
    bool m_bStarted = false;

private:
    std::string m_strOldCwd;
    std::string m_strOldConfig;
    bool m_bHadConfig = false;
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};
