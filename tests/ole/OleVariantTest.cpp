/*
 * Checks COleVariant: its factory functions, which set the VT_ type tag and the matching union
 * member; Clear; the conversions of strings between UTF-16 and UTF-8; and the byte layout of a
 * DECIMAL value. Each test builds values only through the class's makers and reads them back
 * through its getters or its raw fields.
 */
#include "platform/ole/COleVariant.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(OleVariantTest, MakersSetTheTypeAndTheValue) {
    EXPECT_EQ(COleVariant().vt, VT_EMPTY);
    EXPECT_EQ(COleVariant::Null().vt, VT_NULL);
    const COleVariant i2 = COleVariant::FromI2(-5);
    EXPECT_EQ(i2.vt, VT_I2);
    EXPECT_EQ(i2.iVal, -5);
    const COleVariant i4 = COleVariant::FromI4(-70000);
    EXPECT_EQ(i4.vt, VT_I4);
    EXPECT_EQ(i4.lVal, -70000);
    const COleVariant b = COleVariant::FromBool(true);
    EXPECT_EQ(b.vt, VT_BOOL);
    // A true boolean reads -1, all bits set, and false reads 0.
    EXPECT_EQ(b.boolVal, -1);
    EXPECT_EQ(COleVariant::FromBool(false).boolVal, 0);
    const COleVariant cy = COleVariant::FromCurrency(-12345678901LL);
    EXPECT_EQ(cy.vt, VT_CY);
    EXPECT_EQ(cy.cyVal.int64, -12345678901LL);
    const COleVariant date = COleVariant::FromDate(38791.5);
    EXPECT_EQ(date.vt, VT_DATE);
    EXPECT_EQ(date.date, 38791.5);
    const COleVariant bytes = COleVariant::FromBytes({1, 2, 3});
    // A byte array carries two flags at once: VT_ARRAY combined with VT_UI1.
    EXPECT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(bytes.GetBytes().size(), 3u);
}

TEST(OleVariantTest, ClearEmptiesEverything) {
    COleVariant v = COleVariant::FromBstr(u"text");
    v.Clear();
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_TRUE(v.GetBstr().empty());
    // Clear is checked on both the string and the byte-array payloads, each of which must empty
    // its own storage.
    v = COleVariant::FromBytes({9});
    v.Clear();
    EXPECT_TRUE(v.GetBytes().empty());
}

TEST(OleVariantTest, StringsConvertBetweenUtf16AndUtf8) {
    struct {
        std::u16string utf16;
        const char* pszUtf8;
    } const cases[] = {
        {u"", ""},
        {u"O'Brien, Tom", "O'Brien, Tom"},
        {u"日本語のテキスト", "日本語のテキスト"},
        {u"ｶﾀｶﾅ and 漢字\r\n", "ｶﾀｶﾅ and 漢字\r\n"},
        {u"Müller ä 这 \U0001F600 \U00020BB7", "Müller ä 这 😀 𠮷"},
        {u"\uF7A0", "\uF7A0"}, // a character of the private use area is itself
    };
    // Each case goes both ways: UTF-16 through a BSTR variant to UTF-8 text, then the UTF-8 back
    // to UTF-16.
    for (const auto& c : cases) {
        EXPECT_STREQ(COleVariant::FromBstr(c.utf16).GetBstrText(), c.pszUtf8);
        EXPECT_EQ(Utf8ToUtf16(c.pszUtf8), c.utf16);
    }
    // A lone surrogate is no character: it becomes '?'.
    EXPECT_STREQ(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800)) + u"x"), "?x");
    EXPECT_STREQ(Utf16ToUtf8(u"x" + std::u16string(1, static_cast<char16_t>(0xDC00))), "x?");
}

TEST(OleVariantTest, DecimalBytesFollowTheAutomationLayout) {
    DECIMAL dec{};
    dec.scale = 2;
    dec.sign = DECIMAL_NEG;
    dec.Hi32 = 0x01020304;
    dec.Lo64 = 0x1122334455667788ULL;
    const COleVariant v = COleVariant::FromDecimal(dec);
    EXPECT_EQ(v.vt, VT_DECIMAL);
    unsigned char raw[16];
    v.GetDecimalBytes(raw);
    // The expected bytes are two reserved zero bytes, the scale 2, the sign byte 0x80, then Hi32
    // and Lo64, each least significant byte first.
    const unsigned char expected[16] = {0,    0,    2,    0x80, 0x04, 0x03, 0x02, 0x01,
                                        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(std::memcmp(raw, expected, 16), 0);
}

} // namespace
