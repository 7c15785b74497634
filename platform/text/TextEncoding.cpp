/*
 * Converts texts of UTF-8 or CP932 bytes into the program's UTF-8 text and back, and sorts byte
 * strings by the encoding they read as. Decoding scans first and hands back the caller's own bytes
 * when nothing needs to change; otherwise it rebuilds the text in a per-thread scratch buffer. In
 * that buffer each unreadable byte becomes a three-byte sequence in U+F780..U+F7FF, and a CP932
 * variant code is followed by the mark U+FE00 or U+FE01. Encoding undoes exactly those two
 * changes, which is what lets a decode and an encode in the same encoding give back the input. The
 * Decoded view points into either the input or the scratch buffer, and DecodeText hands it to a
 * CString before any other conversion on the thread can refill that buffer.
 */
#include "platform/text/TextEncoding.h"

#include "platform/text/Cp932Table.h"

#include <cstdint>
#include <cstring>

namespace {

// Byte b (0x80..0xFF) maps to kStandIn + b, so 0x9A becomes U+F79A; bytes below 0x80 are ASCII and
// never need this.
constexpr char32_t kStandIn = 0xF700;   // + byte 0x80..0xFF
// Variant n (1 or 2) of a CP932 character is written as kFirstMark + n - 1, that is U+FE00 or
// U+FE01, directly after the character.
constexpr char32_t kFirstMark = 0xFE00; // marks another code of a CP932 character

// Only U+F780..U+F7FF counts, which is exactly the range AppendStandIn produces.
bool IsStandIn(char32_t cp) {
    return cp >= kStandIn + 0x80 && cp <= kStandIn + 0xFF;
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The number of ASCII bytes at the start of p, eight at a time.
size_t AsciiRun(const unsigned char* p, size_t n) {
    size_t i = 0;
    // Words are read with memcpy, so no alignment is needed; the loop stops at the first word with
    // any high bit set. The byte loop then finds the exact position, e.g. for n = 11 with 0xC3 at
    // offset 9: word 0..7 passes, i = 8, 16 > 11 ends the loop, and the byte loop stops at 9.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (w & 0x8080808080808080ull)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Appends the ASCII bytes at the start of pch; their number.
size_t AppendAscii(const char* pch, size_t n, std::string& out) {
    const size_t nAscii = AsciiRun(reinterpret_cast<const unsigned char*>(pch), n);
    out.append(pch, nAscii);
    return nAscii;
}

// The length of the well-formed UTF-8 sequence at p (n > 0 bytes), 0 when
// p starts none (overlong forms, surrogates and cut sequences included).
size_t SequenceLength(const unsigned char* p, size_t n) {
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    // 0x80..0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong two-byte
    // forms.
    if (b < 0xC2)
        return 0;
    if (b < 0xE0)
        return n >= 2 && IsContinuation(p[1]) ? 2 : 0;
    // For E0 the second byte must be A0..BF, which rules out overlong forms; for ED it must be
    // 80..9F, which keeps out the surrogates D800..DFFF.
    if (b < 0xF0) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
        return n >= 3 && p[1] >= lo && p[1] <= hi && IsContinuation(p[2]) ? 3 : 0;
    }
    // For F0 the second byte must be 90..BF, which rules out overlong forms; for F4 it must be
    // 80..8F, which keeps code points at or below U+10FFFF. F5 and above are never leads.
    if (b < 0xF5) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
        return n >= 4 && p[1] >= lo && p[1] <= hi && IsContinuation(p[2]) && IsContinuation(p[3])
                   ? 4
                   : 0;
    }
    return 0;
}

// True when the well-formed sequence at p of nLength bytes is a stand-in
// (U+F780 to U+F7FF: EF 9E 80 to EF 9F BF).
bool IsStandInSequence(const unsigned char* p, size_t nLength) {
    // The two checks cover EF 9E xx (U+F780..U+F7BF) and EF 9F xx (U+F7C0..U+F7FF); the third byte
    // is not checked here, so callers must already know the sequence is well-formed.
    return nLength == 3 && p[0] == 0xEF && (p[1] == 0x9E || p[1] == 0x9F);
}

char32_t DecodeSequence(const unsigned char* p, size_t nLength) {
    if (nLength == 1)
        return p[0];
    // Keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4. For C3
    // A9: 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = U+00E9.
    char32_t cp = p[0] & (0x7F >> nLength);
    for (size_t i = 1; i < nLength; ++i)
        cp = cp << 6 | (p[i] & 0x3F);
    return cp;
}

void AppendStandIn(std::string& out, unsigned char b) {
    // Bytes 0x80..0xBF go under EF 9E and 0xC0..0xFF under EF 9F, with the low six bits in the
    // third byte; 0x9A becomes EF 9E 9A.
    const char bytes[3] = {'\xEF', static_cast<char>(b < 0xC0 ? 0x9E : 0x9F),
                           static_cast<char>(0x80 | (b & 0x3F))};
    out.append(bytes, 3);
}

// The buffer a conversion writes into before its text is made: one per
// thread, kept so that converting many texts allocates once.
std::string& Scratch() {
    // Being thread_local keeps threads apart; a Decoded taken from this buffer stays valid only
    // until the next conversion on the same thread.
    thread_local std::string s;
    return s;
}

// A decoded text: the input itself when it reads as it is, else the
// scratch buffer.
struct Decoded {
    const char* pch;
    size_t n;
};

Decoded FromScratch(const std::string& s) {
    return {s.data(), s.size()};
}

Decoded DecodeUtf8(const char* pch, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    // Most texts are well-formed and hold no stand-in's bytes: taken as they are.
    size_t i = 0;
    while (i < n) {
        i += AsciiRun(p + i, n - i);
        if (i == n)
            break;
        const size_t nLength = SequenceLength(p + i, n - i);
        if (nLength == 0 || IsStandInSequence(p + i, nLength))
            break;
        i += nLength;
    }
    if (i == n)
        return {pch, n};
    std::string& out = Scratch();
    out.assign(pch, i);
    while (i < n) {
        i += AppendAscii(pch + i, n - i, out);
        if (i == n)
            break;
        const size_t nLength = SequenceLength(p + i, n - i);
        if (nLength != 0 && !IsStandInSequence(p + i, nLength)) {
            out.append(pch + i, nLength);
            i += nLength;
            continue;
        }
        for (size_t k = 0; k < (nLength ? nLength : 1); ++k)
            AppendStandIn(out, p[i + k]);
        i += nLength ? nLength : 1;
    }
    return FromScratch(out);
}

Decoded DecodeCp932(const char* pch, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    // ASCII reads the same in both encodings, so an all-ASCII text is returned as it is.
    size_t i = AsciiRun(p, n);
    if (i == n)
        return {pch, n};
    const Cp932Table& table = Cp932Table::Get();
    std::string& out = Scratch();
    out.assign(pch, i);
    while (i < n) {
        if (p[i] < 0x80) {
            i += AppendAscii(pch + i, n - i, out);
            continue;
        }
        const Cp932Table::Char ch = table.Decode(p + i, n - i);
        // Only the one byte is consumed, so when a lead byte's trail makes no character, that
        // trail is read again on its own.
        if (ch.nLength == 0) {
            AppendStandIn(out, p[i]);
            ++i;
            continue;
        }
        AppendUtf8(out, ch.cp);
        if (ch.nVariant > 0)
            AppendUtf8(out, kFirstMark + static_cast<char32_t>(ch.nVariant - 1));
        i += static_cast<size_t>(ch.nLength);
    }
    return FromScratch(out);
}

bool EncodeUtf8(const char* pch, size_t n, std::string& out) {
    // Only stand-ins change: each becomes its byte.
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    const void* pFirst = std::memchr(pch, 0xEF, n);
    if (!pFirst) {
        out.assign(pch, n);
        return true;
    }
    size_t i = static_cast<size_t>(static_cast<const char*>(pFirst) - pch);
    out.assign(pch, i);
    while (i < n) {
        // The continuation check on the third byte supplies the well-formedness that
        // IsStandInSequence assumes.
        if (i + 3 <= n && IsStandInSequence(p + i, 3) && IsContinuation(p[i + 2])) {
            // Undoes AppendStandIn: EF 9E 9A gives 0x80 | 0x1A = 0x9A, and EF 9F 80 gives 0xC0.
            out += static_cast<char>((p[i + 1] == 0x9E ? 0x80 : 0xC0) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            out += pch[i];
            ++i;
        }
    }
    return true;
}

bool EncodeCp932(const char* pch, size_t n, std::string& out, int* pBadOffset) {
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    size_t i = AsciiRun(p, n);
    out.assign(pch, i);
    if (i == n)
        return true;
    const Cp932Table& table = Cp932Table::Get();
    while (i < n) {
        if (p[i] < 0x80) {
            i += AppendAscii(pch + i, n - i, out);
            continue;
        }
        int nLength = 0;
        const char32_t cp = ReadUtf8Char(pch + i, static_cast<int>(n - i), &nLength);
        size_t nNext = i + static_cast<size_t>(nLength);
        if (IsStandIn(cp)) {
            out += static_cast<char>(cp - kStandIn);
            i = nNext;
            continue;
        }
        // A mark after the character names another code of it.
        char code[2];
        int nCode = 0;
        if (nNext < n) {
            int nMarkLength = 0;
            const char32_t mark =
                ReadUtf8Char(pch + nNext, static_cast<int>(n - nNext), &nMarkLength);
            // If the table has no such variant, nNext stays before the mark and the character is
            // written with its own code. The mark is then read as the next character.
            if (mark >= kFirstMark && mark < kFirstMark + Cp932Table::kMaxVariants) {
                nCode = table.Encode(cp, code, static_cast<int>(mark - kFirstMark) + 1);
                if (nCode > 0)
                    nNext += static_cast<size_t>(nMarkLength);
            }
        }
        if (nCode == 0)
            nCode = table.Encode(cp, code);
        if (nCode == 0) {
            // The offset counts bytes of pch; out already holds the code for everything before
            // this character.
            if (pBadOffset)
                *pBadOffset = static_cast<int>(i);
            return false;
        }
        out.append(code, static_cast<size_t>(nCode));
        i = nNext;
    }
    return true;
}

} // namespace

namespace {

Decoded Decode(const char* pch, int nLength, TextEncoding enc) {
    // A null pointer or a non-positive length gives an empty view of a literal, never the scratch
    // buffer.
    if (!pch || nLength <= 0)
        return {"", 0};
    const size_t n = static_cast<size_t>(nLength);
    return enc == TextEncoding::kCp932 ? DecodeCp932(pch, n) : DecodeUtf8(pch, n);
}

} // namespace

CString DecodeText(const char* pch, int nLength, TextEncoding enc) {
    const Decoded text = Decode(pch, nLength, enc);
    return CString(text.pch, static_cast<int>(text.n));
}

void DecodeText(const char* pch, int nLength, TextEncoding enc, CString& strOut) {
    const Decoded text = Decode(pch, nLength, enc);
    strOut.SetString(text.pch, static_cast<int>(text.n));
}

bool EncodeText(const char* pch, int nLength, TextEncoding enc, std::string& out, int* pBadOffset) {
    // A null or empty input clears out and counts as success.
    if (!pch || nLength <= 0) {
        out.clear();
        return true;
    }
    const size_t n = static_cast<size_t>(nLength);
    return enc == TextEncoding::kCp932 ? EncodeCp932(pch, n, out, pBadOffset)
                                       : EncodeUtf8(pch, n, out);
}

TextBytes ClassifyText(const char* pch, int nLength) {
    if (!pch || nLength <= 0)
        return TextBytes::kAscii;
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    const size_t n = static_cast<size_t>(nLength);
    const size_t nAscii = AsciiRun(p, n);
    if (nAscii == n)
        return TextBytes::kAscii;
    size_t i = nAscii;
    while (i < n) {
        const size_t nSequence = SequenceLength(p + i, n - i);
        if (nSequence == 0)
            break;
        i += nSequence;
    }
    // UTF-8 is tried first, so bytes valid in both encodings are classed as UTF-8. The CP932 pass
    // restarts after the ASCII prefix.
    if (i == n)
        return TextBytes::kUtf8;
    const Cp932Table& table = Cp932Table::Get();
    for (i = nAscii; i < n;) {
        const int nChar = p[i] < 0x80 ? 1 : table.Decode(p + i, n - i).nLength;
        if (nChar == 0)
            return TextBytes::kNeither;
        i += static_cast<size_t>(nChar);
    }
    return TextBytes::kCp932;
}

char32_t ReadUtf8Char(const char* pch, int nLength, int* pCharLength) {
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    // A non-positive length is treated as 1, so p[0] is still read; the caller must supply at
    // least one byte.
    const size_t nSequence = SequenceLength(p, static_cast<size_t>(nLength > 0 ? nLength : 1));
    if (nSequence == 0) {
        *pCharLength = 1;
        // Reached only for a byte of 0x80 or more, since SequenceLength accepts any ASCII byte.
        return kStandIn + p[0];
    }
    *pCharLength = static_cast<int>(nSequence);
    return DecodeSequence(p, nSequence);
}

// The number of bytes is set by the size of cp; U+F79A gives 0xE0 | 0xF, then 0x80 | 0x1E, then
// 0x80 | 0x1A, that is EF 9E 9A.
void AppendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    size_t n;
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | cp >> 6);
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | cp >> 12);
        bytes[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | cp >> 18);
        bytes[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.append(bytes, n);
}
