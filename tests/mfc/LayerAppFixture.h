// The layer's test application started in-process for one test (see
// AppFixtureBase), with the default view class and no stored bytes.
#pragma once

#include "AppFixtureBase.h"
#include "TestApp.h"
#include "TestFormView.h"

class LayerAppFixture : public AppFixtureBase {
protected:
    LayerAppFixture() : AppFixtureBase("tabforge-test") {}

    void SetUp() override;

    CTestFrame* Frame() const { return dynamic_cast<CTestFrame*>(MainFrame()); }
    CTestFormView* View() const { return dynamic_cast<CTestFormView*>(ActiveView()); }
    CTestDoc* Doc() const { return dynamic_cast<CTestDoc*>(ActiveDocument()); }
};
