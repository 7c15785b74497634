#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, KanjiAndHalfWidthKatakanaRoundTrip) {
    // This file's narrow literals are CP932 bytes; u8 literals stay UTF-8.
    struct Case {
        const char* cp932;
        const char* utf8;
    } cases[] = {
        {"テーブル", u8"テーブル"},
        {"ﾀﾞｲｱﾛｸﾞ", u8"ﾀﾞｲｱﾛｸﾞ"},
        {"表示", u8"表示"},
        {"ＭＳ Ｐゴシック", u8"ＭＳ Ｐゴシック"},
        {"plain ascii", u8"plain ascii"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(CString(c.cp932)), std::string(c.utf8)) << c.utf8;
        EXPECT_EQ(Utf8ToCp932(std::string(c.utf8)), c.cp932) << c.utf8;
    }
    EXPECT_EQ(std::string("\x83\x65"), std::string("テ")); // literals really are CP932
}

TEST(CodePage, CharacterOutsideCp932BecomesQuestionMark) {
    EXPECT_EQ(Utf8ToCp932(std::string(u8"a\U0001F600b")), "a?b");
    EXPECT_EQ(Utf8ToCp932(std::string(u8"x\u00E9y")), "x?y"); // é is not in CP932
}

TEST(CodePage, BrokenBytesNeverCrash) {
    EXPECT_EQ(Cp932ToUtf8(CString("ab\x83")), "ab?");    // lead byte at the end
    EXPECT_EQ(Cp932ToUtf8(CString("\x81\x20z")), "? z"); // bad trail byte
    EXPECT_EQ(Utf8ToCp932(std::string("a\xC3")), "a?");  // cut UTF-8 sequence
    EXPECT_EQ(Utf8ToCp932(std::string("\xFF\xFEq")), "??q");
    EXPECT_EQ(Cp932ToUtf8(nullptr, 5), "");
}
