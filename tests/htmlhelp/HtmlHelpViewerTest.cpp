// The help command's viewer on real widgets: the table of contents of a
// book compiled here, the program's own book in place of a missing or
// damaged file, the start folder's book first, one viewer re-used.
#include "platform/htmlhelp/HtmlHelpViewer.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "htmlhelp/ChmMaker.h"
#include "platform/htmlhelp/HelpBookFSHandler.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "platform/mfc/CAppRegistry.h"
#include "platform/text/CString.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/helpwnd.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// The book a program would register: the program's own book, found in the
// build tree.
HelpBookPlace ProgramBook() {
    // Registers the program's book by file name and data folder name, with the build tree as the
    // only extra folder to search.
    HelpBookPlace place;
    place.strFileName = "Sqlite.chm";
    place.strDataFolderName = "tabforge";
    place.vecFolders = {TF_HELP_BUILD_DIR};
    return place;
}

class ProgramBookEnvironment : public ::testing::Environment {
public:
    // Runs once before any test, so every HtmlHelp call can find the program's book from the build
    // tree.
    void SetUp() override { CAppRegistry::Get().SetHelpBook(ProgramBook()); }
};
::testing::Environment* const g_pBookEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramBookEnvironment);

// Decodes the bytes as UTF-8 explicitly, rather than through wxString's narrow-string conversion.
wxString U(const char* psz) {
    return wxString::FromUTF8(psz);
}

void Pump() {
    for (int i = 0; i < 5; ++i) {
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

// A closed frame stays in wxTopLevelWindows until idle time deletes it, so frames already being
// deleted are not counted.
int CountHelpFrames() {
    int n = 0;
    for (wxWindow* pWindow : wxTopLevelWindows)
        if (pWindow->GetName() == HtmlHelpViewer::kFrameName && !pWindow->IsBeingDeleted())
            ++n;
    return n;
}

// The program's own book as the viewer finds it: the first readable one.
std::string BundledBook() {
    // Returns the first listed path that ChmBook can open, or "" when none opens.
    for (const std::string& s : HtmlHelpViewer::BundledBookPaths()) {
        ChmBook book;
        if (book.Open(s))
            return s;
    }
    return "";
}

class HtmlHelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts each test with no viewer frame left over from the previous one; the panel is the
        // window passed to HtmlHelp as the caller.
        HtmlHelpViewer::Get().Close();
        Pump();
        m_pOwner = new wxFrame(nullptr, wxID_ANY, wxT("owner"));
        m_pPanel = new wxPanel(m_pOwner);
        m_pOwner->Show();
        Pump();
    }
    void TearDown() override {
        HtmlHelpViewer::Get().Close();
        // m_pOwner is nullptr when the test has already destroyed it.
        if (m_pOwner != nullptr)
            m_pOwner->Destroy();
        Pump();
    }

    // The help command as the form makes it: the path, the caller a window
    // inside the main frame.
    HWND ShowToc(const std::string& strUtf8Path) {
        CString strPath(strUtf8Path.c_str());
        // The returned handle is the viewer's frame, or nullptr when nothing is shown.
        HWND hwnd = HtmlHelp(m_pPanel, strPath, HH_DISPLAY_TOC, 0);
        Pump();
        return hwnd;
    }

    // Three entries, the third with no charset declaration, so that page's rendering can be
    // checked.
    std::string SmallBook(const std::string& strFileName = "small.chm") {
        ChmMaker maker(u8"小さな本",
                       {{1, u8"第一章", "one.htm", u8"<h1>一つ目の頁です</h1>", true},
                        {2, u8"第一節", "two.htm", u8"<p>二つ目の頁です</p>", true},
                        {1, u8"第二章", "three.htm", u8"<p>三つ目の頁は宣言なし</p>", false}});
        return maker.Build(m_folder.Path(), strFileName);
    }

    TestTempDir m_folder;
    wxFrame* m_pOwner = nullptr;
    wxPanel* m_pPanel = nullptr;
};

