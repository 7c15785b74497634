// The texts of DAO values: every VARIANT case of the value-text rules.
#include "form/varianttext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Sets only the type tag on an empty variant, so VariantToText takes its type-name path for codes
// that carry no payload here.
COleVariant OfType(VARTYPE vt) {
    COleVariant v;
    v.vt = vt;
    return v;
}

TEST(VariantTextTest, ScalarValuesGiveTheirContents) {
    // The "C" numeric locale keeps '.' as the decimal point, so the expected real texts do not
    // depend on the machine's locale.
    std::setlocale(LC_NUMERIC, "C");
    struct {
        const char* pszWhat;
        COleVariant var;
        const char* pszText;
    } const cases[] = {
        {"empty", COleVariant(), "NULL"},
        {"null", COleVariant::Null(), "NULL"},
        {"I2 -5", COleVariant::FromI2(-5), "-5"},
        {"I2 max", COleVariant::FromI2(32767), "32767"},
        {"I4", COleVariant::FromI4(7), "7"},
        {"I4 min", COleVariant::FromI4(-2147483647 - 1), "-2147483648"},
        {"R8 1.5", COleVariant::FromR8(1.5), "1.500000e+000"},
        {"R4 0.25", COleVariant::FromR4(0.25f), "2.500000e-001"},
        {"R8 0", COleVariant::FromR8(0.0), "0.000000e+000"},
        {"R8 large", COleVariant::FromR8(1.0e100), "1.000000e+100"},
        {"R8 tiny", COleVariant::FromR8(-2.5e-300), "-2.500000e-300"},
        {"R4 widened", COleVariant::FromR4(0.1f), "1.000000e-001"},
        {"CY", COleVariant::FromCurrency(123456), "12.3456"},
        {"CY whole", COleVariant::FromCurrency(50000), "5"},
        {"CY negative", COleVariant::FromCurrency(-5000), "-0.5"},
        {"date 2006-03-15", COleVariant::FromDate(38791.0), "03 15 06"},
        {"date with time", COleVariant::FromDate(38791.75), "03 15 06"},
        {"date 1899-12-30", COleVariant::FromDate(0.0), "12 30 99"},
        {"date 1899-12-29 06:00", COleVariant::FromDate(-1.25), "12 29 99"},
        {"date 1800-01-01", COleVariant::FromDate(-36522.0), "01 01 00"},
        {"date 9999-12-31 noon", COleVariant::FromDate(2958465.5), "12 31 99"},
        {"date 0100-01-01", COleVariant::FromDate(-657434.0), "01 01 00"},
        {"date before 100", COleVariant::FromDate(-657435.0), "Invalid DateTime"},
        {"date after 9999", COleVariant::FromDate(2958466.0), "Invalid DateTime"},
        {"date NaN", COleVariant::FromDate(std::nan("")), "Invalid DateTime"},
        {"BSTR", COleVariant::FromBstr(u"O'Brien, a\r\nb"), "O'Brien, a\r\nb"},
        {"BSTR Japanese", COleVariant::FromBstr(u"日本語ﾃｷｽﾄ"), "日本語ﾃｷｽﾄ"},
        {"BSTR empty", COleVariant::FromBstr(u""), ""},
        {"BOOL true", COleVariant::FromBool(true), "TRUE"},
        {"BOOL false", COleVariant::FromBool(false), "FALSE"},
        {"UI1 10", COleVariant::FromUI1(10), "0x0A"},
        {"UI1 255", COleVariant::FromUI1(255), "0xFF"},
        {"UI1 0", COleVariant::FromUI1(0), "0x00"},
    };
    // Each failure is tagged with the case's label, so a wrong text can be traced to its row in
    // the table.
    for (const auto& c : cases)
        EXPECT_STREQ(VariantToText(c.var), c.pszText) << c.pszWhat;
}

