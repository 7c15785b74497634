/*
 * Checks OleCurrencyToText on CY amounts held as counts of ten-thousandths: 123456 reads 12.3456,
 * trailing zeros go, negatives get a minus, the given separator stands for the point with no
 * grouping, and the default separator follows the C locale.
 */
#include "platform/ole/OleCurrency.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(OleCurrencyTest, AmountWithUpToFourDecimalsAndNoTrailingZeros) {
    struct {
        long long n;
        const char* pszText;
    } const cases[] = {
        {0, "0"},
        {10000, "1"},
        {123456, "12.3456"},
        {123400, "12.34"},
        {120000, "12"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {-5000, "-0.5"},
        {-123456789, "-12345.6789"},
        {12345678900000LL, "1234567890"},
        {9223372036854775807LL, "922337203685477.5807"},
        {-9223372036854775807LL - 1, "-922337203685477.5808"},
    };
    // The last two cases are the int64 limits; the lowest one has no positive counterpart in
    // int64.
    for (const auto& c : cases) {
        CY cy{c.n};
        EXPECT_STREQ(OleCurrencyToText(cy, "."), c.pszText) << c.n;
    }
}

TEST(OleCurrencyTest, UsesTheLocalesDecimalPointWithoutGrouping) {
    CY cy{12345678};
    EXPECT_STREQ(OleCurrencyToText(cy, ","), "1234,5678");
    // The C locale's point is '.'.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(OleLocaleDecimalPoint(), ".");
    EXPECT_STREQ(OleCurrencyToText(cy), "1234.5678");
}

} // namespace