TEST_F(HtmlHelpViewerTest, ShowsTheContentsOfABookBuiltHere) {
    std::string strChm = SmallBook();
    ASSERT_FALSE(strChm.empty()) << "chmcmd could not build the test book";
    HWND hwnd = ShowToc(strChm);
    HtmlHelpViewer& viewer = HtmlHelpViewer::Get();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(hwnd, viewer.GetFrame());
    EXPECT_TRUE(hwnd->IsShown());
    EXPECT_EQ(hwnd->GetParent(), m_pOwner) << "owned by the caller's top-level window";
    EXPECT_EQ(viewer.GetBookPath(), strChm);
    EXPECT_EQ(viewer.GetBookTitle(), U(u8"小さな本"));
    EXPECT_TRUE(viewer.IsContentsTabShown());

    std::vector<wxString> expected = {U(u8"小さな本"), U(u8"第一章"), U(u8"第一節"), U(u8"第二章")};
    // The first title is the book's own title, followed by the entries in order, which gives 4
    // items.
    EXPECT_EQ(viewer.GetTocTitles(), expected);
    EXPECT_EQ(viewer.GetTocItemCount(), 4);

    // The first page, shown in its declared character set.
    EXPECT_NE(viewer.GetPageText().Find(U(u8"一つ目の頁です")), wxNOT_FOUND)
        << viewer.GetPageText();
    // A page that declares no character set still reads right.
    ASSERT_TRUE(viewer.GetHelpWindow()->Display(wxT("three.htm")));
    Pump();
    EXPECT_NE(viewer.GetPageText().Find(U(u8"三つ目の頁は宣言なし")), wxNOT_FOUND)
        << viewer.GetPageText();
}

TEST_F(HtmlHelpViewerTest, ShowsTheProgramsBookWhenTheFileIsNoBook) {
    std::string strBundled = BundledBook();
    ASSERT_FALSE(strBundled.empty()) << "the program's book was not built";
    std::string strGood = SmallBook();
    ASSERT_FALSE(strGood.empty());
    std::mt19937 rng(99);
    std::string strRandom(30000, '\0');
    for (char& ch : strRandom)
        ch = static_cast<char>(rng());

    struct Case {
        const char* pszName;
        std::string strContent; // "<none>": no file at all
    };
    const Case cases[] = {
        {"missing", "<none>"},
        {"empty", ""},
        {"random bytes", strRandom},
        {"cut short", ReadFile(strGood).substr(0, 200)},
        {"signature, then random bytes", "ITSF" + strRandom},
    };
    for (const Case& c : cases) {
        HtmlHelpViewer::Get().Close();
        // Each bad file gets the program's book's name in the test folder; the viewer must still
        // show the bundled book found by BundledBook.
        std::string strPath = m_folder.File("Sqlite.chm");
        fs::remove(strPath);
        if (c.strContent != "<none>")
            WriteFile(strPath, c.strContent);
        HWND hwnd = ShowToc(strPath);
        ASSERT_NE(hwnd, nullptr) << c.pszName;
        EXPECT_EQ(HtmlHelpViewer::Get().GetBookPath(), strBundled) << c.pszName;
        EXPECT_EQ(HtmlHelpViewer::Get().GetBookTitle(), U(u8"TableForge ヘルプ")) << c.pszName;
        EXPECT_TRUE(HtmlHelpViewer::Get().IsContentsTabShown()) << c.pszName;
        // The program's book has more than 5 contents items, unlike any test book.
        EXPECT_GT(HtmlHelpViewer::Get().GetTocItemCount(), 5) << c.pszName;
    }
}

