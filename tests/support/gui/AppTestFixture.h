// The whole program started in-process for one test (see AppFixtureBase).
// Start-up runs in SetUp unless the test class sets m_bStartInSetUp to
// false (to start it itself with StartApp).
#pragma once

#include "AppFixtureBase.h"
#include "app/mainfrm.h"
#include "app/tabforge.h"
#include "app/tabforgedoc.h"
#include "form/tabforgeview.h"

class AppTestFixture : public AppFixtureBase {
protected:
    AppTestFixture() : AppFixtureBase("tabforge") {}

    void SetUp() override;

    CTABFORGEApp& App() { return theApp; }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(MainFrame()); }
    CTABFORGEView* View() const { return dynamic_cast<CTABFORGEView*>(ActiveView()); }
    CTABFORGEDoc* Doc() const { return dynamic_cast<CTABFORGEDoc*>(ActiveDocument()); }

    // What the form shows, as the bytes it holds: the names under the
    // tree's root, and the grid's rows below the header with their cells
    // joined by '|'.
    std::vector<std::string> TreeTables() const;
    std::vector<std::string> GridRows() const;

    bool m_bStartInSetUp = true;
};
