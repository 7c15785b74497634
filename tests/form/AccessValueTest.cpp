// The values that the Access conversion writes into the new database: each
// Access type at its limits, NULL, fractions, dates far back and far ahead,
// times to the millisecond and the seven decimals of Date/Time Extended,
// reals to the last bit, bytes with zeros.
#include "form/accessvalue.h"
#include "form/varianttext.h"
#include "platform/dao/DaoTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// "i:7", "r:0.10000000000000001" (17 digits), "t:text", "b:00FF", "n".
std::string Show(const COleVariant& var, int nDaoType) {
    // Both strText and scratch stay in scope until the switch below has read the result, since for
    // text and blob kinds the value is read back only through pBytes and nLength.
    const CString strText = VariantToText(var);
    std::string scratch;
    const AccessSqlValue v = MakeAccessSqlValue(var, nDaoType, strText, scratch);
    char sz[64];
    switch (v.kind) {
    case AccessSqlValue::kNull:
        return "n";
    case AccessSqlValue::kInteger:
        return "i:" + std::to_string(v.nInt);
    case AccessSqlValue::kReal:
        // %.17g gives enough digits to tell any two doubles apart, so comparing strings compares
        // the exact real: 0.1f widened prints as 0.10000000149011612, not 0.1.
        std::snprintf(sz, sizeof sz, "r:%.17g", v.dReal);
        return sz;
    case AccessSqlValue::kText:
        // Exactly nLength bytes are copied, so the text need not end in a zero byte, and an empty
        // text gives "t:" rather than "n".
        return "t:" + std::string(v.pBytes, static_cast<size_t>(v.nLength));
    case AccessSqlValue::kBlob: {
        std::string s = "b:";
        for (int i = 0; i < v.nLength; ++i) {
            // The cast to unsigned char keeps 0xFF from sign-extending, and %02X pads to two
            // digits, so the bytes 00 01 00 FF print as 000100FF with every zero kept.
            std::snprintf(sz, sizeof sz, "%02X", static_cast<unsigned char>(v.pBytes[i]));
            s += sz;
        }
        return s;
    }
    }
    // A kind that matches none of the five cases gives "?", which no expected string equals, so
    // such a case fails instead of passing silently.
    return "?";
}

// The real nearest a decimal text, as "r:" and 17 digits.
std::string Nearest(const char* pszDecimal) {
    char sz[64];
    // strtod gives the double nearest the decimal text. This lets a case ask for "the real closest
    // to 1.2345" without spelling out its 17 digits by hand.
    std::snprintf(sz, sizeof sz, "r:%.17g", std::strtod(pszDecimal, nullptr));
    return sz;
}

// The value is the 96-bit magnitude (Hi32 above Lo64) divided by ten to the power scale, negated
// by the sign flag. For example, magnitude 12345 at scale 2 is 123.45. The zero initialisation
// leaves every unset field at zero.
COleVariant Decimal(bool bNegative, std::uint32_t nHi, std::uint64_t nLo, int nScale) {
    DECIMAL dec{};
    dec.sign = bNegative ? DECIMAL_NEG : 0;
    dec.Hi32 = nHi;
    dec.Lo64 = nLo;
    dec.scale = static_cast<unsigned char>(nScale);
    return COleVariant::FromDecimal(dec);
}

COleVariant Bytes(const std::string& s) {
    // Each char of s becomes one byte. Callers that build s with an explicit length keep embedded
    // zero bytes.
    return COleVariant::FromBytes(std::vector<unsigned char>(s.begin(), s.end()));
}

// One check: a label printed on failure, the variant, the DAO type it is converted as, and the
// Show string it must give.
struct Case {
    const char* pszCase;
    COleVariant var;
    int nDaoType;
    std::string strExpected;
};

