/*
 * Checks how the program's UTF-8 text converts to and from the bytes of a database or file in
 * UTF-8 or CP932. Decode and Encode wrap DecodeText and EncodeText with std::string, and each case
 * pairs bytes with the expected text, then requires that writing that text back gives the same
 * bytes. A byte that forms no character reads as U+F700 plus the byte and writes back as that
 * byte. U+FE00 or U+FE01 after a character selects its other CP932 codes, so every one or two byte
 * input survives a round trip. Further tests cover failed writes, empty and null input,
 * ClassifyText and reading one UTF-8 character.
 */
#include "platform/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr TextEncoding kUtf8 = TextEncoding::kUtf8;
constexpr TextEncoding kCp932 = TextEncoding::kCp932;

// The explicit lengths in both directions keep embedded NUL bytes, as the "NUL inside" case needs.
std::string Decode(const std::string& bytes, TextEncoding enc) {
    const CString s = DecodeText(bytes.data(), static_cast<int>(bytes.size()), enc);
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// The bytes of a text, or "fails at N" when a character cannot be written.
std::string Encode(const std::string& text, TextEncoding enc) {
    std::string out = "left as it was";
    int nBad = -1;
    if (!EncodeText(text.data(), static_cast<int>(text.size()), enc, out, &nBad))
        return "fails at " + std::to_string(nBad);
    return out;
}

const char* Name(TextEncoding enc) {
    // Any encoding other than kUtf8 prints as CP932, which holds while only the two constants
    // above are tested.
    return enc == kUtf8 ? "UTF-8" : "CP932";
}

} // namespace

// Bytes of a database or file, what the program reads them as, and the same
// bytes again when it writes the text back in the same encoding.
TEST(TextEncoding, EveryByteStringReadsAndWritesBackUnchanged) {
    struct Case {
        const char* name;
        TextEncoding enc;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ASCII", kUtf8, "name_1 (x)", "name_1 (x)"},
        {"Japanese", kUtf8, u8"日本語の表", u8"日本語の表"},
        {"half-width katakana", kUtf8, u8"ﾃﾞｰﾀ", u8"ﾃﾞｰﾀ"},
        {"accented Latin", kUtf8, u8"Müller café", u8"Müller café"},
        {"emoji", kUtf8, u8"a😀b", u8"a😀b"},
        {"CJK outside CP932", kUtf8, u8"这里𠮷", u8"这里𠮷"},
        {"NUL inside", kUtf8, std::string("a\0b", 3), std::string("a\0b", 3)},
        {"a stray byte", kUtf8,
         "ab\xFF"
         "cd",
         u8"ab\uF7FF"
         "cd"},
        {"Latin-1", kUtf8, "caf\xE9", u8"caf\uF7E9"},
        {"cut sequence", kUtf8, "a\xE3\x81", u8"a\uF7E3\uF781"},
        {"overlong form", kUtf8, "\xC0\xAF", u8"\uF7C0\uF7AF"},
        {"surrogate", kUtf8, "\xED\xA0\x80", u8"\uF7ED\uF7A0\uF780"},
        {"a stand-in's own bytes", kUtf8, "\xEF\x9E\xA0", u8"\uF7EF\uF79E\uF7A0"},
        {"CP932 bytes", kUtf8, "\x95\x5C", u8"\uF795\\"},
        {"ASCII", kCp932, "a\\b~c", "a\\b~c"},
        {"kanji with a 5C trail byte", kCp932, "\x95\x5C\x8E\xA6", u8"表示"},
        {"katakana with a 5C trail byte", kCp932, "\x83\x5C\x83\x74\x83\x67", u8"ソフト"},
        {"half-width katakana", kCp932, "\xC3\xDE\xB0\xC0", u8"ﾃﾞｰﾀ"},
        {"IBM code that is the character's own", kCp932, "\xFA\x5C", u8"纊"},
        {"NEC code of the same character", kCp932, "\xED\x40", u8"纊\uFE00"},
        {"own and NEC code of a kanji", kCp932, "\xFB\xFC\xEE\xE0", u8"髙髙\uFE00"},
        {"NEC row 13 sign", kCp932, "\x81\xE0\x87\x90", u8"≒≒\uFE00"},
        {"three codes of a sign", kCp932, "\x81\xE6\x87\x9A\xFA\x5B", u8"∵∵\uFE00∵\uFE01"},
        {"roman numeral", kCp932, "\x87\x54\xFA\x4A", u8"ⅠⅠ\uFE00"},
        {"user-defined area", kCp932, "\xF0\x40", u8"\uE000"},
        {"bytes that are no character", kCp932, "\x80\xA0\xFD\xFE\xFF",
         u8"\uF780\uF7A0\uF7FD\uF7FE\uF7FF"},
        {"lead byte at the end", kCp932, "ab\x83", u8"ab\uF783"},
        {"lead byte with a bad trail byte", kCp932, "\x81\x20z", u8"\uF781 z"},
        {"UTF-8 bytes", kCp932, u8"é", u8"ﾃｩ"},
    };
    // Each case checks both directions: the decoded text must match, and encoding that decoded
    // text, not c.text, must restore the original bytes.
    for (const Case& c : cases) {
        const std::string text = Decode(c.bytes, c.enc);
        EXPECT_EQ(text, c.text) << c.name << " in " << Name(c.enc);
        EXPECT_EQ(Encode(text, c.enc), c.bytes) << c.name << " in " << Name(c.enc);
    }
}

