// The Office encryption of Access 2007 and later files, read after
// Microsoft's description of Office document encryption ([MS-OFFCRYPTO]):
// RC4 CryptoAPI encryption (encryption header version 2.2, 3.2 or 4.2) and
// agile encryption (4.4: AES, with a key made from the password by an
// iterated hash, SHA-512 in the files of Access 2013 and later).
//
// An encrypted .accdb keeps its encryption description inside the header
// page (page 0), not in a stream of an OLE compound file: a non-zero
// encoding key of four bytes at 0x3E (inside the masked part of the page)
// marks the file as encrypted, and at 0x299 a 16-bit length is followed by
// the EncryptionInfo structure of [MS-OFFCRYPTO] (version, then the RC4
// CryptoAPI header and verifier, or the reserved value 0x40 and the XML
// encryption descriptor). Page 0 itself is never encrypted; every other
// page is encrypted on its own, with the block key of [MS-OFFCRYPTO] being
// the encoding key XOR the page number (both little-endian). Where this
// comes from: jackcess-encrypt (OfficeCryptCodecHandler,
// BaseCryptCodecHandler.applyPageNumber, RC4CryptoAPIProvider,
// AgileEncryptionProvider) and mdb-reader (codec-handler/handlers/office),
// which read the files that Access writes.
//
// Everything in the header is untrusted: each length and count is checked
// before it is used. Ciphers and hashes are OpenSSL's (EVP); RC4 comes from
// OpenSSL's legacy provider, loaded into a library context of its own for
// that cipher alone. Secrets (the password's bytes, the hashes that lead to
// a key, the keys) are wiped when they are freed. No wx here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Overwrites memory that held a secret, in a way the compiler keeps.
void WipeSecret(void* p, std::size_t nLength);

// Bytes that hold a secret: a fixed size, wiped when freed.
class CSecretBytes {
public:
    explicit CSecretBytes(std::size_t nLength = 0) : m_bytes(nLength) {}
    ~CSecretBytes() { WipeSecret(m_bytes.data(), m_bytes.size()); }
    CSecretBytes(const CSecretBytes&) = delete;
    CSecretBytes& operator=(const CSecretBytes&) = delete;
    CSecretBytes(CSecretBytes&& other) noexcept : m_bytes(std::move(other.m_bytes)) {}
    CSecretBytes& operator=(CSecretBytes&& other) noexcept {
        if (this != &other) {
            WipeSecret(m_bytes.data(), m_bytes.size());
            m_bytes = std::move(other.m_bytes);
        }
        return *this;
    }

    unsigned char* data() { return m_bytes.data(); }
    const unsigned char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

// Where the header page keeps the encryption: the encoding key (in the
// masked part of the page) and the EncryptionInfo structure with its length.
const std::size_t kOfficeEncodingKeyOffset = 0x3E;
const std::size_t kOfficeEncryptionInfoOffset = 0x299;

// What the header page says about the encryption; nothing secret.
struct COfficeEncryption {
    enum Kind { kRc4CryptoApi, kAgile };

    // The parameters of one use of a block cipher in agile encryption: the
    // key data, or the password key encryptor.
    struct Agile {
        std::string strHash; // "SHA1", "SHA256", "SHA384" or "SHA512"
        unsigned nKeyBits = 0;
        unsigned nBlockSize = 0;
        unsigned nHashSize = 0;
        std::vector<unsigned char> salt;
    };

    Kind kind = kRc4CryptoApi;
    unsigned char encodingKey[4] = {};

    // RC4 CryptoAPI: key size in bits (40 to 128), the verifier's salt,
    // encrypted verifier and encrypted SHA-1 hash of it.
    unsigned nKeyBits = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> encryptedVerifier;
    std::vector<unsigned char> encryptedVerifierHash;

    // Agile: the key data (the pages' cipher) and the password key
    // encryptor (how the password opens the key).
    Agile keyData;
    Agile passwordKey;
    std::uint32_t nSpinCount = 0;
    std::vector<unsigned char> encryptedVerifierHashInput;
    std::vector<unsigned char> encryptedVerifierHashValue;
    std::vector<unsigned char> encryptedKeyValue;
};

enum class OfficeCryptStatus {
    kOk,
    kDamaged,     // a length, count or value the format does not allow
    kUnsupported, // a kind of encryption (or an algorithm) this reader has not
    kBadPassword, // the verifier does not match the password
    kNoCipher,    // the cipher library cannot give an algorithm it needs
};

// Whether an unmasked header page of an Access 2007 or later file marks the
// file as encrypted (its encoding key is not zero).
bool HasOfficeEncodingKey(const unsigned char* pHeader, std::size_t nPageSize);

// Reads the encryption description of an unmasked header page of nPageSize
// bytes.
OfficeCryptStatus ParseOfficeEncryption(const unsigned char* pHeader, std::size_t nPageSize,
                                        COfficeEncryption& enc);

// Reads the XML encryption descriptor of agile encryption (the bytes after
// the reserved value) into enc.
OfficeCryptStatus ParseAgileDescriptor(const char* pXml, std::size_t nLength,
                                       COfficeEncryption& enc);

// The pages' cipher of one open file: made from the password once the
// header's verifier has accepted it, then used for every page.
class COfficePageCipher {
public:
    ~COfficePageCipher();
    COfficePageCipher(const COfficePageCipher&) = delete;
    COfficePageCipher& operator=(const COfficePageCipher&) = delete;

    // Checks strPassword (UTF-16; the first 255 units count) against the
    // verifier and makes the page key. kOk fills pCipher.
    static OfficeCryptStatus Create(const COfficeEncryption& enc, const std::u16string& strPassword,
                                    std::unique_ptr<COfficePageCipher>& pCipher);

    // Decrypts page nPage (not 0) in place; false when the cipher fails or
    // the length does not fit the cipher's blocks.
    bool DecryptPage(std::uint32_t nPage, unsigned char* pPage, std::size_t nLength);

    struct Impl; // the keys and the cipher library's objects

private:
    explicit COfficePageCipher(std::unique_ptr<Impl> pImpl);
    std::unique_ptr<Impl> m_p;
};
