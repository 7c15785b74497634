// The encodings of the files the program reads and writes, and the one
// conversion between them and the program's texts. The program's texts are
// UTF-8; a database, a text file or a name may hold UTF-8 or CP932 bytes.
//
// Nothing is lost either way:
// - A byte b that is no character of the encoding being read (0x80 to 0xFF:
//   a stray byte, a cut sequence, a byte of the other encoding) becomes the
//   stand-in U+F700 + b (U+F780 to U+F7FF) and is written back as b. The
//   bytes of a stand-in found in UTF-8 input are such bytes themselves.
// - A CP932 character that has more than one code (the NEC and IBM rows)
//   reads as the character; a code other than the character's own is
//   followed by the mark U+FE00 (its first other code) or U+FE01 (its
//   second), a variation selector that shows nothing, and is written back
//   as that code.
// So DecodeText then EncodeText in the same encoding gives back the same
// bytes, whatever they were.
#pragma once

#include "platform/text/CString.h"

#include <string>

enum class TextEncoding { kUtf8, kCp932 };

// Bytes of the encoding enc as the program's text (UTF-8).
CString DecodeText(const char* pch, int nLength, TextEncoding enc);
// The same into strOut, whose buffer takes the text when it fits (see
// CString::SetString): refilling the same strings allocates nothing.
void DecodeText(const char* pch, int nLength, TextEncoding enc, CString& strOut);

// The program's text as bytes of the encoding enc, appended to nothing:
// out holds exactly the bytes. False when a character cannot be written in
// enc (only CP932 lacks characters); *pBadOffset then tells the byte offset
// of the first such character in pch, and out holds what came before it.
bool EncodeText(const char* pch, int nLength, TextEncoding enc, std::string& out,
                int* pBadOffset = nullptr);

// How a byte string reads: only ASCII, valid UTF-8 with other characters,
// valid CP932 (and not UTF-8), or neither.
enum class TextBytes { kAscii, kUtf8, kCp932, kNeither };
TextBytes ClassifyText(const char* pch, int nLength);

// The character at pch (nLength > 0 bytes) of a UTF-8 text and its length
// in bytes; a byte that starts no well-formed sequence gives its stand-in
// (U+F700 + byte) and a length of 1.
char32_t ReadUtf8Char(const char* pch, int nLength, int* pCharLength);

// The UTF-8 bytes of one character.
void AppendUtf8(std::string& out, char32_t cp);
