// The texts that wx and GTK draw themselves (standard dialogs, the help
// viewer, the print dialog) are Japanese like the program's own.
#include "platform/mfc/CFileDialog.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/string.h>
#include <wx/testing.h>
#include <wx/translation.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>

namespace {

// Cancels a file dialog, noting how wx names its Cancel button meanwhile.
class ExpectFileDialogCancel : public wxExpectModalBase<wxFileDialog, ExpectFileDialogCancel> {
public:
    explicit ExpectFileDialogCancel(wxString* pCancel) : m_pCancel(pCancel) {}

protected:
    int OnInvoked(wxFileDialog*) const override {
        *m_pCancel = wxGetTranslation("Cancel");
        return wxID_CANCEL;
    }

private:
    wxString* m_pCancel;
};

TEST(ToolkitTextsTest, WxAndGtkSpeakJapaneseTheCLibraryStaysEnglish) {
    // wx's own catalogue: its standard dialogs and the help viewer's tabs.
    // It is read when the first window that shows its texts opens.
    wxString cancel;
    CFileDialog dlg(FALSE, "txt", "old.txt");
    wxTEST_DIALOG(dlg.DoModal(), ExpectFileDialogCancel(&cancel));
    EXPECT_EQ(wxString::FromUTF8(u8"キャンセル"), cancel);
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

    // The C library's messages, which the program passes on as its texts,
    // stay English.
    EXPECT_STREQ("Input/output error", std::strerror(EIO));
}

} // namespace
