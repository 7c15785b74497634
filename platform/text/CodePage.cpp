#include "platform/text/CodePage.h"

#include "platform/text/Cp932Table.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// The converter from UTF-8, opened on first use and kept for the life of
// the program (single-threaded, like every text of the program). It gives
// the nearest CP932 character where there is one (the full-width tilde for
// a wave dash), which the table of exact codes does not.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts [pch, pch + n) of UTF-8; undecodable input yields '?' and
    // conversion resumes after the broken sequence.
    std::string Run(const char* pch, size_t n) const {
        std::string out;
        if (n == 0)
            return out;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            out.assign(pch, n);
            return out;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.resize(n * 3 + 8);
        char* in = const_cast<char*>(pch);
        size_t inLeft = n;
        size_t used = 0;
        while (inLeft > 0) {
            if (out.size() - used < 16)
                out.resize(out.size() * 2);
            char* dst = &out[used];
            size_t outLeft = out.size() - used;
            size_t rc = iconv(m_cd, &in, &inLeft, &dst, &outLeft);
            used = out.size() - outLeft;
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace what cannot be taken over.
            out[used++] = '?';
            const unsigned char b = static_cast<unsigned char>(*in);
            const size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            size_t skip = 1;
            for (; skip < len && skip < inLeft; ++skip) {
                if ((static_cast<unsigned char>(in[skip]) & 0xC0) != 0x80)
                    break;
            }
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t m_cd;
};

const Converter& FromUtf8() {
    static const Converter c("CP932", "UTF-8");
    return c;
}

constexpr unsigned char kEscapeMark = 0xFF;
constexpr int kEscapeLength = 7;
constexpr char32_t kByteChar = 0xF700; // + byte 0x80..0xFF: a byte shown as is
constexpr char32_t kRawByte = 0xDC00;  // + byte 0x80..0xFF: a byte of a file name
constexpr char32_t kNoEscape = 0xFFFFFFFF;

bool IsByteChar(char32_t cp) {
    return cp >= kByteChar + 0x80 && cp <= kByteChar + 0xFF;
}

bool IsRawByte(char32_t cp) {
    return cp >= kRawByte + 0x80 && cp <= kRawByte + 0xFF;
}

bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// True for the code points that an escape may carry: characters without a
// CP932 code of their own, and the raw bytes of a file name.
bool IsEscapable(char32_t cp) {
    char code[2];
    if (cp < 0x80 || cp > 0x10FFFF || (IsSurrogate(cp) && !IsRawByte(cp)))
        return false;
    return Cp932Table::Get().Encode(cp, code) == 0;
}

void AppendEscape(CString& out, char32_t cp) {
    static const char kHex[] = "0123456789ABCDEF";
    char buf[kEscapeLength];
    buf[0] = static_cast<char>(kEscapeMark);
    for (int i = kEscapeLength - 1; i > 0; --i, cp >>= 4)
        buf[i] = kHex[cp & 0xF];
    out.Append(buf, kEscapeLength);
}

// The code point of the escape at p (n bytes left), written exactly as
// AppendEscape writes it, else kNoEscape.
char32_t ReadEscape(const unsigned char* p, size_t n) {
    if (p[0] != kEscapeMark || n < kEscapeLength)
        return kNoEscape;
    char32_t cp = 0;
    for (int i = 1; i < kEscapeLength; ++i) {
        const unsigned char ch = p[i];
        if (ch >= '0' && ch <= '9')
            cp = cp << 4 | (ch - '0');
        else if (ch >= 'A' && ch <= 'F')
            cp = cp << 4 | (ch - 'A' + 10);
        else
            return kNoEscape;
    }
    return IsEscapable(cp) ? cp : kNoEscape;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The character of the well-formed UTF-8 sequence at p and its length, or
// a length of 0 (overlong forms, surrogates and cut sequences included).
char32_t ReadUtf8(const unsigned char* p, size_t n, size_t* pLength) {
    *pLength = 0;
    const unsigned char b = p[0];
    if (b < 0x80) {
        *pLength = 1;
        return b;
    }
    size_t len = b >= 0xC2 && b <= 0xDF   ? 2
                 : b >= 0xE0 && b <= 0xEF ? 3
                 : b >= 0xF0 && b <= 0xF4 ? 4
                                          : 0;
    if (len == 0 || len > n)
        return 0;
    char32_t cp = b & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (p[i] & 0x3F);
    }
    const char32_t least = len == 3 ? 0x800 : len == 4 ? 0x10000 : 0x80;
    if (cp < least || cp > 0x10FFFF || IsSurrogate(cp))
        return 0;
    *pLength = len;
    return cp;
}

// Appends cp in CP932: its own code, else an escape; false when neither.
bool AppendExact(CString& out, char32_t cp) {
    char code[2];
    if (const int n = Cp932Table::Get().Encode(cp, code)) {
        out.Append(code, n);
        return true;
    }
    if (!IsEscapable(cp))
        return false;
    AppendEscape(out, cp);
    return true;
}

} // namespace

