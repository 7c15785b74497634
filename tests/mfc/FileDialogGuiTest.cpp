// The file dialog (filters, default extension, flags) and a modal dialog
// built from a template.
#include "LayerAppFixture.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "platform/mfc/WxText.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

namespace {

// Each MFC filter must come back as the wx wildcard without its closing double bar, including
// non-ASCII and emoji text; a null filter gives wx's default wildcard.
TEST(FileDialogFilter, BecomesTheWxWildcard) {
    struct Case {
        const char* pszFilter;
        const char* pszWildcard;
    };
    const Case cases[] = {
        {"データベースファイル(*.db)|*.db|全て(*.*)|*.*||",
         "データベースファイル(*.db)|*.db|全て(*.*)|*.*"},
        {"テキスト(*.txt)|*.txt||", "テキスト(*.txt)|*.txt"},
        {"ポソ café 😀(*.mdb)|*.mdb||", "ポソ café 😀(*.mdb)|*.mdb"},
        {"Access(*.mdb;*.accdb)|*.mdb;*.accdb||", "Access(*.mdb;*.accdb)|*.mdb;*.accdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.pszWildcard), CFileDialog::FilterToWildcard(c.pszFilter));
    EXPECT_EQ(wxString(wxFileSelectorDefaultWildcardStr), CFileDialog::FilterToWildcard(nullptr));
}

// The default extension is added only when the file name has none: a dot in a folder name does not
// count, and a leading dot on the extension is not doubled.
TEST(FileDialogDefaultExt, IsAddedToANameWithoutExtension) {
    // An existing file without an extension is the file chosen.
    TestTempDir dir;
    const std::string strExisting = dir.File(u8"plain caf\u00E9");
    WriteFile(strExisting, "x");
    // strNew is never written, so unlike strExisting it must get the extension.
    const std::string strNew = dir.File(u8"new caf\u00E9");
    struct Case {
        std::string strPath;
        const char* pszDefExt;
        std::string strExpected;
    };
    const Case cases[] = {
        {"/tmp/new", "db", "/tmp/new.db"},
        {"/tmp/new", ".db", "/tmp/new.db"},
        {"/tmp/new.sqlite", "db", "/tmp/new.sqlite"},
        {"/tmp/dir.d/new", "db", "/tmp/dir.d/new.db"},
        {"/tmp/new", nullptr, "/tmp/new"},
        {u8"/tmp/データ", "db", u8"/tmp/データ.db"},
        {strExisting, "db", strExisting},
        {strNew, "db", strNew + ".db"},
    };
    // The result is compared as a std::string against UTF-8 literals, so the CString conversion
    // must give the UTF-8 bytes for the non-ASCII cases.
    for (const Case& c : cases) {
        const CString strPath = CString(c.strPath.c_str());
        EXPECT_EQ(c.strExpected, std::string(CFileDialog::AddDefaultExt(strPath, c.pszDefExt)));
    }
}

// Open dialogs gain wxFD_FILE_MUST_EXIST only with OFN_FILEMUSTEXIST; a save dialog built with the
// constructor's default flags gets the overwrite prompt, and passing only OFN_HIDEREADONLY drops
// it.
TEST(FileDialogFlags, MapToTheWxStyles) {
    EXPECT_EQ(wxFD_OPEN, CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY).GetWxStyle());
    EXPECT_EQ(wxFD_OPEN | wxFD_FILE_MUST_EXIST,
              CFileDialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST).GetWxStyle());
    EXPECT_EQ(wxFD_SAVE | wxFD_OVERWRITE_PROMPT, CFileDialog(FALSE).GetWxStyle());
    EXPECT_EQ(wxFD_SAVE, CFileDialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY).GetWxStyle());
}

class FileDialogTest : public LayerAppFixture {};

