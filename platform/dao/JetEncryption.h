// Whether, and how, the pages of an Access file are encrypted, as its
// header page says. Internal to the DAO classes; no wx here.
#pragma once

#include <cstddef>

enum class JetEncryption {
    kNone,
    // Each page but the header RC4-encrypted with the database key at 0x3E
    // XOR the page number: Jet 3 and Jet 4, and a later file with a key but
    // no Office encryption, which mdbtools reads the same way.
    kJetRc4,
    // Access 2007 and later: Office encryption keyed by the password (RC4
    // CryptoAPI, AES standard or agile), which these classes cannot read.
    kOffice,
};

// pHeader: the header page with its masked region (0x18 on) unmasked;
// nLength: how many of its bytes the file holds; nVersion: the format code
// at 0x14 (0 Jet 3, 1 Jet 4, 2 and up Access 2007 and later).
//
// A file of Access 2007 or later has Office encryption only when both marks
// are there: a database key at 0x3E and, at 0x299, the Office encryption
// structure (its 2-byte length, then an EncryptionVersionInfo of a kind
// that Office writes). The structure alone, without a key, is no
// encryption.
JetEncryption DetectJetEncryption(const unsigned char* pHeader, std::size_t nLength, int nVersion);
