// Conversions between the program's code page (CP932) and Unicode: file
// names handed to the system and SQLite, and texts shown by the widgets.
//
// A CString can carry a character that CP932 lacks as an escape sequence:
// the byte 0xFF (never part of CP932 or UTF-8 text) and six upper-case hex
// digits of the code point, "\xFF" "0000E9" for e with an acute accent.
// Only a character that has no CP932 code of its own is written so; other
// bytes that look alike are plain bytes. No search of the program can
// match inside one: it holds no '/', '\\', '.', lower-case letter or
// double-byte lead. The same escape with a code point from 0xDC80 to
// 0xDCFF stands for the byte 0x80 to 0xFF of a file name that is not UTF-8.
#pragma once

#include "platform/text/CString.h"

#include <string>

// What becomes of a character that CP932 lacks on its way into a CString.
enum class Cp932Fallback {
    kReplace, // its nearest CP932 character, else '?' (what the user typed)
    kEscape,  // an escape sequence: nothing is lost (paths, texts read back)
};

// CP932 to UTF-8 for the system and the libraries: escapes become their
// characters (or bytes), bytes that are no character become '?'.
std::string Cp932ToUtf8(const char* pch, int nLength);
std::string Cp932ToUtf8(const CString& s);
// UTF-8 to CP932. With kReplace a broken sequence becomes '?'; with kEscape
// it is carried byte by byte, so Cp932ToUtf8 gives back the same bytes.
CString Utf8ToCp932(const char* pch, int nLength, Cp932Fallback fallback = Cp932Fallback::kReplace);
CString Utf8ToCp932(const std::string& s, Cp932Fallback fallback = Cp932Fallback::kReplace);

// The text as the widgets show it, losing nothing: each CP932 character
// that is its character's own code becomes that character, an escape its
// character, and every other byte b (0x80 to 0xFF) the private-use
// character U+F700 + b. UnicodeToCp932 with kEscape turns it back into the
// same bytes.
std::u32string Cp932ToUnicode(const char* pch, int nLength);
std::u32string Cp932ToUnicode(const CString& s);
// Characters U+F780 to U+F7FF become the bytes 0x80 to 0xFF, characters
// with a CP932 code that code; any other character goes by the fallback.
CString UnicodeToCp932(const std::u32string& s, Cp932Fallback fallback);
