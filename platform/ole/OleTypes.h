// OLE Automation's VARIANT type numbers and the small value types that a
// VARIANT carries; no wx here.
#pragma once

#include <cstdint>

typedef unsigned short VARTYPE;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

// VARIANT_BOOL values.
#define VARIANT_TRUE (static_cast<short>(-1))
#define VARIANT_FALSE (static_cast<short>(0))

// Currency: a 64-bit count of ten-thousandths.
struct CY {
    long long int64;
};

// A 96-bit unsigned integer with a power-of-ten scale and a sign, as OLE
// Automation keeps it (16 bytes: reserved word, scale, sign, high 32 bits,
// low 64 bits).
struct DECIMAL {
    unsigned short wReserved;
    unsigned char scale; // 0 to 28
    unsigned char sign;  // DECIMAL_NEG or 0
    std::uint32_t Hi32;
    std::uint64_t Lo64;
};

#define DECIMAL_NEG (static_cast<unsigned char>(0x80))

// OLE dates: days since 30 December 1899, the time of day as the fraction.
typedef double DATE;
