#include "platform/text/CodePage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One conversion descriptor per direction, opened on first use and kept for
// the life of the program (single-threaded, like every text of the program).
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts [pch, pch + n); undecodable input yields '?' and conversion
    // resumes after one byte (a broken CP932 pair) or one UTF-8 sequence.
    std::string Run(const char* pch, size_t n, bool fromUtf8) const {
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
            size_t skip = 1;
            if (fromUtf8) {
                unsigned char b = static_cast<unsigned char>(*in);
                size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                for (skip = 1; skip < len && skip < inLeft; ++skip) {
                    if ((static_cast<unsigned char>(in[skip]) & 0xC0) != 0x80)
                        break;
                }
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

const Converter& ToUtf8() {
    static const Converter c("UTF-8", "CP932");
    return c;
}
const Converter& FromUtf8() {
    static const Converter c("CP932", "UTF-8");
    return c;
}

} // namespace

std::string Cp932ToUtf8(const char* pch, int nLength) {
    if (!pch || nLength <= 0)
        return std::string();
    return ToUtf8().Run(pch, static_cast<size_t>(nLength), false);
}

std::string Cp932ToUtf8(const CString& s) {
    return Cp932ToUtf8(s.GetString(), s.GetLength());
}

CString Utf8ToCp932(const char* pch, int nLength) {
    if (!pch || nLength <= 0)
        return CString();
    std::string out = FromUtf8().Run(pch, static_cast<size_t>(nLength), true);
    return CString(out.data(), static_cast<int>(out.size()));
}

CString Utf8ToCp932(const std::string& s) {
    return Utf8ToCp932(s.data(), static_cast<int>(s.size()));
}
