// Unpacking help books: what a book gives, what is refused, and that a
// hostile or damaged file neither escapes the private folder nor crashes.
#include "platform/htmlhelp/ChmBook.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "htmlhelp/ChmMaker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// Points TMPDIR at a fresh TestTempDir for each test, so every folder a ChmBook unpacks appears
// where the test can inspect it and check that it is empty afterwards.
class ChmBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unpacked books go below the test's own folder, so that a file
        // escaping the book's folder would be seen here.
        m_pOldTmp = std::getenv("TMPDIR");
        // The text is copied because setenv may invalidate the pointer getenv returned; after that
        // the pointer is used only to tell whether TMPDIR was set.
        m_strOldTmp = m_pOldTmp != nullptr ? m_pOldTmp : "";
        m_pUnpack.reset(new TestTempDir);
        // The last argument 1 overwrites any value already set.
        setenv("TMPDIR", m_pUnpack->Path().c_str(), 1);
    }
    void TearDown() override {
        // Restores the old value, or removes TMPDIR when it was unset before the test.
        if (m_pOldTmp != nullptr)
            setenv("TMPDIR", m_strOldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // Builds a three-entry book whose third page declares no charset, plus an extra page of raw
    // non-UTF-8 bytes; PagesWithoutCharsetGetOne relies on both. An empty string is returned when
    // chmcmd fails.
    std::string MakeBook(const std::string& strName = "book.chm") {
        ChmMaker maker(u8"小さな本", {{1, u8"第一章", "one.htm", u8"<p>一つ目の頁</p>", true},
                                      {2, u8"第一節", "two.htm", u8"<p>二つ目の頁</p>", true},
                                      {1, u8"第二章", "three.htm", u8"<p>三つ目</p>", false}});
        maker.AddFile("sjis.htm", "<html><body>\x83\x65\x81\x5B\x83\x75\x83\x8B</body></html>");
        return maker.Build(m_source.Path(), strName);
    }

    // m_source holds the built books and any hand-written bad files; m_pUnpack is the folder
    // TMPDIR points to.
    TestTempDir m_source;
    std::unique_ptr<TestTempDir> m_pUnpack;
    const char* m_pOldTmp = nullptr;
    std::string m_strOldTmp;
};

TEST_F(ChmBookTest, GivesTitleContentsIndexAndPages) {
    std::string strChm = MakeBook();
    ASSERT_FALSE(strChm.empty()) << "chmcmd could not build the test book";
    ChmBook book;
    ASSERT_TRUE(book.Open(strChm));
    EXPECT_EQ(book.GetSourcePath(), strChm);
    EXPECT_EQ(book.GetTitle(), u8"小さな本");
    // These values come from the project ChmMaker writes: fixed contents and index names, the
    // first entry's page as default topic, and language 0x411, which maps to CP932.
    EXPECT_EQ(book.GetContentsFile(), "toc.hhc");
    EXPECT_EQ(book.GetIndexFile(), "index.hhk");
    EXPECT_EQ(book.GetDefaultTopic(), "one.htm");
    EXPECT_EQ(book.GetLanguage(), 0x411u);
    EXPECT_EQ(book.GetCharset(), "CP932");
    for (const char* pszFile : {"toc.hhc", "index.hhk", "one.htm", "two.htm", "three.htm"})
        EXPECT_TRUE(fs::is_regular_file(book.GetFolder() + "/" + pszFile)) << pszFile;
    EXPECT_NE(ReadFile(book.GetFolder() + "/one.htm").find(u8"一つ目の頁"), std::string::npos);
    // Internal files of the format are not unpacked.
    EXPECT_FALSE(fs::exists(book.GetFolder() + "/#SYSTEM"));
    EXPECT_TRUE(book.IsSameFile(strChm));
}

TEST_F(ChmBookTest, FolderIsPrivateAndRemovedWithTheBook) {
    std::string strChm = MakeBook();
    ASSERT_FALSE(strChm.empty());
    std::string strFolder;
    {
        ChmBook book;
        ASSERT_TRUE(book.Open(strChm));
        strFolder = book.GetFolder();
        // The folder must be a direct child of the TMPDIR folder and carry no group or other
        // permission bits. It disappears when the book leaves the scope at the closing brace.
        EXPECT_EQ(fs::path(strFolder).parent_path(), fs::path(m_pUnpack->Path()));
        fs::perms perms = fs::status(strFolder).permissions();
        EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(strFolder));
}

TEST_F(ChmBookTest, PagesWithoutCharsetGetOne) {
    std::string strChm = MakeBook();
    ASSERT_FALSE(strChm.empty());
    ChmBook book;
    ASSERT_TRUE(book.Open(strChm));
    struct Case {
        const char* pszFile;
        const char* pszExpected; // declaration expected in front, or nullptr
    };
    const Case cases[] = {
        {"one.htm", nullptr},   // declares UTF-8 itself
        {"three.htm", "UTF-8"}, // UTF-8 bytes, nothing declared
        {"sjis.htm", "CP932"},  // Shift_JIS bytes: the book's language
    };
    for (const Case& c : cases) {
        std::string strText = ReadFile(book.GetFolder() + "/" + c.pszFile);
        // The first 80 bytes are enough to hold an added meta tag; rfind with position 0 is a
        // starts-with test.
        std::string strHead = strText.substr(0, 80);
        if (c.pszExpected == nullptr) {
            EXPECT_EQ(strHead.rfind("<html>", 0), 0u) << c.pszFile << " was changed";
        } else {
            std::string strMeta = std::string("charset=") + c.pszExpected + "\"";
            EXPECT_EQ(strHead.rfind("<meta", 0), 0u) << c.pszFile;
            EXPECT_NE(strHead.find(strMeta), std::string::npos) << c.pszFile << ": " << strHead;
        }
    }
}

TEST_F(ChmBookTest, NamesLeavingTheFolderAreNotUnpacked) {
    ChmMaker maker("x", {{1, "one", "one.htm", "<p>one</p>", true}});
    // ChmMaker writes this file one level above its project folder, so the name points outside the
    // book's own tree.
    maker.AddFile("../escape-test.htm", "<html><body>outside</body></html>");
    std::string strChm = maker.Build(m_source.Path(), "evil.chm");
    ASSERT_FALSE(strChm.empty());
    ChmBook book;
    ASSERT_TRUE(book.Open(strChm));
    EXPECT_TRUE(fs::exists(book.GetFolder() + "/one.htm"));
    EXPECT_FALSE(fs::exists(m_pUnpack->Path() + "/escape-test.htm"));
    // The name must not appear anywhere under the unpack folder, not only at its top.
    for (const auto& entry : fs::recursive_directory_iterator(m_pUnpack->Path()))
        EXPECT_NE(entry.path().filename(), "escape-test.htm") << entry.path();
}

TEST_F(ChmBookTest, RefusesWhatIsNoBook) {
    std::string strChm = MakeBook();
    ASSERT_FALSE(strChm.empty());
    std::string strGood = ReadFile(strChm);
    // The fixed seed gives the same random bytes on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::string strRandom(20000, '\0');
    for (char& ch : strRandom)
        ch = static_cast<char>(rng());

    struct Case {
        const char* pszName;
        std::string strContent; // written to the file; "<none>" for no file
    };
    const Case cases[] = {
        {"missing", "<none>"},
        {"empty", ""},
        {"text", "just some text, not a book\n"},
        {"random", strRandom},
        {"header only", strGood.substr(0, 0x60)},
        {"signature then random", "ITSF" + strRandom},
        {"cut to 200 bytes", strGood.substr(0, 200)},
    };
    for (const Case& c : cases) {
        // One path serves every case; it is removed first so the "missing" case really has no
        // file, and fs::remove does not throw when nothing is there.
        std::string strPath = m_source.File("bad.chm");
        fs::remove(strPath);
        if (c.strContent != "<none>")
            WriteFile(strPath, c.strContent);
        ChmBook book;
        EXPECT_FALSE(book.Open(strPath)) << c.pszName;
        // A refused book keeps no folder.
        EXPECT_TRUE(book.GetFolder().empty()) << c.pszName;
    }
    ChmBook folder;
    EXPECT_FALSE(folder.Open(m_source.Path())) << "a folder is no book";
    // Nothing is left behind by the refused files.
    EXPECT_TRUE(fs::is_empty(m_pUnpack->Path()));
}

// Every cut and a run of corrupted copies: each either opens (with its
// contents file there) or is refused; none crashes or leaves files behind.
TEST_F(ChmBookTest, SurvivesDamagedCopies) {
    std::string strChm = MakeBook();
    ASSERT_FALSE(strChm.empty());
    std::string strGood = ReadFile(strChm);
    std::string strPath = m_source.File("damaged.chm");
    std::mt19937 rng(4711);
    int nOpened = 0;
    int nRefused = 0;
    auto check = [&](const std::string& strData, const std::string& strWhat) {
        WriteFile(strPath, strData);
        ChmBook book;
        if (book.Open(strPath)) {
            ++nOpened;
            EXPECT_TRUE(fs::is_regular_file(book.GetFolder() + "/" + book.GetContentsFile()))
                << strWhat;
        } else {
            ++nRefused;
        }
    };
    // Cuts go every 97 bytes from an empty file up to just below the full size: 0, 97, 194 and so
    // on.
    for (size_t nCut = 0; nCut < strGood.size(); nCut += 97)
        check(strGood.substr(0, nCut), "cut at " + std::to_string(nCut));
    for (int i = 0; i < 300; ++i) {
        std::string strData = strGood;
        // Between 1 and 8 bytes are overwritten; a new byte may happen to equal the old one.
        int nFlips = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < nFlips; ++k)
            strData[rng() % strData.size()] = static_cast<char>(rng());
        check(strData, "corruption " + std::to_string(i));
    }
    // Both outcomes must occur, which shows that the damage reached the checks in both directions
    // rather than all copies failing or all passing.
    EXPECT_GT(nRefused, 0);
    EXPECT_GT(nOpened, 0);
    EXPECT_TRUE(fs::is_empty(m_pUnpack->Path()));
}

