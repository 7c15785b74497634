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

namespace {

std::string Bytes(const CString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// The escape of a code point written as six hex digits.
std::string Esc(const char* pszHex) {
    return std::string("\xFF") + pszHex;
}

CString FromBytes(const std::string& s) {
    return CString(s.data(), static_cast<int>(s.size()));
}

} // namespace

// Bytes that a CString may hold, from this program, another tool or a
// broken file, and what the widgets show for them. Every one comes back
// unchanged, whether or not it is CP932.
TEST(CodePage, AnyBytesComeBackFromTheWidgetsUnchanged) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string shown; // empty: not checked
    } cases[] = {
        {"ascii", "name_1 (x)", U"name_1 (x)"},
        {"kanji and kana", "表示ﾃｰﾌﾞﾙ", U"表示ﾃｰﾌﾞﾙ"},
        {"backslash and tilde", "a\\b~c", U"a\\b~c"},
        {"bytes that are no character", std::string("\x80\xA0\xFD\xFE\xFF", 5),
         U"\uF780\uF7A0\uF7FD\uF7FE\uF7FF"},
        {"lead byte at the end", "ab\x83", U"ab\uF783"},
        {"lead byte with a bad trail byte", "\x81\x20z", U"\uF781 z"},
        // The NEC and IBM codes of one character: only one is its own.
        {"second code of a character", "\xED\x40\xFA\x5C", U"\uF7ED@\u7E8A"},
        {"second code of a sign", "\x87\x90", U"\uF787\uF790"},
        {"UTF-8 with an accent", u8"caf\u00E9", U"caf\uFF83\uFF69"},
        {"UTF-8 Japanese", u8"日本語の表", U""},
        {"UTF-8 emoji", u8"\U0001F600", U""},
        {"UTF-8 Chinese", u8"这里", U""},
        {"NUL inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        // Escapes: only the exact form of a character CP932 lacks is one.
        {"escape of e acute", Esc("0000E9"), U"\u00E9"},
        {"escape of an emoji", "x" + Esc("01F600") + "y", U"x\U0001F600y"},
        {"lower-case escape", Esc("0000e9"), U"\uF7FF0000e9"},
        {"escape of a CP932 character", Esc("000041"), U"\uF7FF000041"},
        {"escape cut short", Esc("0000E"), U"\uF7FF0000E"},
        {"escape beyond Unicode", Esc("110000"), U"\uF7FF110000"},
        {"escape of a surrogate", Esc("00D800"), U"\uF7FF00D800"},
        {"escape of a file name byte", Esc("00DCE9"), U"\uF7FF00DCE9"},
        {"escape of a shown byte", Esc("00F7A0"), U"\uF7FF00F7A0"},
    };
    for (const Case& c : cases) {
        const std::u32string shown = Cp932ToUnicode(FromBytes(c.bytes));
        if (!c.shown.empty()) {
            EXPECT_EQ(shown, c.shown) << c.name;
        }
        EXPECT_EQ(Bytes(UnicodeToCp932(shown, Cp932Fallback::kEscape)), c.bytes) << c.name;
    }
}

// Texts the widgets hold (a chosen file's name, a pasted text) come back
// from a CString as they were, characters that CP932 lacks included.
TEST(CodePage, AnyCharacterSurvivesTheCString) {
    struct Case {
        std::u32string text;
        std::string bytes; // empty: not checked
    } cases[] = {
        {U"caf\u00E9.db", "caf" + Esc("0000E9") + ".db"},
        {U"\U0001F600", Esc("01F600")},
        {U"\u8FD9\u4EEC", Esc("008FD9") + Esc("004EEC")}, // Chinese outside CP932
        {U"\U00020BB7", Esc("020BB7")},                   // outside the BMP
        {U"\u301C", Esc("00301C")}, // wave dash: its CP932 code reads as U+FF5E
        {U"\u00A5", Esc("0000A5")}, // yen sign: CP932's 0x5C is a backslash
        {U"\uFF5E\u2225", "\x81\x60\x81\x61"},
        {U"データ/表.db", "データ/表.db"},
        {U"\uE000", "\xF0\x40"}, // user-defined area
        {U"mdb\u00E9mdb", "mdb" + Esc("0000E9") + "mdb"},
    };
    for (const Case& c : cases) {
        const CString s = UnicodeToCp932(c.text, Cp932Fallback::kEscape);
        if (!c.bytes.empty()) {
            EXPECT_EQ(Bytes(s), c.bytes) << Cp932ToUtf8(s);
        }
        EXPECT_EQ(Cp932ToUnicode(s), c.text) << Cp932ToUtf8(s);
    }
}

// What the user typed is converted as the code page does: the nearest
// character or '?', while the shown bytes of a broken text stay bytes.
TEST(CodePage, TypedTextIsReplacedNotEscaped) {
    struct Case {
        std::u32string typed;
        std::string bytes;
    } cases[] = {
        {U"caf\u00E9", "caf?"},
        {U"a\U0001F600b", "a?b"},
        {U"\u301C", "\x81\x60"},
        {U"表\uF781 z", "\x95\x5C\x81 z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(UnicodeToCp932(c.typed, Cp932Fallback::kReplace)), c.bytes);
}

// File names of the system (UTF-8, or any bytes) carried in a CString reach
// the system again unchanged, and the separators and the extension in them
// are found where they are.
TEST(CodePage, PathsReachTheSystemUnchanged) {
    const std::string paths[] = {
        u8"/tmp/caf\u00E9/caf\u00E9.db",
        u8"/tmp/\U0001F600 dir/\U0001F600.db",
        u8"/tmp/\u8FD9\u4EEC/\U00020BB7.db",
        u8"/tmp/データ/表.db",
        u8"/tmp/\u301C\u00A5\\x.db",
        u8"/tmp/\uF7A0.db",           // a character the widgets use for bytes
        "/tmp/latin1 \xE9t\xE9/x.db", // a name that is not UTF-8
        "/tmp/cut \xE3\x81/x.db",
    };
    for (const std::string& path : paths) {
        const CString s = Utf8ToCp932(path, Cp932Fallback::kEscape);
        EXPECT_EQ(Cp932ToUtf8(s), path);
        const std::string tail = path.substr(path.rfind('/'));
        EXPECT_EQ(Cp932ToUtf8(s.Mid(s.ReverseFind('/'))), tail) << path;
        EXPECT_EQ(Cp932ToUtf8(s.Mid(s.ReverseFind('.'))), ".db") << path;
    }
    // Without kEscape characters CP932 lacks still become '?'.
    EXPECT_EQ(Bytes(Utf8ToCp932(std::string(u8"caf\u00E9"))), "caf?");
}

// Bytes that are no CP932 character go to the system as '?', a character's
// second code as the character.
TEST(CodePage, SystemTextOfBrokenBytes) {
    EXPECT_EQ(Cp932ToUtf8(CString("\x80z\xFF")), "?z?");
    EXPECT_EQ(Cp932ToUtf8(CString("\xED\x40")), u8"\u7E8A");
    EXPECT_EQ(Cp932ToUtf8(FromBytes(Esc("000041"))), "?000041");
}
