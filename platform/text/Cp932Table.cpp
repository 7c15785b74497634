#include "platform/text/Cp932Table.h"

#include "platform/text/CString.h"

#include <iconv.h>

namespace {

// One conversion of a short byte sequence through iconv; false when the
// converter takes none of it or leaves part of it.
bool Convert(iconv_t cd, const char* pIn, size_t nIn, char* pOut, size_t* pnOut) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(pIn);
    size_t inLeft = nIn;
    char* out = pOut;
    size_t outLeft = *pnOut;
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    *pnOut -= outLeft;
    return true;
}

// The one code point of CP932 bytes, or 0xFFFFFFFF.
char32_t DecodeOne(iconv_t cd, const char* p, size_t n) {
    unsigned char out[16];
    size_t nOut = sizeof out;
    if (!Convert(cd, p, n, reinterpret_cast<char*>(out), &nOut) || nOut != 4)
        return 0xFFFFFFFF;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 |
                                 static_cast<char32_t>(out[3]) << 24);
}

// The CP932 code of a code point (a byte, or lead * 256 + trail), 0 if none.
std::uint16_t EncodeOne(iconv_t cd, char32_t cp) {
    const char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8 & 0xFF),
                        static_cast<char>(cp >> 16 & 0xFF), static_cast<char>(cp >> 24)};
    unsigned char out[8];
    size_t nOut = sizeof out;
    if (!Convert(cd, in, sizeof in, reinterpret_cast<char*>(out), &nOut))
        return 0;
    if (nOut == 1)
        return out[0];
    return nOut == 2 ? static_cast<std::uint16_t>(out[0] << 8 | out[1]) : 0;
}

} // namespace

const Cp932Table& Cp932Table::Get() {
    static const Cp932Table table;
    return table;
}

Cp932Table::Cp932Table() : m_double(256 * 256, kNoChar), m_code(0x10000, 0) {
    iconv_t toUnicode = iconv_open("UTF-32LE", "CP932");
    iconv_t fromUnicode = iconv_open("CP932", "UTF-32LE");
    const bool bOpen =
        toUnicode != reinterpret_cast<iconv_t>(-1) && fromUnicode != reinterpret_cast<iconv_t>(-1);
    // 1. What each byte and each pair reads as (without a converter, ASCII).
    for (int b = 0; b < 256; ++b) {
        const char ch = static_cast<char>(b);
        const bool bSingle = !CString::IsLeadByte(static_cast<unsigned char>(b));
        m_single[b] = b < 0x80           ? static_cast<char32_t>(b)
                      : bOpen && bSingle ? DecodeOne(toUnicode, &ch, 1)
                                         : kNoChar;
    }
    for (int lead = 0x81; bOpen && lead <= 0xFC; ++lead) {
        for (int trail = 0x40;
             CString::IsLeadByte(static_cast<unsigned char>(lead)) && trail <= 0xFC; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            m_double[static_cast<size_t>(lead << 8 | trail)] = DecodeOne(toUnicode, pair, 2);
        }
    }
    // 2. The code each character converts to, kept when it reads back as
    // that character.
    auto readsAs = [this](std::uint16_t code) {
        return code < 0x100 ? m_single[code] : m_double[code];
    };
    auto learn = [&](char32_t cp, std::uint16_t code) {
        if (cp == 0 || cp >= 0x10000 || m_code[cp] != 0)
            return;
        const std::uint16_t converted = bOpen ? EncodeOne(fromUnicode, cp) : code;
        if (converted != 0 && readsAs(converted) == cp)
            m_code[cp] = converted;
    };
    for (int b = 0; b < 256; ++b)
        learn(m_single[b], static_cast<std::uint16_t>(b));
    for (size_t code = 0x8100; code < m_double.size(); ++code)
        learn(m_double[code], static_cast<std::uint16_t>(code));
    // 3. A sequence is exact when it is its character's own code.
    auto mark = [this](char32_t& entry, size_t code) {
        if (entry != kNoChar && entry != 0 && (entry >= 0x10000 || m_code[entry] != code))
            entry |= kNotExact;
    };
    for (size_t b = 0; b < 256; ++b)
        mark(m_single[b], b);
    for (size_t code = 0x8100; code < m_double.size(); ++code)
        mark(m_double[code], code);
    if (toUnicode != reinterpret_cast<iconv_t>(-1))
        iconv_close(toUnicode);
    if (fromUnicode != reinterpret_cast<iconv_t>(-1))
        iconv_close(fromUnicode);
}

Cp932Table::Char Cp932Table::Decode(const unsigned char* p, size_t n) const {
    Char ch;
    char32_t entry = kNoChar;
    if (CString::IsLeadByte(p[0])) {
        if (n >= 2)
            entry = m_double[static_cast<size_t>(p[0] << 8 | p[1])];
        ch.nLength = entry == kNoChar ? 0 : 2;
    } else {
        entry = m_single[p[0]];
        ch.nLength = entry == kNoChar ? 0 : 1;
    }
    if (ch.nLength > 0) {
        ch.cp = entry & ~kNotExact;
        ch.bExact = (entry & kNotExact) == 0;
    }
    return ch;
}

int Cp932Table::Encode(char32_t cp, char* pOut) const {
    if (cp == 0) {
        pOut[0] = '\0';
        return 1;
    }
    const std::uint16_t code = cp < 0x10000 ? m_code[cp] : 0;
    if (code == 0)
        return 0;
    if (code < 0x100) {
        pOut[0] = static_cast<char>(code);
        return 1;
    }
    pOut[0] = static_cast<char>(code >> 8);
    pOut[1] = static_cast<char>(code & 0xFF);
    return 2;
}
