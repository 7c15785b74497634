#include "AppTestFixture.h"

void AppTestFixture::SetUp() {
    AppFixtureBase::SetUp();
    if (HasFatalFailure())
        return;
    // Naming theApp here also links the program's application object into
    // every test program that uses this fixture.
    ASSERT_EQ(AfxGetApp(), &theApp);
    if (m_bStartInSetUp) {
        ASSERT_TRUE(StartApp());
    }
}
