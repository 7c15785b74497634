#include "platform/text/Cp932Table.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

bool IsOpen(iconv_t cd) {
    return cd != reinterpret_cast<iconv_t>(-1);
}

constexpr int kFirstTrail = 0x40;
constexpr int kTrails = 0xFC - kFirstTrail + 1;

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

char32_t ReadUtf32Le(const unsigned char* p) {
    return static_cast<char32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<char32_t>(p[3]) << 24);
}

// The one code point of CP932 bytes, or 0xFFFFFFFF.
char32_t DecodeOne(iconv_t cd, const char* p, size_t n) {
    unsigned char out[16];
    size_t nOut = sizeof out;
    if (!Convert(cd, p, n, reinterpret_cast<char*>(out), &nOut) || nOut != 4)
        return 0xFFFFFFFF;
    return ReadUtf32Le(out);
}

// The code points of the pairs lead, 0x40 ... lead, 0xFC (0xFFFFFFFF where a
// pair is no character), the same as DecodeOne gives pair by pair, with
// one conversion for each run of characters instead of one for each pair.
void DecodeRow(iconv_t cd, int lead, char32_t* pRow) {
    char in[2 * kTrails];
    for (int i = 0; i < kTrails; ++i) {
        in[2 * i] = static_cast<char>(lead);
        in[2 * i + 1] = static_cast<char>(kFirstTrail + i);
    }
    unsigned char out[4 * kTrails];
    int nDone = 0;
    while (nDone < kTrails) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* pIn = in + 2 * nDone;
        size_t inLeft = 2 * static_cast<size_t>(kTrails - nDone);
        char* pOut = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        const bool bStopped = iconv(cd, &pIn, &inLeft, &pOut, &outLeft) == static_cast<size_t>(-1);
        const bool bRefused = bStopped && (errno == EILSEQ || errno == EINVAL);
        const size_t nIn = static_cast<size_t>(pIn - (in + 2 * nDone));
        const size_t nOut = sizeof out - outLeft;
        if (nIn % 2 != 0 || nOut != nIn * 2 || bStopped != bRefused) {
            // Not one character a pair: read the rest pair by pair.
            for (; nDone < kTrails; ++nDone)
                pRow[nDone] = DecodeOne(cd, in + 2 * nDone, 2);
            return;
        }
        for (size_t i = 0; i < nIn / 2; ++i)
            pRow[nDone++] = ReadUtf32Le(out + 4 * i);
        if (bStopped && nDone < kTrails)
            pRow[nDone++] = 0xFFFFFFFF; // the pair the converter refused
    }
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

// EncodeOne for many code points (none of them a line feed) at once: each
// code point is followed by a line feed, whose byte no CP932 code of
// another character contains, so the converted codes lie between the line
// feeds.
std::vector<std::uint16_t> EncodeMany(iconv_t cd, const std::vector<char32_t>& cps) {
    std::vector<std::uint16_t> codes(cps.size(), 0);
    std::vector<char> in(cps.size() * 8);
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t unit[2] = {cps[i], U'\n'};
        for (int k = 0; k < 2; ++k) {
            for (int b = 0; b < 4; ++b)
                in[8 * i + 4 * k + b] = static_cast<char>(unit[k] >> (8 * b) & 0xFF);
        }
    }
    std::vector<unsigned char> out(cps.size() * 3 + 16);
    size_t nDone = 0;
    while (nDone < cps.size()) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* pIn = in.data() + 8 * nDone;
        size_t inLeft = in.size() - 8 * nDone;
        char* pOut = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size();
        const bool bStopped = iconv(cd, &pIn, &inLeft, &pOut, &outLeft) == static_cast<size_t>(-1);
        const bool bRefused = bStopped && errno == EILSEQ;
        const size_t nOut = out.size() - outLeft;
        size_t nStart = 0;
        for (size_t k = 0; k < nOut; ++k) {
            if (out[k] != '\n')
                continue;
            const size_t nLength = k - nStart;
            if (nLength == 1)
                codes[nDone] = out[nStart];
            else if (nLength == 2)
                codes[nDone] = static_cast<std::uint16_t>(out[nStart] << 8 | out[nStart + 1]);
            ++nDone;
            nStart = k + 1;
        }
        if (!bStopped)
            break;
        // The converter refused the code point at nDone (its code stays 0).
        // Anything else (no room, a refused line feed) goes one by one.
        if (!bRefused || static_cast<size_t>(pIn - in.data()) != 8 * nDone) {
            for (; nDone < cps.size(); ++nDone)
                codes[nDone] = EncodeOne(cd, cps[nDone]);
            break;
        }
        ++nDone;
    }
    return codes;
}

} // namespace

const Cp932Table& Cp932Table::Get() {
    static const Cp932Table table;
    return table;
}

