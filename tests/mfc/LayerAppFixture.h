// Starts the layer's test application in-process, in a new temporary
// current folder with a temporary configuration folder.
#pragma once

#include "TestApp.h"
#include "TestFormView.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class LayerAppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    BOOL StartApp(const std::vector<std::string>& args = {});
    void EndApp();

    CTestFrame* Frame() const { return dynamic_cast<CTestFrame*>(theTestApp.m_pMainWnd); }
    CTestFormView* View() const;
    CTestDoc* Doc() const;
    static void Pump();

    std::unique_ptr<TestTempDir> m_pDir;
    std::unique_ptr<TestTempDir> m_pConfig;
    bool m_bStarted = false;

private:
    std::string m_strOldCwd;
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};
