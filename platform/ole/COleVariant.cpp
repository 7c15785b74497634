/*
 * Implements COleVariant's typed makers, Clear, its text and decimal accessors, and the
 * UTF-16/UTF-8 conversions its strings use. Each maker starts from a default variant, sets vt and
 * fills only the member of that type, so every other member keeps its empty value.
 */
#include "platform/ole/COleVariant.h"

#include "platform/text/TextEncoding.h"

#include <cstring>
#include <utility>

COleVariant COleVariant::Null() {
    COleVariant v;
    v.vt = VT_NULL;
    return v;
}

COleVariant COleVariant::FromI2(short n) {
    COleVariant v;
    v.vt = VT_I2;
    v.iVal = n;
    return v;
}

COleVariant COleVariant::FromI4(std::int32_t n) {
    COleVariant v;
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

COleVariant COleVariant::FromR4(float f) {
    COleVariant v;
    v.vt = VT_R4;
    v.fltVal = f;
    return v;
}

COleVariant COleVariant::FromR8(double d) {
    COleVariant v;
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

COleVariant COleVariant::FromBool(bool b) {
    COleVariant v;
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

COleVariant COleVariant::FromUI1(unsigned char b) {
    COleVariant v;
    v.vt = VT_UI1;
    v.bVal = b;
    return v;
}

COleVariant COleVariant::FromCurrency(long long nTenThousandths) {
    COleVariant v;
    v.vt = VT_CY;
    v.cyVal.int64 = nTenThousandths;
    return v;
}

COleVariant COleVariant::FromDate(DATE d) {
    COleVariant v;
    v.vt = VT_DATE;
    v.date = d;
    return v;
}

COleVariant COleVariant::FromBstr(std::u16string s) {
    COleVariant v;
    v.vt = VT_BSTR;
    v.m_bstr = std::move(s);
    return v;
}

COleVariant COleVariant::FromBytes(std::vector<unsigned char> bytes) {
    COleVariant v;
    v.vt = VT_ARRAY | VT_UI1;
    v.m_bytes = std::move(bytes);
    return v;
}

COleVariant COleVariant::FromDecimal(const DECIMAL& dec) {
    COleVariant v;
    v.vt = VT_DECIMAL;
    v.m_decimal = dec;
    return v;
}

// Writing dblVal puts the union back where the default constructor leaves it. The string, bytes
// and decimal are emptied too, so a reused variant carries nothing from its last type.
void COleVariant::Clear() noexcept {
    vt = VT_EMPTY;
    dblVal = 0;
    m_bstr.clear();
    m_bytes.clear();
    m_decimal = DECIMAL{};
}

CString COleVariant::GetBstrText() const {
    return Utf16ToUtf8(m_bstr);
}

// Bytes are taken by shifts, lowest first, so the layout does not depend on the machine's byte
// order: wReserved in 0-1, scale in 2, sign in 3, Hi32 in 4-7 and Lo64 in 8-15.
void COleVariant::GetDecimalBytes(unsigned char abBytes[16]) const noexcept {
    abBytes[0] = static_cast<unsigned char>(m_decimal.wReserved & 0xFF);
    abBytes[1] = static_cast<unsigned char>(m_decimal.wReserved >> 8);
    abBytes[2] = m_decimal.scale;
    abBytes[3] = m_decimal.sign;
    for (int i = 0; i < 4; ++i)
        abBytes[4 + i] = static_cast<unsigned char>(m_decimal.Hi32 >> (8 * i));
    for (int i = 0; i < 8; ++i)
        abBytes[8 + i] = static_cast<unsigned char>(m_decimal.Lo64 >> (8 * i));
}

CString Utf16ToUtf8(const std::u16string& s) {
    std::string utf8;
    // Three bytes per UTF-16 unit is enough: a unit alone needs at most three, and a surrogate
    // pair needs four for its two units.
    utf8.reserve(s.size() * 3);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = '?';
        }
        AppendUtf8(utf8, c);
    }
    return CString(utf8.data(), static_cast<int>(utf8.size()));
}

std::u16string Utf8ToUtf16(const std::string& utf8) {
    return Utf8ToUtf16(utf8.data(), utf8.size());
}

std::u16string Utf8ToUtf16(const char* utf8, size_t nLength) {
    std::u16string out;
    // Each input byte yields at most one UTF-16 unit (four bytes make a pair), so nLength units
    // suffice.
    out.reserve(nLength);
    for (size_t i = 0; i < nLength;) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        std::uint32_t c;
        int n;
        if (b < 0x80) {
            c = b;
            n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else {
            c = b & 0x07;
            n = 4;
        }
        if (i + n > nLength) {
            out += u'?';
            break;
        }
        // Example: C3 A9 starts with c = 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        for (int k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        // Above 0xFFFF the code point is split into a pair: 0x1F600 becomes 0xF600, giving D83D
        // and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}
