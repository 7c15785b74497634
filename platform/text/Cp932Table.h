// The characters of code page 932, read once from the system's converter:
// which byte sequences are characters, which character each one is, and
// which of a character's codes each sequence is. CP932 gives some
// characters two or three codes (the NEC and IBM rows); the character's own
// code is the one it converts back to, the others are its variants 1 and 2
// in the order of their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Cp932Table {
public:
    // One character read from CP932 bytes.
    struct Char {
        char32_t cp = 0;  // its Unicode code point
        int nLength = 0;  // 1 or 2 bytes; 0 when the bytes are no character
        int nVariant = 0; // 0: the character's own code; 1, 2: another code of it
    };

    // The most codes besides its own that one character has.
    static constexpr int kMaxVariants = 2;

    static const Cp932Table& Get();

    // True when byte b starts a double-byte character.
    static bool IsLeadByte(unsigned char b) noexcept {
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }

    // The character at p, with n > 0 bytes available from p on.
    Char Decode(const unsigned char* p, size_t n) const;
    // The code of cp (nVariant 0) or its other code nVariant (1 or 2): its
    // bytes in pOut and their number (1 or 2), or 0 when CP932 has no such
    // code that reads back as cp.
    int Encode(char32_t cp, char* pOut, int nVariant = 0) const;

private:
    Cp932Table();

    static constexpr char32_t kNoChar = 0xFFFFFFFF;
    static constexpr int kVariantShift = 28; // entry bits of the variant number
    static constexpr char32_t kCodePoint = 0x001FFFFF;

    // An entry: the code point, the variant number in bits 28 and up.
    char32_t m_single[256];
    std::vector<char32_t> m_double;    // by lead * 256 + trail
    std::vector<std::uint16_t> m_code; // by BMP code point: lead * 256 + trail, or the byte
    // The variants: (code point << 16 | code), sorted.
    std::vector<std::uint64_t> m_variants;
};