std::string Cp932ToUtf8(const char* pch, int nLength) {
    std::string out;
    if (!pch || nLength <= 0)
        return out;
    const Cp932Table& table = Cp932Table::Get();
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    const size_t n = static_cast<size_t>(nLength);
    out.reserve(n + n / 2);
    for (size_t i = 0; i < n;) {
        const char32_t escaped = ReadEscape(p + i, n - i);
        if (escaped != kNoEscape) {
            if (IsRawByte(escaped))
                out += static_cast<char>(escaped - kRawByte);
            else
                AppendUtf8(out, escaped);
            i += kEscapeLength;
            continue;
        }
        const Cp932Table::Char ch = table.Decode(p + i, n - i);
        if (ch.nLength == 0) {
            out += '?';
            ++i;
        } else {
            AppendUtf8(out, ch.cp);
            i += static_cast<size_t>(ch.nLength);
        }
    }
    return out;
}

std::string Cp932ToUtf8(const CString& s) {
    return Cp932ToUtf8(s.GetString(), s.GetLength());
}

CString Utf8ToCp932(const char* pch, int nLength, Cp932Fallback fallback) {
    if (!pch || nLength <= 0)
        return CString();
    if (fallback == Cp932Fallback::kReplace) {
        std::string out = FromUtf8().Run(pch, static_cast<size_t>(nLength));
        return CString(out.data(), static_cast<int>(out.size()));
    }
    CString out;
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    const size_t n = static_cast<size_t>(nLength);
    for (size_t i = 0; i < n;) {
        size_t len = 0;
        const char32_t cp = ReadUtf8(p + i, n - i, &len);
        if (len == 0) {
            AppendEscape(out, kRawByte + p[i]);
            ++i;
        } else {
            AppendExact(out, cp);
            i += len;
        }
    }
    return out;
}

CString Utf8ToCp932(const std::string& s, Cp932Fallback fallback) {
    return Utf8ToCp932(s.data(), static_cast<int>(s.size()), fallback);
}

std::u32string Cp932ToUnicode(const char* pch, int nLength) {
    std::u32string out;
    if (!pch || nLength <= 0)
        return out;
    const Cp932Table& table = Cp932Table::Get();
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    const size_t n = static_cast<size_t>(nLength);
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        const char32_t escaped = ReadEscape(p + i, n - i);
        if (escaped != kNoEscape && !IsRawByte(escaped) && !IsByteChar(escaped)) {
            out += escaped;
            i += kEscapeLength;
            continue;
        }
        const Cp932Table::Char ch = table.Decode(p + i, n - i);
        if (ch.nLength > 0 && ch.nVariant == 0) {
            out += ch.cp;
            i += static_cast<size_t>(ch.nLength);
        } else {
            out += kByteChar + p[i];
            ++i;
        }
    }
    return out;
}

std::u32string Cp932ToUnicode(const CString& s) {
    return Cp932ToUnicode(s.GetString(), s.GetLength());
}

CString UnicodeToCp932(const std::u32string& s, Cp932Fallback fallback) {
    CString out;
    std::string pending; // UTF-8 of characters left to the converter
    auto flush = [&]() {
        if (!pending.empty())
            out += Utf8ToCp932(pending, Cp932Fallback::kReplace);
        pending.clear();
    };
    for (const char32_t cp : s) {
        if (IsByteChar(cp)) {
            flush();
            out += static_cast<char>(cp - kByteChar);
        } else if (fallback == Cp932Fallback::kReplace) {
            AppendUtf8(pending, IsSurrogate(cp) || cp > 0x10FFFF ? U'?' : cp);
        } else if (IsRawByte(cp) || !AppendExact(out, cp)) {
            out += '?';
        }
    }
    flush();
    return out;
}