TEST(ChmBookText, Utf8Validity) {
    struct Case {
        const char* pszBytes;
        bool bValid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {u8"テーブル", true},
        {"\xE3\x83", false},         // cut short
        {"\x83\x65\x81\x5B", false}, // Shift_JIS
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xF0\x9F\x98\x80", true},  // U+1F600
    };
    // IsValidUtf8 is static and needs no opened book.
    for (const Case& c : cases)
        EXPECT_EQ(ChmBook::IsValidUtf8(c.pszBytes), c.bValid) << c.pszBytes;
}

TEST(ChmBookText, ToUtf8) {
    struct Case {
        std::string strBytes;
        const char* pszCharset;
        std::string strExpected;
    };
    const Case cases[] = {
        {"\x83\x65\x81\x5B\x83\x75\x83\x8B", "CP932", u8"テーブル"},
        {u8"テーブル", "CP932", u8"テーブル"}, // already UTF-8: kept
        {"caf\xE9", "CP1252", u8"café"},
        {"\x83", "CP932", "?"},               // a lead byte alone
        {"ab\xFF", "NO-SUCH-CHARSET", "ab?"}, // unknown code page
    };
    // Bytes that cannot be converted become '?', and an unknown charset still passes ASCII
    // through.
    for (const Case& c : cases)
        EXPECT_EQ(ChmBook::TextToUtf8(c.strBytes, c.pszCharset), c.strExpected) << c.pszCharset;
}

TEST(ChmBookText, CharsetOfLanguage) {
    struct Case {
        unsigned nLcid;
        const char* pszCharset;
    };
    const Case cases[] = {
        {0x0411, "CP932"},  {0x0000, "CP932"},  {0x0804, "CP936"},  {0x0404, "CP950"},
        {0x0412, "CP949"},  {0x0419, "CP1251"}, {0x0415, "CP1250"}, {0x0409, "CP1252"},
        {0x0407, "CP1252"}, {0x0408, "CP1253"}, {0x041F, "CP1254"}, {0x0C1A, "CP1251"},
    };
    // 0x0000 yields CP932 as well, so an unset language falls back to that code page.
    for (const Case& c : cases)
        EXPECT_EQ(ChmBook::CharsetOfLanguage(c.nLcid), c.pszCharset) << std::hex << c.nLcid;
}

} // namespace
