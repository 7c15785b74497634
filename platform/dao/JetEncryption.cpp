/*
 * Decides from the unmasked header whether pages are encrypted. A header too short to hold the
 * key, or a key of all zero bytes, means none; otherwise the format code picks the scheme.
 */
#include "platform/dao/JetEncryption.h"

#include <cstdint>

namespace {

const std::size_t kDatabaseKeyOffset = 0x3E;

} // namespace

JetEncryption DetectJetEncryption(const unsigned char* pHeader, std::size_t nLength, int nVersion) {
    if (nLength < kDatabaseKeyOffset + 4)
        return JetEncryption::kNone;
    const unsigned char* pKey = pHeader + kDatabaseKeyOffset;
    if ((pKey[0] | pKey[1] | pKey[2] | pKey[3]) == 0)
        return JetEncryption::kNone;
    return nVersion <= 1 ? JetEncryption::kJetRc4 : JetEncryption::kOffice;
}