Cp932Table::Cp932Table() : m_double(256 * 256, kNoChar), m_code(0x10000, 0) {
    iconv_t toUnicode = iconv_open("UTF-32LE", "CP932");
    iconv_t fromUnicode = iconv_open("CP932", "UTF-32LE");
    const bool bOpen = IsOpen(toUnicode) && IsOpen(fromUnicode);
    // 1. What each byte and each pair reads as (without a converter, ASCII).
    for (int b = 0; b < 256; ++b) {
        const char ch = static_cast<char>(b);
        const bool bSingle = !IsLeadByte(static_cast<unsigned char>(b));
        m_single[b] = b < 0x80           ? static_cast<char32_t>(b)
                      : bOpen && bSingle ? DecodeOne(toUnicode, &ch, 1)
                                         : kNoChar;
    }
    for (int lead = 0x81; bOpen && lead <= 0xFC; ++lead) {
        if (IsLeadByte(static_cast<unsigned char>(lead)))
            DecodeRow(toUnicode, lead, &m_double[static_cast<size_t>(lead << 8 | kFirstTrail)]);
    }
    // 2. The code each character converts to, kept when it reads back as
    // that character.
    auto readsAs = [this](std::uint16_t code) {
        return code < 0x100 ? m_single[code] : m_double[code];
    };
    // Each character once, in the order met; the line feed, which separates
    // EncodeMany's codes, converts on its own.
    std::vector<char32_t> cps;
    std::vector<bool> bMet(0x10000, false);
    auto meet = [&](char32_t cp) {
        if (cp != 0 && cp != U'\n' && cp < 0x10000 && !bMet[cp]) {
            bMet[cp] = true;
            cps.push_back(cp);
        }
    };
    for (int b = 0; b < 256; ++b)
        meet(m_single[b]);
    for (size_t code = 0x8100; code < m_double.size(); ++code)
        meet(m_double[code]);
    auto learn = [&](char32_t cp, std::uint16_t code) {
        if (code != 0 && readsAs(code) == cp)
            m_code[cp] = code;
    };
    // Without a converter every character met is ASCII, its own code.
    std::vector<std::uint16_t> codes(cps.begin(), cps.end());
    if (bOpen)
        codes = EncodeMany(fromUnicode, cps);
    for (size_t i = 0; i < cps.size(); ++i)
        learn(cps[i], codes[i]);
    learn(U'\n', bOpen ? EncodeOne(fromUnicode, U'\n') : std::uint16_t{'\n'});
    // 3. A character without a code that converts back to it takes its
    // first code as its own; its other codes are its variants, numbered in
    // the order of their bytes. (A character beyond the BMP, which the
    // converter never gives, would have no code: it is read as none.)
    auto sortOut = [this](char32_t& entry, std::uint16_t code) {
        if (entry != kNoChar && entry >= 0x10000)
            entry = kNoChar;
        if (entry == kNoChar || entry == 0)
            return;
        if (m_code[entry] == 0)
            m_code[entry] = code;
        else if (m_code[entry] != code)
            m_variants.push_back(static_cast<std::uint64_t>(entry) << 16 | code);
    };
    for (int b = 0; b < 256; ++b)
        sortOut(m_single[b], static_cast<std::uint16_t>(b));
    for (size_t code = 0x8100; code < m_double.size(); ++code)
        sortOut(m_double[code], static_cast<std::uint16_t>(code));
    std::sort(m_variants.begin(), m_variants.end());
    int nVariant = 0;
    for (size_t i = 0; i < m_variants.size(); ++i) {
        const char32_t cp = static_cast<char32_t>(m_variants[i] >> 16);
        const auto code = static_cast<std::uint16_t>(m_variants[i] & 0xFFFF);
        nVariant = i > 0 && m_variants[i - 1] >> 16 == cp ? nVariant + 1 : 1;
        char32_t& entry = code < 0x100 ? m_single[code] : m_double[code];
        // A code beyond the variants a text can name is read as no character.
        entry = nVariant <= kMaxVariants ? cp | static_cast<char32_t>(nVariant) << kVariantShift
                                         : kNoChar;
    }
    if (IsOpen(toUnicode))
        iconv_close(toUnicode);
    if (IsOpen(fromUnicode))
        iconv_close(fromUnicode);
}

Cp932Table::Char Cp932Table::Decode(const unsigned char* p, size_t n) const {
    Char ch;
    char32_t entry = kNoChar;
    if (IsLeadByte(p[0])) {
        if (n >= 2)
            entry = m_double[static_cast<size_t>(p[0] << 8 | p[1])];
        ch.nLength = entry == kNoChar ? 0 : 2;
    } else {
        entry = m_single[p[0]];
        ch.nLength = entry == kNoChar ? 0 : 1;
    }
    if (ch.nLength > 0) {
        ch.cp = entry & kCodePoint;
        ch.nVariant = static_cast<int>(entry >> kVariantShift);
    }
    return ch;
}

int Cp932Table::Encode(char32_t cp, char* pOut, int nVariant) const {
    std::uint16_t code = 0;
    if (nVariant == 0) {
        if (cp == 0) {
            pOut[0] = '\0';
            return 1;
        }
        code = cp < 0x10000 ? m_code[cp] : 0;
    } else if (nVariant > 0 && nVariant <= kMaxVariants) {
        // The variants of cp lie together, in the order of their numbers.
        const std::uint64_t first = static_cast<std::uint64_t>(cp) << 16;
        const size_t i =
            static_cast<size_t>(std::lower_bound(m_variants.begin(), m_variants.end(), first) -
                                m_variants.begin()) +
            static_cast<size_t>(nVariant - 1);
        if (i < m_variants.size() && m_variants[i] >> 16 == cp)
            code = static_cast<std::uint16_t>(m_variants[i] & 0xFFFF);
    }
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
