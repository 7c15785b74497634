// Encrypts an Access 2007 or later file (as BuildJet4 makes it, version 2
// to 6) the way Access does when a database password is set, for the tests
// and the benchmarks. Written from Microsoft's description of Office
// document encryption ([MS-OFFCRYPTO]) and the notes of jackcess-encrypt
// and mdb-reader on where an .accdb keeps it; independent of the reader in
// platform/dao.
//
// What it writes:
// - the header page stays as it is (it is never encrypted), except for
//   - the encoding key, four non-zero bytes at 0x3E (inside the part of the
//     page that the RC4 mask of C7 DA 39 6B covers, so stored masked), and
//   - at 0x299 a 16-bit length, then the EncryptionInfo structure:
//     RC4 CryptoAPI ([MS-OFFCRYPTO] 2.3.5.1): version 4.2, the header's
//     flags (fCryptoAPI), the header size, the EncryptionHeader (AlgID RC4
//     0x6801, AlgIDHash SHA-1 0x8004, the key size, provider type 1, the
//     provider's name in UTF-16LE with its terminator) and the
//     EncryptionVerifier (salt of 16 bytes, the encrypted verifier and the
//     encrypted SHA-1 hash of it, 20 bytes);
//     agile (2.3.4.10): version 4.4, the reserved value 0x40, and the XML
//     encryption descriptor as Office writes it (keyData, dataIntegrity,
//     one password keyEncryptor);
// - every other page encrypted on its own with the block key "encoding key
//   XOR page number": RC4 CryptoAPI with the key SHA-1(H0 + block key)
//   (2.3.5.2, a 40-bit key padded with zeros to 128 bits), agile with AES
//   in CBC mode, the intermediate key and the IV hash(keyData salt + block
//   key) (2.3.4.12).
//
// The parameters Access writes (see the presets): Access 2007 (and Access
// 2010 to 2019 with "legacy encryption") RC4 CryptoAPI with the Microsoft
// Base Cryptographic Provider v1.0 and a 40-bit key (the provider's name
// and key size seen in Access 2007 files by John the Ripper's office2john
// and everythingaccess.com); Access 2010 agile AES-128 with SHA-1, Access
// 2013 to 2019 AES-256 with SHA-512 (office2john names the SHA-1 descriptor
// Office 2010's and the SHA-512 one Office 2013's); 100000 spins and salts
// of 16 bytes (Office's defaults, "PasswordSpinCount" and "SaltBytes",
// described by Microsoft's David LeBlanc).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tfjet {

struct Encryption {
    enum Kind { kRc4CryptoApi, kAgile };
    Kind kind = kAgile;
    std::string password; // UTF-8

    // RC4 CryptoAPI.
    unsigned rc4KeyBits = 40;
    std::string cspName = "Microsoft Base Cryptographic Provider v1.0";

    // Agile: the same hash, cipher and key size for the key data and the
    // password key encryptor, as Office writes them.
    std::string hash = "SHA512"; // SHA1, SHA256, SHA384 or SHA512
    unsigned keyBits = 256;      // AES-128, -192 or -256
    unsigned spinCount = 100000;

    // The encoding key at 0x3E; 0 picks a random one.
    std::uint32_t encodingKey = 0;
};

// The presets of the versions of Access; and RC4 CryptoAPI with the
// Microsoft Enhanced Cryptographic Provider v1.0 and a key of 128 bits, the
// other provider's default (jackcess-encrypt's EncryptionHeader), which is
// the one mdb-reader expects (its verifier offsets fit that name alone).
Encryption Access2007Rc4(const std::string& password);
Encryption EnhancedRc4(const std::string& password);
Encryption Access2010Agile(const std::string& password);
Encryption Access2013Agile(const std::string& password);

// Where the encryption lives in the header page.
const std::size_t kEncodingKeyOffset = 0x3E;
const std::size_t kEncryptionInfoOffset = 0x299;

// The encrypted file; throws std::runtime_error when the file is not an
// Access 2007 or later file of 4 KB pages or the cipher library fails.
std::vector<unsigned char> EncryptAccdb(const std::vector<unsigned char>& plain,
                                        const Encryption& enc);

// The XML descriptor of an agile file (from its header page), to edit in
// tests; and puts an edited one back with the matching length.
std::string AgileDescriptor(const std::vector<unsigned char>& file);
void SetAgileDescriptor(std::vector<unsigned char>& file, const std::string& xml);

} // namespace tfjet
