// The few Windows-style scalar names that the program's classes use.
// Shared by the window layer and the Access layer; no wx here.
#pragma once

#include <cstdint>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
typedef unsigned int UINT;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef const char* LPCTSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef std::uint32_t COLORREF;
typedef std::intptr_t LRESULT;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::uintptr_t DWORD_PTR;
typedef std::uintptr_t UINT_PTR;

// Windows colour values are 0x00BBGGRR: red in the low byte.
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) |                                                \
                           (static_cast<COLORREF>(static_cast<BYTE>(g)) << 8) |                    \
                           (static_cast<COLORREF>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c)&0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))
