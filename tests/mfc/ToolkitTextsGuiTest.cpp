// The texts that wx and GTK draw themselves (standard dialogs, the help
// viewer, the print dialog) are Japanese like the program's own.
#include "platform/mfc/TestSeams.h"

#include <gtest/gtest.h>
#include <wx/string.h>
#include <wx/translation.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>

namespace {

TEST(ToolkitTextsTest, WxAndGtkSpeakJapaneseTheCLibraryStaysEnglish) {
    // wx's own catalogue: its standard dialogs and the help viewer's tabs.
    // It is read once the first events have been handled.
    AfxTestPumpEvents();
    const struct {
        const char* pszEnglish;
        const char* pszJapanese;
    } kWx[] = {{"Cancel", u8"キャンセル"},
               {"Contents", u8"目次"},
               {"Index", u8"索引"},
               {"Search", u8"検索"}};
    for (const auto& t : kWx)
        EXPECT_EQ(wxString::FromUTF8(t.pszJapanese), wxGetTranslation(t.pszEnglish))
            << t.pszEnglish;

    // GTK's catalogue: the print and file dialogs.
    using DGetText = const char* (*)(const char*, const char*);
    auto pfnDGetText = reinterpret_cast<DGetText>(dlsym(RTLD_DEFAULT, "g_dgettext"));
    ASSERT_NE(nullptr, pfnDGetText);
    EXPECT_STREQ(u8"印刷", pfnDGetText("gtk30", "Print"));

    // The C library's messages, which the program passes on as CP932
    // texts, stay English.
    EXPECT_STREQ("Input/output error", std::strerror(EIO));
}

} // namespace
