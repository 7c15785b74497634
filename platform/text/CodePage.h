// Conversions between the program's code page (CP932) and UTF-8: file
// names handed to the system and SQLite, and texts shown by the widgets.
// A character that the target cannot hold, and a broken byte sequence,
// become '?'; nothing is read past the end of the input.
#pragma once

#include "platform/text/CString.h"

#include <string>

std::string Cp932ToUtf8(const char* pch, int nLength);
std::string Cp932ToUtf8(const CString& s);
CString Utf8ToCp932(const char* pch, int nLength);
CString Utf8ToCp932(const std::string& s);