TEST(AccessValue, EachTypeKeepsItsValue) {
    // Currency is passed as the amount times 10000, so 120000 is 12 and comes back as an integer,
    // while 12345 is 1.2345 and comes back as a real. Dates count days from 1899-12-30, with the
    // fraction as time of day. For example, -1.25 is one day back plus a quarter day, giving
    // 1899-12-29 06:00:00.
    const Case cases[] = {
        {"NULL in a Long", COleVariant::Null(), dbLong, "n"},
        {"NULL in a Text", COleVariant::Null(), dbText, "n"},
        {"NULL in a Date", COleVariant::Null(), dbDate, "n"},
        {"empty", COleVariant(), dbText, "n"},
        {"Yes", COleVariant::FromBool(true), dbBoolean, "i:1"},
        {"No", COleVariant::FromBool(false), dbBoolean, "i:0"},
        {"Byte 0", COleVariant::FromUI1(0), dbByte, "i:0"},
        {"Byte 255", COleVariant::FromUI1(255), dbByte, "i:255"},
        {"Integer min", COleVariant::FromI2(-32768), dbInteger, "i:-32768"},
        {"Integer max", COleVariant::FromI2(32767), dbInteger, "i:32767"},
        {"Long min", COleVariant::FromI4(-2147483647 - 1), dbLong, "i:-2147483648"},
        {"Long max", COleVariant::FromI4(2147483647), dbLong, "i:2147483647"},
        {"Single widened exactly", COleVariant::FromR4(0.1f), dbSingle, "r:0.10000000149011612"},
        {"Single max", COleVariant::FromR4(3.4028234663852886e38f), dbSingle,
         "r:3.4028234663852886e+38"},
        {"Double of 17 digits", COleVariant::FromR8(1234.5678901234567), dbDouble,
         "r:1234.5678901234567"},
        {"Double tiny", COleVariant::FromR8(-2.5e-300), dbDouble, "r:-2.5e-300"},
        {"Currency whole", COleVariant::FromCurrency(120000), dbCurrency, "i:12"},
        {"Currency zero", COleVariant::FromCurrency(0), dbCurrency, "i:0"},
        {"Currency fraction", COleVariant::FromCurrency(12345), dbCurrency, Nearest("1.2345")},
        {"Currency cent", COleVariant::FromCurrency(-100), dbCurrency, Nearest("-0.01")},
        {"Currency min", COleVariant::FromCurrency(-9223372036854775807LL - 1), dbCurrency,
         Nearest("-922337203685477.5808")},
        {"Currency max", COleVariant::FromCurrency(9223372036854775807LL), dbCurrency,
         Nearest("922337203685477.5807")},
        {"Decimal whole", Decimal(false, 0, 1200, 2), dbDecimal, "i:12"},
        {"Decimal fraction", Decimal(true, 0, 12345, 2), dbDecimal, Nearest("-123.45")},
        {"Decimal of 28 digits", Decimal(false, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFULL, 0), dbDecimal,
         Nearest("79228162514264337593543950335")},
        {"Decimal smallest", Decimal(false, 0, 1, 28), dbDecimal,
         Nearest("0.0000000000000000000000000001")},
        {"Decimal 64-bit min", Decimal(true, 0, 9223372036854775808ULL, 0), dbDecimal,
         "i:-9223372036854775808"},
        {"Decimal beyond 64 bits", Decimal(false, 0, 9223372036854775808ULL, 0), dbDecimal,
         Nearest("9223372036854775808")},
        {"Decimal negative zero", Decimal(true, 0, 0, 3), dbDecimal, "i:0"},
        {"Date and time", COleVariant::FromDate(38791.5 + 3723.0 / 86400.0), dbDate,
         "t:2006-03-15 13:02:03"},
        {"Date 1999", COleVariant::FromDate(36526.0), dbDate, "t:2000-01-01 00:00:00"},
        {"Date before 1900 with time", COleVariant::FromDate(-1.25), dbDate,
         "t:1899-12-29 06:00:00"},
        {"Date zero", COleVariant::FromDate(0.0), dbDate, "t:1899-12-30 00:00:00"},
        {"Time only", COleVariant::FromDate(0.75), dbDate, "t:1899-12-30 18:00:00"},
        {"Date of the year 100", COleVariant::FromDate(-657434.0), dbDate, "t:0100-01-01 00:00:00"},
        {"Date after 2099", COleVariant::FromDate(2958465.0 + 86399.0 / 86400.0), dbDate,
         "t:9999-12-31 23:59:59"},
        {"Milliseconds", COleVariant::FromDate(1.5 + 0.123 / 86400.0), dbDate,
         "t:1899-12-31 12:00:00.123"},
        {"Date beyond the years Access writes", COleVariant::FromDate(3.0e6), dbDate, "r:3000000"},
        {"Extended first day", COleVariant::FromExtendedDate(-693593.0, 0, 0), dbDate,
         "t:0001-01-01 00:00:00.0000000"},
        {"Extended last instant", COleVariant::FromExtendedDate(2958466.0, 3652058, 863999999999LL),
         dbDate, "t:9999-12-31 23:59:59.9999999"},
        {"Extended in 2006", COleVariant::FromExtendedDate(38791.5, 732384, 432001234567LL), dbDate,
         "t:2006-03-15 12:00:00.1234567"},
        {"Large Number max", COleVariant::FromBstr(u"9223372036854775807"), dbBigInt,
         "i:9223372036854775807"},
        {"Large Number min", COleVariant::FromBstr(u"-9223372036854775808"), dbBigInt,
         "i:-9223372036854775808"},
        {"Text", COleVariant::FromBstr(u"O'Brien, 7"), dbText, "t:O'Brien, 7"},
        {"Text of digits stays a text", COleVariant::FromBstr(u"007"), dbText, "t:007"},
        {"Empty text is no NULL", COleVariant::FromBstr(u""), dbText, "t:"},
        {"GUID", Bytes("\x01\x23\x45\x67\x89\xAB\xCD\xEF\x10\x32\x54\x76\x98\xBA\xDC\xFE"), dbGUID,
         "t:{67452301-AB89-EFCD-1032-547698BADCFE}"},
        {"Binary with zero bytes", Bytes(std::string("\x00\x01\x00\xFF", 4)), dbBinary,
         "b:000100FF"},
        {"OLE object", Bytes(std::string(3, '\0')), dbLongBinary, "b:000000"},
        {"Empty binary is no NULL", Bytes(""), dbBinary, "b:"},
    };
    // EXPECT rather than ASSERT lets every mismatching case be reported, each tagged with its
    // label.
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.var, c.nDaoType), c.strExpected) << c.pszCase;
}

