// The characters of code page 932, read once from the system's converter:
// which byte sequences are characters, which character each one is, and
// whether the character's own bytes are that same sequence. CP932 gives some
// characters two codes (NEC and IBM rows); only one of them is the code
// that the character converts back to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Cp932Table {
public:
    // One character read from CP932 bytes.
    struct Char {
        char32_t cp = 0;    // its Unicode code point
        int nLength = 0;    // 1 or 2 bytes; 0 when the bytes are no character
        bool bExact = true; // the character's own code is these bytes
    };

    static const Cp932Table& Get();

    // The character at p, with n > 0 bytes available from p on.
    Char Decode(const unsigned char* p, size_t n) const;
    // The code of cp: its bytes in pOut and their number (1 or 2), or 0
    // when CP932 has no code that converts back to cp.
    int Encode(char32_t cp, char* pOut) const;

private:
    Cp932Table();

    static constexpr char32_t kNoChar = 0xFFFFFFFF;
    static constexpr char32_t kNotExact = 0x80000000;

    char32_t m_single[256];
    std::vector<char32_t> m_double;    // by lead * 256 + trail
    std::vector<std::uint16_t> m_code; // by BMP code point: lead * 256 + trail, or the byte
};
