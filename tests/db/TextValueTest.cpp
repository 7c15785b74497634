/*
 * Checks how ReadUnquotedField sorts an unquoted field into null, integer, real, BLOB or text, and
 * whether TextNeedsQuotes says a text of the same bytes must be written quoted. Read flattens each
 * FieldValue to a short string, so one table row holds both the expected kind and the value. In
 * the table every field that reads as a non-text is also marked as needing quotes. Some texts are
 * marked too, such as those with a comma, a quote, a line break, or a space or tab at either end.
 */
#include "db/textvalue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// How a field that was not quoted reads: "n", "i:7", "r:0.5" (%.17g),
// "b:" and hex, or "t".
std::string Read(const std::string& field) {
    const FieldValue v = ReadUnquotedField(field.data(), field.size());
    // Room for "r:" and a %.17g double, at most about 24 characters, plus the terminator.
    char sz[40];
    switch (v.kind) {
    case FieldValue::Null:
        return "n";
    case FieldValue::Integer:
        return "i:" + std::to_string(v.nInt);
    case FieldValue::Real:
        std::snprintf(sz, sizeof sz, "r:%.17g", v.dReal);
        return sz;
    case FieldValue::Blob: {
        std::string hex;
        // Hex digits come out uppercase: the field x'0a' reads as b:0A.
        AppendHexDigits(hex, v.blob.data(), v.blob.size());
        return "b:" + hex;
    }
    case FieldValue::Text:
        return "t";
    }
    // Reached only for a kind that none of the cases above names.
    return "?";
}

struct FieldCase {
    std::string field;
    std::string value; // as Read gives it
    bool bTextQuoted;  // whether a text of these bytes is written quoted
};

class TextFieldForms : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TextFieldForms, ReadAsTheirKindAndQuoteTextsThatWouldNot) {
    const std::string& field = GetParam().field;
    EXPECT_EQ(Read(field), GetParam().value);
    EXPECT_EQ(TextNeedsQuotes(field.data(), field.size()), GetParam().bTextQuoted);
}

// 9223372036854775808 is one past the largest 64-bit integer, so it reads as a real. 1e999
// overflows to inf and 1e-999 goes to 0. 0x10, X'0' with its odd digit count, and inf stay texts.
INSTANTIATE_TEST_SUITE_P(
    Fields, TextFieldForms,
    ::testing::Values(
        FieldCase{"", "n", true}, FieldCase{"0", "i:0", true}, FieldCase{"-7", "i:-7", true},
        FieldCase{"+5", "i:5", true}, FieldCase{"0012", "i:12", true},
        FieldCase{"9223372036854775807", "i:9223372036854775807", true},
        FieldCase{"-9223372036854775808", "i:-9223372036854775808", true},
        FieldCase{"9223372036854775808", "r:9.2233720368547758e+18", true},
        FieldCase{"1.5", "r:1.5", true}, FieldCase{"-0.25", "r:-0.25", true},
        FieldCase{"1.", "r:1", true}, FieldCase{".5", "r:0.5", true},
        FieldCase{"1e3", "r:1000", true}, FieldCase{"2.5E-3", "r:0.0025000000000000001", true},
        FieldCase{"1.0e+20", "r:1e+20", true}, FieldCase{"1e999", "r:inf", true},
        FieldCase{"-1e999", "r:-inf", true}, FieldCase{"1e-999", "r:0", true},
        FieldCase{"X'00FF'", "b:00FF", true}, FieldCase{"x'0a'", "b:0A", true},
        FieldCase{"X''", "b:", true},
        // Texts: not numbers, not a BLOB's form.
        FieldCase{"abc", "t", false}, FieldCase{"12ab", "t", false}, FieldCase{"1e", "t", false},
        FieldCase{".", "t", false}, FieldCase{"-", "t", false}, FieldCase{"+-1", "t", false},
        FieldCase{"0x10", "t", false}, FieldCase{"1,5", "t", true}, FieldCase{"X'0'", "t", false},
        FieldCase{"X'GG'", "t", false}, FieldCase{"X'41", "t", false}, FieldCase{"inf", "t", false},
        FieldCase{"日本", "t", false}, FieldCase{" 7", "t", true}, FieldCase{"7 ", "t", true},
        FieldCase{"\tx", "t", true}, FieldCase{"a b", "t", false},
        FieldCase{"say \"hi\"", "t", true}, FieldCase{"a\rb", "t", true},
        FieldCase{"a\nb", "t", true}));

} // namespace
