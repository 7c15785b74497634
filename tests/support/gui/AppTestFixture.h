// The whole program started in-process for one test (see AppFixtureBase).
// Start-up runs in SetUp unless the test class sets m_bStartInSetUp to
// false (to start it itself with StartApp).
#pragma once

#include "AppFixtureBase.h"
#include "app/mainfrm.h"
#include "app/tabforge.h"
#include "app/tabforgedoc.h"
#include "form/tabforgeview.h"

#include <string>
#include <vector>

class AppTestFixture : public AppFixtureBase {
protected:
    AppTestFixture() : AppFixtureBase("tabforge") {}

    void SetUp() override;

    CTABFORGEApp& App() { return theApp; }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(MainFrame()); }
    CTABFORGEView* View() const { return dynamic_cast<CTABFORGEView*>(ActiveView()); }
    CTABFORGEDoc* Doc() const { return dynamic_cast<CTABFORGEDoc*>(ActiveDocument()); }

    // The texts (UTF-8) of the table items under the tree's root, in order,
    // and the first item of a given text (null when there is none).
    std::vector<std::string> TreeTables() const;
    HTREEITEM TreeItem(const std::string& strName) const;

    bool m_bStartInSetUp = true;
};