TEST_F(HtmlHelpViewerTest, TheStartFoldersBookWins) {
    // A book with the program's book's name is built in the test folder; either path separator
    // must select it over the bundled copy.
    std::string strChm = SmallBook("Sqlite.chm");
    ASSERT_FALSE(strChm.empty());
    struct Case {
        const char* pszName;
        std::string strRequested;
    };
    // The form builds the path as the start folder, a backslash and the
    // name; the plain path is accepted as well.
    const Case cases[] = {
        {"backslash", m_folder.Path() + "\\Sqlite.chm"},
        {"slash", m_folder.Path() + "/Sqlite.chm"},
    };
    for (const Case& c : cases) {
        HtmlHelpViewer::Get().Close();
        ASSERT_NE(ShowToc(c.strRequested), nullptr) << c.pszName;
        EXPECT_EQ(HtmlHelpViewer::Get().GetBookPath(), strChm) << c.pszName;
        EXPECT_EQ(HtmlHelpViewer::Get().GetBookTitle(), U(u8"小さな本")) << c.pszName;
    }
}

TEST_F(HtmlHelpViewerTest, ASecondCallReusesTheViewer) {
    std::string strChm = SmallBook();
    ASSERT_FALSE(strChm.empty());
    HWND first = ShowToc(strChm);
    ASSERT_NE(first, nullptr);
    // The user moves to the index; the next call brings the contents back.
    first->Hide();
    HWND second = ShowToc(strChm);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->IsShown());
    EXPECT_TRUE(HtmlHelpViewer::Get().IsContentsTabShown());
    EXPECT_EQ(CountHelpFrames(), 1);

    // Another book: still one viewer, now showing that book.
    HWND other = ShowToc("");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(HtmlHelpViewer::Get().GetBookTitle(), U(u8"TableForge ヘルプ"));
    EXPECT_EQ(CountHelpFrames(), 1);

    // Closed by the user: the next call opens a new one.
    other->Close(true);
    Pump();
    EXPECT_EQ(HtmlHelpViewer::Get().GetFrame(), nullptr);
    EXPECT_EQ(CountHelpFrames(), 0);
    HWND again = ShowToc(strChm);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsShown());
    EXPECT_EQ(HtmlHelpViewer::Get().GetTocItemCount(), 4);
    EXPECT_EQ(CountHelpFrames(), 1);
}

TEST_F(HtmlHelpViewerTest, TheViewerGoesWithItsOwner) {
    std::string strChm = SmallBook();
    ASSERT_FALSE(strChm.empty());
    ASSERT_NE(ShowToc(strChm), nullptr);
    // The viewer frame is a child of the owner, so destroying the owner takes the viewer with it.
    m_pOwner->Destroy();
    m_pOwner = nullptr;
    Pump();
    EXPECT_EQ(HtmlHelpViewer::Get().GetFrame(), nullptr);
    EXPECT_EQ(CountHelpFrames(), 0);

    m_pOwner = new wxFrame(nullptr, wxID_ANY, wxT("second owner"));
    m_pPanel = new wxPanel(m_pOwner);
    m_pOwner->Show();
    HWND hwnd = ShowToc(strChm);
    ASSERT_NE(hwnd, nullptr);
    // The new frame is parented to the new owner, not to the destroyed one.
    EXPECT_EQ(hwnd->GetParent(), m_pOwner);
}