// The dialog is answered with a name without an extension, so path, name, extension and title must
// all show the added default extension "db".
TEST_F(FileDialogTest, ChosenFileComesBackWithTheDefaultExtension) {
    ASSERT_TRUE(StartApp());
    const std::string strChosen = m_pDir->File(u8"新しい");
    CFileDialog dlg(TRUE, "db", nullptr, OFN_HIDEREADONLY,
                    "データベースファイル(*.db)|*.db|全て(*.*)|*.*||", View());
    INT_PTR nResult = 0;
    // wxTEST_DIALOG runs DoModal and answers the modal wxFileDialog it opens with strChosen
    // instead of showing it.
    wxTEST_DIALOG(nResult = dlg.DoModal(),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(strChosen)));
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ(strChosen + ".db", std::string(dlg.GetPathName()));
    EXPECT_STREQ("新しい.db", dlg.GetFileName().GetString());
    EXPECT_STREQ("db", dlg.GetFileExt().GetString());
    EXPECT_STREQ("新しい", dlg.GetFileTitle().GetString());
}

// Cancels a file dialog.
class ExpectFileDialogCancel : public wxExpectModalBase<wxFileDialog, ExpectFileDialogCancel> {
protected:
    int OnInvoked(wxFileDialog*) const override { return wxID_CANCEL; }
};

// No parent window is passed here; cancelling leaves path and file name empty, even though
// "old.txt" was the initial name.
TEST_F(FileDialogTest, CancelGivesNoPath) {
    CFileDialog dlg(FALSE, "txt", "old.txt");
    INT_PTR nResult = 0;
    wxTEST_DIALOG(nResult = dlg.DoModal(), ExpectFileDialogCancel());
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
    EXPECT_TRUE(dlg.GetFileName().IsEmpty());
}

// Records the test dialog as shown and presses one of its buttons.
class ExpectFieldDialog : public wxExpectModalBase<wxDialog, ExpectFieldDialog> {
public:
    // OnInvoked writes through these pointers, so their targets must outlive the wxTEST_DIALOG
    // call that uses this expectation.
    ExpectFieldDialog(int nButton, wxString* pTitle, wxArrayString* pButtons, wxSize* pSize)
        : m_nButton(nButton), m_pTitle(pTitle), m_pButtons(pButtons), m_pSize(pSize) {}

protected:
    // Reads the dialog while it is modal, collecting button labels in child order, and returns
    // m_nButton as the dialog's result.
    int OnInvoked(wxDialog* pDlg) const override {
        *m_pTitle = pDlg->GetTitle();
        for (wxWindow* p : pDlg->GetChildren()) {
            if (auto* pButton = dynamic_cast<wxButton*>(p))
                m_pButtons->Add(pButton->GetLabel());
        }
        *m_pSize = pDlg->GetClientSize();
        return m_nButton;
    }

private:
    int m_nButton;
    wxString* m_pTitle;
    wxArrayString* m_pButtons;
    wxSize* m_pSize;
};

// Each pass builds a fresh CDialog; wxID_OK and wxID_CANCEL must come back as IDOK and IDCANCEL,
// and no wx dialog remains after DoModal.
TEST_F(FileDialogTest, TemplateDialogHasItsCaptionAndTwoButtons) {
    ASSERT_TRUE(StartApp());
    struct Case {
        int nButton;
        INT_PTR nExpected;
    };
    for (const Case& c : {Case{wxID_OK, IDOK}, Case{wxID_CANCEL, IDCANCEL}}) {
        CDialog dlg(IDD_TEST_DIALOG);
        wxString title;
        wxArrayString buttons;
        wxSize size;
        INT_PTR nResult = 0;
        wxTEST_DIALOG(nResult = dlg.DoModal(),
                      ExpectFieldDialog(c.nButton, &title, &buttons, &size));
        EXPECT_EQ(c.nExpected, nResult);
        EXPECT_EQ(wxString::FromUTF8(u8"ﾀﾞｲｱﾛｸﾞ"), title);
        ASSERT_EQ(2u, buttons.size());
        EXPECT_EQ("OK", buttons[0]);
        EXPECT_EQ(wxString::FromUTF8(u8"ｷｬﾝｾﾙ"), buttons[1]);
        EXPECT_GT(size.x, 200);
        EXPECT_EQ(nullptr, dlg.GetWx());
    }
    // An id with no registered template makes DoModal return -1 without opening any dialog to
    // answer.
    CDialog missing(4242);
    EXPECT_EQ(-1, missing.DoModal());
}

} // namespace
