// What the test application registered: its strings before the
// framework's, and look-ups that find only what was registered.
#include "LayerAppFixture.h"
#include "platform/mfc/CAppRegistry.h"

namespace {

class AppRegistryTest : public LayerAppFixture {
protected:
    void SetUp() override {
        LayerAppFixture::SetUp();
        ASSERT_TRUE(StartApp());
    }
};

TEST_F(AppRegistryTest, ProgramStringsComeFirstAndTheFrameworkFillsTheRest) {
    const struct {
        UINT nID;
        const char* pszExpected;
    } cases[] = {
        {AFX_IDS_APP_TITLE, "LAYERTEST"},                  // the program's only
        {AFX_IDS_SAVEFILE, "別名で保存"},                  // the program's over the framework's
        {AFX_IDS_OPENFILE, "開く"},                        // the framework's own
        {AFX_IDS_UNTITLED, "無題"},                        // the framework's own
        {ID_HELP, "ヘルプのトピックを表示します\nヘルプ"}, // a command prompt
        {4242, ""},                                        // nobody's
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszExpected, AfxLoadStringResource(c.nID).GetString()) << c.nID;
    CString str("old");
    EXPECT_FALSE(AfxLoadString(4242, str));
    EXPECT_STREQ("", str.GetString());
    EXPECT_STREQ("LAYERTEST", AfxGetAppName());
}

TEST_F(AppRegistryTest, LookUpsFindOnlyWhatWasRegistered) {
    const CAppRegistry& registry = CAppRegistry::Get();
    EXPECT_NE(nullptr, registry.FindDialog(IDD_TEST_DIALOG));
    EXPECT_EQ(nullptr, registry.FindDialog(IDR_TEST_FRAME));
    EXPECT_NE(nullptr, registry.FindMenu(IDR_TEST_FRAME));
    EXPECT_EQ(nullptr, registry.FindMenu(IDD_TEST_FORM));
    EXPECT_NE(nullptr, registry.FindAccelTable(IDR_TEST_FRAME));
    EXPECT_EQ(nullptr, registry.FindAccelTable(IDD_TEST_FORM));
    EXPECT_NE(nullptr, registry.FindIconXpm(IDR_TEST_FRAME));
    EXPECT_EQ(nullptr, registry.FindIconXpm(IDD_TEST_FORM));
    EXPECT_EQ("layertest", registry.GetAppName());
}

} // namespace