// Codes with an entry in the name table give that name, and codes without one (14, 15, 32, 63, 73,
// 0x1000) give "Fish". The 0x2000 and 0x4000 bits add "Array of " and "Pointer to ", and both can
// stack, as 0x6008 shows. An unnamed base type after a prefix leaves only the prefix: 0x200E gives
// "Array of ".
TEST(VariantTextTest, OtherTypesGiveTheirNamesOrFish) {
    struct {
        VARTYPE vt;
        const char* pszText;
    } const cases[] = {
        {9, "VT_DISPATCH"},
        {10, "VT_ERROR"},
        {12, "VT_VARIANT"},
        {13, "VT_UNKNOWN"},
        {14, "Fish"}, // a decimal
        {15, "Fish"},
        {16, "VT_I1"},
        {18, "VT_UI2"},
        {19, "VT_UI4"},
        {20, "VT_I8"},
        {21, "VT_UI8"},
        {22, "VT_INT"},
        {23, "VT_UINT"},
        {24, "VT_VOID"},
        {25, "VT_HRESULT"},
        {26, "VT_PTR"},
        {27, "VT_SAFEARRAY"},
        {28, "VT_CARRAY"},
        {29, "VT_USERDEFINED"},
        {30, "VT_LPSTR"},
        {31, "VT_LPWSTR"},
        {32, "Fish"},
        {63, "Fish"},
        {64, "VT_FILETIME"},
        {65, "VT_BLOB"},
        {66, "VT_STREAM"},
        {67, "VT_STORAGE"},
        {68, "VT_STREAMED_OBJECT"},
        {69, "VT_STORED_OBJECT"},
        {70, "VT_BLOB_OBJECT"},
        {71, "VT_CF"},
        {72, "VT_CLSID"},
        {73, "Fish"},
        {0x1000, "Fish"},
        {0x2011, "Array of VT_UI1"},
        {0x4003, "Pointer to VT_I4"},
        {0x6008, "Array of Pointer to VT_BSTR"},
        {0x200B, "Array of VT_BOOL"},
        {0x2000, "Array of VT_EMPTY"},
        {0x200E, "Array of "},
        {0x4020, "Pointer to "},
        {0x2048, "Array of VT_CLSID"},
        {0x2049, "Array of "},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VariantToText(OfType(c.vt)), c.pszText) << c.vt;

    // A decimal with a real payload still gives "Fish". A byte array built from bytes reports its
    // type 0x2011, the same text as the bare tag above.
    DECIMAL dec{};
    dec.Lo64 = 12345;
    dec.scale = 2;
    EXPECT_STREQ(VariantToText(COleVariant::FromDecimal(dec)), "Fish");
    EXPECT_STREQ(VariantToText(COleVariant::FromBytes({1, 2})), "Array of VT_UI1");
}

// Reals are written without printf; their digits must still be exactly
// printf's "%e" digits (rounding included), the exponent widened to three.
TEST(VariantTextTest, RealDigitsAgreeWithPrintf) {
    // The "C" locale fixes printf's decimal point to '.', which is the character VariantToText
    // writes.
    std::setlocale(LC_NUMERIC, "C");
    // Widens printf's exponent to three digits by adding one zero after the sign. For example,
    // "1.500000e+00" has 'e' at 8 and size 12, so 12-10=2 < 3 and the result is "1.500000e+000".
    auto printfText = [](double d) {
        char sz[64];
        std::snprintf(sz, sizeof sz, "%e", d);
        std::string s = sz;
        const size_t nE = s.find('e');
        if (nE != std::string::npos && s.size() - (nE + 2) < 3)
            s.insert(nE + 2, "0");
        return s;
    };
    // These hand-picked values sit on seventh-digit rounding boundaries. They also include
    // negative zero, subnormals down to the smallest one, the largest double, and 1e22/1e23.
    std::vector<double> values = {0.1234565,  9.9999995,   9.99999949,
                                  1.0000005,  2.5e-7,      -0.0,
                                  1e-310,     5e-324,      1.7976931348623157e308,
                                  123456789., 0.000123456, -7.25,
                                  1e22,       1e23};
    // A fixed seed and a linear congruential step give the same 2000 random values on every run.
    unsigned long long nSeed = 12345;
    for (int i = 0; i < 2000; ++i) {
        nSeed = nSeed * 6364136223846793005ULL + 1442695040888963407ULL;
        double d = 0;
        // Shifting right by one clears the sign bit, so the raw bit pattern is a nonnegative
        // double. Odd i then negates it, and NaN and infinity patterns are skipped.
        const unsigned long long nBits = nSeed >> 1;
        std::memcpy(&d, &nBits, sizeof d);
        if (std::isfinite(d))
            values.push_back(i % 2 ? d : -d);
        // This second value from each step has at most three decimals and stays below 100000,
        // which gives ordinary-looking numbers alongside the raw bit patterns.
        values.push_back(static_cast<double>(nSeed % 100000000) / 1000.0);
    }
    for (double d : values) {
        ASSERT_EQ(std::string(VariantToText(COleVariant::FromR8(d)).GetString()), printfText(d))
            << d;
        // The float's expected text is printf of the float widened back to double, as in the "R4
        // widened" case. The finite check skips doubles whose narrowing overflows to infinity.
        const float f = static_cast<float>(d);
        if (std::isfinite(f)) {
            ASSERT_EQ(std::string(VariantToText(COleVariant::FromR4(f)).GetString()),
                      printfText(static_cast<double>(f)))
                << f;
        }
    }
}

// Only zero reads as FALSE; any other short, including 1 and -32768, reads as TRUE.
TEST(VariantTextTest, BoolToTextTellsZeroFromTheRest) {
    EXPECT_STREQ(BoolToText(0), "FALSE");
    EXPECT_STREQ(BoolToText(-1), "TRUE");
    EXPECT_STREQ(BoolToText(1), "TRUE");
    EXPECT_STREQ(BoolToText(-32768), "TRUE");
}

// The name table returns nullptr for codes it lacks; 14 and 73 are the same codes that
// VariantToText shows as "Fish".
TEST(VariantTextTest, TypeNamesOfTheTable) {
    EXPECT_STREQ(VariantTypeName(0), "VT_EMPTY");
    EXPECT_STREQ(VariantTypeName(17), "VT_UI1");
    EXPECT_EQ(VariantTypeName(14), nullptr);
    EXPECT_EQ(VariantTypeName(40), nullptr);
    EXPECT_EQ(VariantTypeName(73), nullptr);
}

} // namespace