TEST_F(HtmlHelpViewerTest, TheProgramsBookHasItsChapters) {
    HWND hwnd = ShowToc("");
    ASSERT_NE(hwnd, nullptr);
    HtmlHelpViewer& viewer = HtmlHelpViewer::Get();
    std::vector<wxString> titles = viewer.GetTocTitles();
    // The titles are checked only for presence, not for order.
    for (const char* pszTitle :
         {u8"TableForge ヘルプ", u8"はじめに", u8"画面の各部", u8"データベース構成", u8"テーブル",
          u8"フィールド", u8"データ", u8"テキストファイル", u8"ファイル出力", u8"ファイル入力",
          u8"アクセス変換", u8"変換ログ (AccessOut.txt)", u8"メニューとキー"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), U(pszTitle)), titles.end()) << pszTitle;

    struct Case {
        const wxChar* pszPage;
        const char* pszText; // a sentence the page must hold
    };
    const Case cases[] = {
        {wxT("index.htm"), u8"開始フォルダ"},
        {wxT("field.htm"), u8"テーブルを作ったときの文のまま残ります"},
        {wxT("field.htm"), u8"そのフィールドの型と制約はそのまま残ります"},
        {wxT("fileout.htm"), u8"Database Name="},
        {wxT("filein.htm"), u8"テーブルの 1 行として読み込みます"},
        {wxT("access.htm"), u8"sqlite_ で始まる名前など"},
        {wxT("accesslog.htm"), u8"Field Cnt="},
        {wxT("menu.htm"), u8"HTMLヘルプの表示"},
    };
    for (const Case& c : cases) {
        // Each page is displayed in turn and searched for a sentence it must contain.
        ASSERT_TRUE(viewer.GetHelpWindow()->Display(c.pszPage)) << c.pszPage;
        Pump();
        EXPECT_NE(viewer.GetPageText().Find(U(c.pszText)), wxNOT_FOUND) << c.pszText;
    }
}

TEST_F(HtmlHelpViewerTest, ContentsOfABadShapeAreRefused) {
    std::string strBundled = BundledBook();
    ASSERT_FALSE(strBundled.empty());
    std::vector<ChmMaker::Entry> deep;
    // 70 entries, each one level deeper than the one before, all on the same page.
    for (int i = 1; i <= 70; ++i)
        deep.push_back({i, "level " + std::to_string(i), "p.htm", "<p>deep</p>", true});
    struct Case {
        const char* pszName;
        std::vector<ChmMaker::Entry> entries;
    };
    const Case cases[] = {
        {"nested 70 deep", deep},
        {"a level skipped",
         {{1, "top", "a.htm", "<p>a</p>", true}, {3, "skipped", "b.htm", "<p>b</p>", true}}},
        {"no entries", {}},
    };
    for (const Case& c : cases) {
        HtmlHelpViewer::Get().Close();
        // Each shape still compiles, but the viewer refuses its contents and shows the bundled
        // book. The file is removed after each case.
        std::string strChm = ChmMaker("bad shape", c.entries).Build(m_folder.Path(), "shape.chm");
        ASSERT_FALSE(strChm.empty()) << c.pszName;
        ASSERT_NE(ShowToc(strChm), nullptr) << c.pszName;
        EXPECT_EQ(HtmlHelpViewer::Get().GetBookPath(), strBundled) << c.pszName;
        fs::remove(strChm);
    }
}

TEST_F(HtmlHelpViewerTest, DamagedCopiesNeverCrashTheViewer) {
    std::string strChm = SmallBook();
    ASSERT_FALSE(strChm.empty());
    std::string strBundled = BundledBook();
    std::string strGood = ReadFile(strChm);
    std::string strPath = m_folder.File("damaged.chm");
    // Fixed seed; each of the 25 copies has 4 overwritten bytes. The viewer must show either the
    // copy or the bundled book and keep re-using one frame.
    std::mt19937 rng(2024);
    for (int i = 0; i < 25; ++i) {
        std::string strData = strGood;
        for (int k = 0; k < 4; ++k)
            strData[rng() % strData.size()] = static_cast<char>(rng());
        WriteFile(strPath, strData);
        HWND hwnd = ShowToc(strPath);
        ASSERT_NE(hwnd, nullptr) << i;
        std::string strShown = HtmlHelpViewer::Get().GetBookPath();
        EXPECT_TRUE(strShown == strPath || strShown == strBundled) << i << ": " << strShown;
    }
    EXPECT_EQ(CountHelpFrames(), 1);
}

