// How a value of each storage class is written as a field of a text file,
// so that it reads back as the same value, and how a field is read. The
// forms stay those of common CSV, so that other tools read the file too:
// - NULL is the empty field, not quoted;
// - an INTEGER or a REAL is its number, not quoted (a REAL always with a
//   decimal point or an exponent);
// - a BLOB is X'…' with two hex digits a byte, not quoted;
// - a TEXT is its bytes, quoted whenever it would read back as anything
//   else: when it is empty, holds a comma, a quotation mark or a line end,
//   begins or ends with a blank, or reads as a number or a BLOB.
// No window code here.
#pragma once

#include <cstddef>
#include <string>

// True when the bytes are a decimal number: an optional sign, digits with
// an optional decimal point (at least one digit before or after it), and
// an optional exponent ('e' or 'E', an optional sign, digits). No blanks.
bool IsNumberField(const char* p, size_t n);

// True when the bytes are a BLOB's form: X or x, a quotation mark ('),
// an even number of hex digits, a quotation mark.
bool IsBlobField(const char* p, size_t n);

// True when a text must be written between quotation marks (above).
bool TextNeedsQuotes(const char* p, size_t n);

// The bytes as upper-case hex digits, two a byte (inside a BLOB's X'…').
void AppendHexDigits(std::string& out, const void* pBytes, size_t n);

// The text of a REAL that reads back as exactly the same number: SQLite's
// own text of it (pszSqlite, its "%!.15g") when that does, else the
// shortest of 16 or 17 significant digits that does, in the same manner (a
// decimal point always, "e+20" for exponents). A NaN or an infinity gives
// SQLite's text.
std::string ExactRealText(const char* pszSqlite, double d);

// The value of a field that was not quoted.
struct FieldValue {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    long long nInt = 0;
    double dReal = 0;
    std::string blob; // the bytes of a Blob
};

// Reads a field that was not quoted: empty is Null; a number is an Integer
// when it is a whole number without a decimal point or an exponent that
// fits in 64 bits, else a Real (beyond the range of a double: infinity, or
// zero for an exponent below it); a BLOB's form is a Blob; anything else is
// Text (the caller keeps the bytes).
FieldValue ReadUnquotedField(const char* p, size_t n);