// Every byte and every pair of bytes, character or not, in both encodings.
TEST(TextEncoding, EveryOneOrTwoBytesComeBack) {
    for (const TextEncoding enc : {kUtf8, kCp932}) {
        int nFailures = 0;
        for (int a = 0; a < 256; ++a) {
            // A b of -1 means no second byte, so each encoding gets 256 single bytes and 65536
            // pairs, 65792 inputs in all.
            for (int b = -1; b < 256; ++b) {
                std::string bytes(1, static_cast<char>(a));
                if (b >= 0)
                    bytes += static_cast<char>(b);
                // Every failure is counted, but only the first five are reported, so a whole
                // broken range does not flood the output.
                if (Encode(Decode(bytes, enc), enc) != bytes && ++nFailures <= 5)
                    ADD_FAILURE() << Name(enc) << ": " << a << " " << b;
            }
        }
        EXPECT_EQ(nFailures, 0) << Name(enc);
    }
}

// Texts of the program (typed, or read from another database) written in
// an encoding: a character the encoding lacks fails at its offset.
TEST(TextEncoding, TextsWrittenInAnEncoding) {
    // Here bytes may also hold the "fails at N" text that Encode returns on failure.
    struct Case {
        const char* name;
        TextEncoding enc;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"anything in UTF-8", kUtf8, u8"表 café 😀", u8"表 café 😀"},
        {"a mark stays a character in UTF-8", kUtf8, u8"髙\uFE00", u8"髙\uFE00"},
        {"stand-ins in UTF-8", kUtf8, u8"x\uF7A0\uF7FFy", "x\xA0\xFFy"},
        {"empty", kCp932, "", ""},
        {"kanji", kCp932, u8"表", "\x95\x5C"},
        {"a kanji's own code", kCp932, u8"髙", "\xFB\xFC"},
        {"a kanji's marked code", kCp932, u8"髙\uFE00", "\xEE\xE0"},
        {"a mark the character lacks", kCp932, u8"表\uFE00", "fails at 3"},
        {"a mark alone", kCp932, u8"\uFE00", "fails at 0"},
        {"accented Latin", kCp932, u8"café", "fails at 3"},
        {"emoji", kCp932, u8"a😀b", "fails at 1"},
        {"CJK outside CP932", kCp932, u8"ok 这", "fails at 3"},
        {"wave dash, whose look-alike is another character", kCp932, u8"\u301C", "fails at 0"},
        {"full-width tilde", kCp932, u8"\uFF5E", "\x81\x60"},
        {"yen sign, not the backslash", kCp932, u8"\u00A5", "fails at 0"},
        {"stand-ins in CP932", kCp932, u8"\uF783x", "\x83x"},
        {"bytes the program never decoded", kCp932, "a\xFF", "a\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.text, c.enc), c.bytes) << c.name << " in " << Name(c.enc);
}

TEST(TextEncoding, FailureKeepsWhatCameBefore) {
    std::string out;
    const std::string text = u8"ab表é";
    // A failed write keeps the bytes of the characters before the failing one, here ab and the two
    // bytes of 表, rather than clearing out.
    EXPECT_FALSE(EncodeText(text.data(), static_cast<int>(text.size()), kCp932, out));
    EXPECT_EQ(out, "ab\x95\x5C");
    // A null pointer reads as empty whatever the length, and an empty write succeeds and clears
    // out.
    EXPECT_TRUE(EncodeText(nullptr, 4, kCp932, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(DecodeText(nullptr, 4, kUtf8), "");
    EXPECT_EQ(DecodeText("abc", 0, kCp932), "");
}

// Empty input counts as ASCII, and valid UTF-8, including U+F7xx code points, is classed as UTF-8
// before CP932. A lone 0xFF, or the lead byte 0x95 with no trail byte, fits neither.
TEST(TextEncoding, ClassifiesBytesForTheChoiceOfEncoding) {
    struct Case {
        std::string bytes;
        TextBytes kind;
    } cases[] = {
        {"", TextBytes::kAscii},
        {"plain ascii 0123456789 and more", TextBytes::kAscii},
        {u8"日本語", TextBytes::kUtf8},
        {u8"ascii first, then ü", TextBytes::kUtf8},
        {u8"\uF7A0", TextBytes::kUtf8},
        {"\x95\x5C\x8E\xA6", TextBytes::kCp932},
        {"\xC3\xDE\xB0\xC0", TextBytes::kCp932},
        {"ascii first, then \x83\x5C", TextBytes::kCp932},
        {"\xED\x40", TextBytes::kCp932},
        {"ab\xFF", TextBytes::kNeither},
        {"\x95", TextBytes::kNeither},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyText(c.bytes.data(), static_cast<int>(c.bytes.size())), c.kind)
            << c.bytes;
}

TEST(TextEncoding, ReadsOneCharacterOfAProgramText) {
    struct Case {
        std::string bytes;
        char32_t cp;
        int nLength;
    } cases[] = {
        {"a", U'a', 1},      {u8"é!", U'é', 2},       {u8"表", U'表', 3},      {u8"😀", U'😀', 4},
        {"\xFF", 0xF7FF, 1}, {"\xE3\x81", 0xF7E3, 1}, {u8"\uF7A0", 0xF7A0, 3},
    };
    for (const Case& c : cases) {
        int nLength = 0;
        // An invalid or cut sequence yields U+F700 plus its first byte and consumes one byte, so
        // "\xE3\x81" reads as 0xF7E3 with length 1.
        EXPECT_EQ(ReadUtf8Char(c.bytes.data(), static_cast<int>(c.bytes.size()), &nLength), c.cp)
            << c.bytes;
        EXPECT_EQ(nLength, c.nLength) << c.bytes;
        std::string s;
        if (c.nLength > 1 || c.cp < 0x80) {
            AppendUtf8(s, c.cp);
            EXPECT_EQ(s, c.bytes.substr(0, static_cast<size_t>(c.nLength)));
        }
    }
}