// The reals of exact decimals read back as the same decimals: no digit of a
// value of up to 15 significant digits is lost. The log's text of the
// amount is the exact decimal.
TEST(AccessValue, DecimalsOfFifteenDigitsComeBack) {
    // These are currency units of 1/10000. 123456789012345 is 12345678901.2345, fifteen
    // significant digits, and every amount here has a fraction, so each should come back as a
    // real.
    const long long amounts[] = {1, 125, 99999, 123456789012345LL, -55, 1000000000001LL, 10};
    for (long long n : amounts) {
        std::string scratch;
        const COleVariant var = COleVariant::FromCurrency(n);
        const CString strText = VariantToText(var);
        const AccessSqlValue v = MakeAccessSqlValue(var, dbCurrency, strText, scratch);
        // ASSERT leaves the whole test at the first amount that is not a real, so any later
        // amounts go unchecked.
        ASSERT_EQ(v.kind, AccessSqlValue::kReal) << n;
        char sz[64];
        // %.15g rounds to fifteen significant digits, which a double holds without loss. The test
        // requires this to equal the variant's own text exactly; for example, 125 must print as
        // 0.0125.
        std::snprintf(sz, sizeof sz, "%.15g", v.dReal);
        EXPECT_EQ(std::string(sz), std::string(strText)) << n;
    }
}

} // namespace