// The viewer reads the book through its own protocol: pages go out as
// HTML whatever the system's MIME tables say, and nothing outside the
// book's folder is served.
TEST_F(HtmlHelpViewerTest, OnlyTheBooksFilesAreServed) {
    std::string strChm = SmallBook();
    ASSERT_FALSE(strChm.empty());
    ASSERT_NE(ShowToc(strChm), nullptr);
    std::string strFolder = HtmlHelpViewer::Get().GetBookFolder();
    ASSERT_TRUE(fs::exists(strFolder + "/one.htm"));
    WriteFile(m_folder.File("secret.htm"), "<html><body>secret</body></html>");

    wxFileSystem fsys;
    // The base location points at the unpacked book folder.
    wxString strBase = HelpBookFSHandler::LocationOf(U(strFolder.c_str()), true);
    struct Case {
        wxString strLocation;
        const char* pszMime; // nullptr: refused
    };
    const Case cases[] = {
        {strBase + wxT("one.htm"), "text/html"},
        {strBase + wxT("toc.hhc"), "text/html"},
        {strBase + wxT("one.htm#part"), "text/html"},
        {strBase + wxT("missing.htm"), nullptr},
        {strBase + wxT("../") + U(fs::path(m_folder.Path()).filename().c_str()) +
             wxT("/secret.htm"),
         nullptr},
        {HelpBookFSHandler::LocationOf(U((m_folder.File("secret.htm")).c_str()), false), nullptr},
    };
    for (const Case& c : cases) {
        // OpenFile hands over ownership, or gives nullptr when refused.
        std::unique_ptr<wxFSFile> pFile(fsys.OpenFile(c.strLocation));
        if (c.pszMime == nullptr) {
            EXPECT_EQ(pFile, nullptr) << c.strLocation;
        } else {
            ASSERT_NE(pFile, nullptr) << c.strLocation;
            EXPECT_EQ(pFile->GetMimeType(), wxString(c.pszMime)) << c.strLocation;
        }
    }
}

TEST(HtmlHelpCommands, TheRegisteredBookIsLookedForBesideTheProgramFirst) {
    // /proc/self/exe gives the running program's folder, which is the first place searched.
    const std::string strExeDir = fs::read_symlink("/proc/self/exe").parent_path().string();
    struct Case {
        HelpBookPlace place;
        std::vector<std::string> expected;
    };
    // With a data folder name, the order is the program's folder, its ../share/<name> folder, then
    // the listed folders. Without a data folder name and with no listed folders, only the
    // program's folder is searched. An empty file name gives no paths.
    const Case cases[] = {
        {{"book.chm", "prog", {"/opt/prog/share/prog", "/build/help"}},
         {strExeDir + "/book.chm", strExeDir + "/../share/prog/book.chm",
          "/opt/prog/share/prog/book.chm", "/build/help/book.chm"}},
        {{"book.chm", "", {}}, {strExeDir + "/book.chm"}},
        {{"", "prog", {"/build/help"}}, {}},
    };
    for (const Case& c : cases) {
        CAppRegistry::Get().SetHelpBook(c.place);
        EXPECT_EQ(c.expected, HtmlHelpViewer::BundledBookPaths()) << c.place.strFileName;
    }
    // Restores the registered book for later tests, and checks that the last path, in the build
    // tree, exists.
    CAppRegistry::Get().SetHelpBook(ProgramBook());
    EXPECT_TRUE(fs::exists(HtmlHelpViewer::BundledBookPaths().back())) << "the build tree's book";
}

TEST(HtmlHelpCommands, InitializeGivesACookieAndShowsNothing) {
    HtmlHelpViewer::Get().Close();
    DWORD dwCookie = 0;
    // HH_INITIALIZE writes a nonzero cookie through the pointer in the last argument and shows
    // nothing.
    EXPECT_EQ(HtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&dwCookie)),
              nullptr);
    EXPECT_NE(dwCookie, 0u);
    EXPECT_EQ(HtmlHelp(nullptr, nullptr, HH_INITIALIZE, 0), nullptr); // no cookie asked for
    EXPECT_EQ(HtmlHelp(nullptr, "Sqlite.chm", 0x0002 /* another command */, 0), nullptr);
    // None of these commands created a frame.
    EXPECT_EQ(HtmlHelpViewer::Get().GetFrame(), nullptr);
}

} // namespace
