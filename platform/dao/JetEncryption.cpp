#include "platform/dao/JetEncryption.h"

#include <cstdint>

namespace {

const std::size_t kDatabaseKeyOffset = 0x3E;
const std::size_t kOfficeInfoOffset = 0x299;

unsigned Get16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The EncryptionVersionInfo of Office encryption: major and minor version,
// then (for the binary kinds) flags with fCryptoAPI 0x04 and fAES 0x20.
bool IsOfficeEncryptionInfo(const unsigned char* pInfo, std::size_t nInfo) {
    if (nInfo < 4)
        return false;
    const unsigned nMajor = Get16(pInfo);
    const unsigned nMinor = Get16(pInfo + 2);
    if (nMajor == 4 && nMinor == 4)
        return true; // agile
    if (nMajor == 1 && nMinor == 1)
        return true; // RC4
    if ((nMajor == 3 || nMajor == 4) && nMinor == 3)
        return true; // extensible
    if (nMajor >= 2 && nMajor <= 4 && nMinor == 2 && nInfo >= 8) {
        const std::uint32_t nFlags = Get32(pInfo + 4);
        return (nFlags & 0x04) != 0; // CryptoAPI: RC4 or AES standard
    }
    return false;
}

} // namespace

JetEncryption DetectJetEncryption(const unsigned char* pHeader, std::size_t nLength, int nVersion) {
    if (nLength < kDatabaseKeyOffset + 4 || Get32(pHeader + kDatabaseKeyOffset) == 0)
        return JetEncryption::kNone;
    if (nVersion <= 1 || nLength < kOfficeInfoOffset + 2)
        return JetEncryption::kJetRc4;
    const std::size_t nInfo = Get16(pHeader + kOfficeInfoOffset);
    if (nInfo > nLength - kOfficeInfoOffset - 2)
        return JetEncryption::kJetRc4;
    return IsOfficeEncryptionInfo(pHeader + kOfficeInfoOffset + 2, nInfo) ? JetEncryption::kOffice
                                                                          : JetEncryption::kJetRc4;
}
