// Whether, and how, the pages of an Access file are encrypted, as its
// header page says. Internal to the DAO classes; no wx here.
#pragma once

#include <cstddef>

enum class JetEncryption {
    kNone,
    // Jet 3 and Jet 4: each page but the header RC4-encrypted with the
    // database key at 0x3E XOR the page number.
    kJetRc4,
    // Access 2007 and later: Office encryption keyed by the password, its
    // description at 0x299 (see OfficeCrypt.h).
    kOffice,
};

// pHeader: the header page with its masked region (0x18 on) unmasked;
// nLength: how many of its bytes the file holds; nVersion: the format code
// at 0x14 (0 Jet 3, 1 Jet 4, 2 and up Access 2007 and later). A file is
// encrypted when the database key at 0x3E (inside the masked region) is
// not zero; what lies at 0x299 of a file without that key (what another
// writer left there) is no encryption.
JetEncryption DetectJetEncryption(const unsigned char* pHeader, std::size_t nLength, int nVersion);
