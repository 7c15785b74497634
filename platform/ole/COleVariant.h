// A VARIANT that owns its value: the scalar types in a union, a string, a
// byte array (VT_ARRAY | VT_UI1) or a DECIMAL. No wx here.
//
// Strings are kept as UTF-16 like a BSTR; GetBstrText gives the program's
// (UTF-8) text of one.
#pragma once

#include "platform/ole/OleTypes.h"
#include "platform/text/CString.h"

#include <cstdint>
#include <string>
#include <vector>

class COleVariant {
public:
    VARTYPE vt = VT_EMPTY;
    union {
        short iVal;
        std::int32_t lVal;
        float fltVal;
        double dblVal;
        short boolVal; // VARIANT_TRUE (-1) or VARIANT_FALSE (0)
        unsigned char bVal;
        CY cyVal;
        DATE date;
    };

    COleVariant() noexcept : dblVal(0) {}

    // Typed makers: each sets vt and the one field that goes with it.
    static COleVariant Null();
    static COleVariant FromI2(short n);
    static COleVariant FromI4(std::int32_t n);
    static COleVariant FromR4(float f);
    static COleVariant FromR8(double d);
    static COleVariant FromBool(bool b);
    static COleVariant FromUI1(unsigned char b);
    static COleVariant FromCurrency(long long nTenThousandths);
    static COleVariant FromDate(DATE d);
    static COleVariant FromBstr(std::u16string s);
    static COleVariant FromBytes(std::vector<unsigned char> bytes);
    static COleVariant FromDecimal(const DECIMAL& dec);

    void Clear() noexcept;

    // VT_BSTR: the UTF-16 text and the program's (UTF-8) text of it.
    const std::u16string& GetBstr() const noexcept { return m_bstr; }
    CString GetBstrText() const;

    // VT_ARRAY | VT_UI1: the bytes.
    const std::vector<unsigned char>& GetBytes() const noexcept { return m_bytes; }

    // VT_DECIMAL: the value, and its 16 bytes as OLE Automation lays them out.
    const DECIMAL& GetDecimal() const noexcept { return m_decimal; }
    void GetDecimalBytes(unsigned char abBytes[16]) const noexcept;

private:
    std::u16string m_bstr;
    std::vector<unsigned char> m_bytes;
    DECIMAL m_decimal{};
};

// UTF-16 to the program's text, UTF-8 ('?' for a lone surrogate).
CString Utf16ToUtf8(const std::u16string& s);
// UTF-8 to UTF-16; a sequence cut short at the end gives one '?' and ends
// the text. The result takes no more room than it was given at first.
std::u16string Utf8ToUtf16(const std::string& s);
std::u16string Utf8ToUtf16(const char* utf8, size_t nLength);
