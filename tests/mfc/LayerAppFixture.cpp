/*
 * theTestApp and CTestDoc::s_strStoredBytes are globals, so each test resets them.
 */
#include "LayerAppFixture.h"

void LayerAppFixture::SetUp() {
    AppFixtureBase::SetUp();
    theTestApp.m_pViewClass = nullptr;
    CTestDoc::s_strStoredBytes.clear();
}
