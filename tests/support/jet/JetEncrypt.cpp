/*
 * Encrypts the pages of a database file for tests in one of two schemes, chosen by
 * Encryption::kind. An encoding key, random when the given one is zero, is XORed into the header
 * page. Every page after the first is then encrypted with a key or IV derived from that key and
 * the page number: RC4 keyed per page through SHA-1, or AES-CBC under a random intermediate key. A
 * description of the scheme (a binary RC4 header, or an XML descriptor for AES) is written behind
 * a two-byte length at kEncryptionInfoOffset in page 0. AgileDescriptor and SetAgileDescriptor
 * read and replace that XML on an encrypted file.
 */
#include "jet/JetEncrypt.h"

#include "jet/JetWriter.h"
#include "platform/ole/COleVariant.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace tfjet {

namespace {

// Every page, the header page included, has this size, and the file must be a whole number of
// pages.
const std::size_t kPageSize = 4096;

using Bytes = std::vector<unsigned char>;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("EncryptAccdb: " + what);
}

// RAND_bytes takes an int count, so n is cast; any failure throws.
Bytes Random(std::size_t n) {
    Bytes b(n);
    if (RAND_bytes(b.data(), static_cast<int>(n)) != 1)
        Fail("no random bytes");
    return b;
}

// Little-endian, low byte first, keeping only the low 16 bits: 0x1234 gives 34 12.
void Put16(Bytes& b, unsigned n) {
    b.push_back(static_cast<unsigned char>(n));
    b.push_back(static_cast<unsigned char>(n >> 8));
}

void Put32(Bytes& b, std::uint32_t n) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(n >> (8 * i)));
}

Bytes Le32(std::uint32_t n) {
    Bytes b;
    Put32(b, n);
    return b;
}

Bytes Cat(const Bytes& a, const Bytes& b) {
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// UTF-8 to UTF-16LE bytes.
Bytes Utf16Le(const std::string& s) {
    // Each UTF-16 code unit becomes two bytes, so a surrogate pair becomes four.
    Bytes out;
    for (const char16_t c : Utf8ToUtf16(s))
        Put16(out, c);
    return out;
}

Bytes Hash(const std::string& name, const Bytes& data) {
    // The digest is looked up by name, so an unknown name throws instead of falling back to some
    // default.
    const EVP_MD* md = EVP_get_digestbyname(name.c_str());
    if (md == nullptr)
        Fail("no hash " + name);
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned n = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &n, md, nullptr) != 1)
        Fail("hash");
    // out is sized for the largest digest and then trimmed to the real length, for example 20
    // bytes for SHA-1.
    out.resize(n);
    return out;
}

// Cuts or pads to exactly n bytes: a 20-byte digest fixed to 32 gains twelve pad bytes, and fixed
// to 16 it loses its last four.
Bytes Fix(Bytes b, std::size_t n, unsigned char pad) {
    b.resize(n, pad);
    return b;
}

Bytes AesCbc(const Bytes& key, const Bytes& iv, Bytes data) {
    // The key length picks the cipher: 16 bytes gives AES-128, 24 gives AES-192, and any other
    // length gives AES-256.
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    // Data is zero-padded to whole 16-byte blocks and cipher padding is off, so 20 bytes encrypt
    // to 32 and a 4096-byte page to exactly 4096.
    data.resize((data.size() + 15) / 16 * 16, 0);
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(),
                                                                   EVP_CIPHER_CTX_free);
    int n = 0, m = 0;
    Bytes out(data.size() + 16);
    if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data()) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())) !=
            1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + n, &m) != 1)
        Fail("AES");
    out.resize(static_cast<std::size_t>(n + m));
    return out;
}

// RC4 from the legacy provider, in a library context of the tool's own.
class Rc4 {
public:
    // The legacy provider is loaded into a library context of this object's own; a missing cipher
    // or context throws.
    Rc4() {
        m_lib = OSSL_LIB_CTX_new();
        m_legacy = OSSL_PROVIDER_load(m_lib, "legacy");
        m_cipher = EVP_CIPHER_fetch(m_lib, "RC4", nullptr);
        m_ctx = EVP_CIPHER_CTX_new();
        if (m_cipher == nullptr || m_ctx == nullptr)
            Fail("no RC4");
    }
    ~Rc4() {
        EVP_CIPHER_CTX_free(m_ctx);
        EVP_CIPHER_free(m_cipher);
        OSSL_PROVIDER_unload(m_legacy);
        OSSL_LIB_CTX_free(m_lib);
    }
    // The cipher is set first, then the key length, then the key, because the length must be known
    // before the key is taken; each Start restarts the key stream.
    void Start(const Bytes& key) {
        if (EVP_EncryptInit_ex2(m_ctx, m_cipher, nullptr, nullptr, nullptr) != 1 ||
            EVP_CIPHER_CTX_set_key_length(m_ctx, static_cast<int>(key.size())) != 1 ||
            EVP_EncryptInit_ex2(m_ctx, nullptr, key.data(), nullptr, nullptr) != 1)
            Fail("RC4 key");
    }
    // Encrypts in place, and successive calls continue one key stream until the next Start.
    void Apply(unsigned char* p, std::size_t n) {
        int out = 0;
        if (EVP_EncryptUpdate(m_ctx, p, &out, p, static_cast<int>(n)) != 1)
            Fail("RC4");
    }

private:
    OSSL_LIB_CTX* m_lib = nullptr;
    OSSL_PROVIDER* m_legacy = nullptr;
    EVP_CIPHER* m_cipher = nullptr;
    EVP_CIPHER_CTX* m_ctx = nullptr;
};

std::string Base64(const Bytes& b) {
    // Four characters per three input bytes rounded up, plus room for the null EVP_EncodeBlock
    // writes; the string is trimmed to the returned length, so 16 bytes give 24 characters.
    std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), b.data(),
                                  static_cast<int>(b.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// XORs each key byte with the matching byte of the page number, low byte first: key 11 22 33 44
// and page 2 give 13 22 33 44.
Bytes BlockKey(const unsigned char key[4], std::uint32_t page) {
    Bytes b(4);
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = key[i] ^ static_cast<unsigned char>(page >> (8 * i));
    return b;
}

// RC4 CryptoAPI: the key of a block (2.3.5.2).
Bytes Rc4Key(const Bytes& h0, const Bytes& block, unsigned keyBits) {
    // The SHA-1 of h0 and the block is cut to the key size in bytes: a 40-bit key keeps 5 bytes
    // and is zero-padded to 16, while a 128-bit key keeps 16.
    Bytes key = Hash("SHA1", Cat(h0, block));
    key.resize(keyBits / 8);
    if (keyBits == 40)
        key.resize(16, 0);
    return key;
}

// Builds the binary RC4 description: two 16-bit numbers and flags, the header with its size before
// it, then the salt, the encrypted verifier and the encrypted hash, each behind a 32-bit length.
Bytes Rc4Info(const Encryption& enc, const Bytes& h0, const Bytes& salt) {
    // The verifier: 16 random bytes and their SHA-1, one key stream of
    // block 0 (2.3.3, 2.3.5.2).
    Bytes verifier = Random(16);
    Bytes hash = Hash("SHA1", verifier);
    // One key stream keyed for block 0 runs over the verifier and then the hash, so the hash's
    // bytes take stream positions 16 to 35.
    Rc4 rc4;
    rc4.Start(Rc4Key(h0, Le32(0), enc.rc4KeyBits));
    rc4.Apply(verifier.data(), verifier.size());
    rc4.Apply(hash.data(), hash.size());

    Bytes header;
    Put32(header, 0x04);   // Flags: fCryptoAPI
    Put32(header, 0);      // SizeExtra
    Put32(header, 0x6801); // AlgID: RC4
    Put32(header, 0x8004); // AlgIDHash: SHA-1
    Put32(header, enc.rc4KeyBits);
    Put32(header, 1); // ProviderType: PROV_RSA_FULL
    Put32(header, 0);
    Put32(header, 0);
    // The provider name goes in as UTF-16LE, followed by a 16-bit zero terminator.
    const Bytes csp = Utf16Le(enc.cspName);
    header.insert(header.end(), csp.begin(), csp.end());
    Put16(header, 0);

    Bytes info;
    Put16(info, 4);
    Put16(info, 2);
    Put32(info, 0x04);
    // The header size comes before the header, so a reader can step over it to the salt.
    Put32(info, static_cast<std::uint32_t>(header.size()));
    info.insert(info.end(), header.begin(), header.end());
    // 16 matches the salt length that EncryptAccdb draws, and 20 further on matches the SHA-1
    // length.
    Put32(info, 16);
    info.insert(info.end(), salt.begin(), salt.end());
    info.insert(info.end(), verifier.begin(), verifier.end());
    Put32(info, 20);
    info.insert(info.end(), hash.begin(), hash.end());
    return info;
}

const unsigned char kBlockInput[8] = {0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
const unsigned char kBlockValue[8] = {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
const unsigned char kBlockKey[8] = {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};
const unsigned char kBlockHmacKey[8] = {0x5f, 0xb2, 0xad, 0x01, 0x0c, 0xb9, 0xe1, 0xf6};
const unsigned char kBlockHmacValue[8] = {0xa0, 0x67, 0x7f, 0x02, 0xb2, 0x2c, 0x84, 0x33};

std::string AgileXml(const Encryption& enc, const Bytes& keySalt, const Bytes& intermediate,
                     const Bytes& encryptedPages) {
    const Bytes pw = Utf16Le(enc.password);
    const Bytes salt = Random(16);
    const std::size_t keyBytes = enc.keyBits / 8;
    // 2.3.4.11: H0 = H(salt + password), spun; a key per block key.
    Bytes h = Hash(enc.hash, Cat(salt, pw));
    {
        // The spins without an allocation each: H(iterator + H).
        EVP_MD* md = EVP_MD_fetch(nullptr, enc.hash.c_str(), nullptr);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Each round hashes the 4-byte little-endian round number followed by the previous hash
        // and writes the digest back over h, whose size stays the same; a spinCount of 0 leaves
        // the first hash.
        for (std::uint32_t i = 0; i < enc.spinCount; ++i) {
            const unsigned char it[4] = {
                static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                static_cast<unsigned char>(i >> 16), static_cast<unsigned char>(i >> 24)};
            if (EVP_DigestInit_ex2(ctx, md, nullptr) != 1 || EVP_DigestUpdate(ctx, it, 4) != 1 ||
                EVP_DigestUpdate(ctx, h.data(), h.size()) != 1 ||
                EVP_DigestFinal_ex(ctx, h.data(), nullptr) != 1)
                Fail("hash");
        }
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
    }
    // The spun hash is followed by the 8 block bytes and hashed, then cut or padded with 0x36 to
    // keyBytes; SHA-1 with 256-bit keys gives 20 hash bytes and 12 pad bytes.
    auto keyFor = [&](const unsigned char block[8]) {
        return Fix(Hash(enc.hash, Cat(h, Bytes(block, block + 8))), keyBytes, 0x36);
    };
    // 2.3.4.13: the verifier (salt-sized random bytes), its hash, the key.
    const Bytes verifier = Random(16);
    // The password salt serves as the IV for all three key encryptions.
    const Bytes encInput = AesCbc(keyFor(kBlockInput), salt, verifier);
    const Bytes encValue = AesCbc(keyFor(kBlockValue), salt, Hash(enc.hash, verifier));
    // The intermediate key that encrypts the pages is stored only here, encrypted under the
    // password-derived key.
    const Bytes encKey = AesCbc(keyFor(kBlockKey), salt, intermediate);
    // 2.3.4.14: an HMAC key and the HMAC of the encrypted pages, each
    // encrypted with the intermediate key (not checked by the readers).
    const std::size_t hashSize = Hash(enc.hash, Bytes()).size();
    const Bytes hmacKey = Random(hashSize);
    Bytes hmac(EVP_MAX_MD_SIZE);
    unsigned hmacLen = 0;
    // The HMAC covers the encrypted pages after the header page.
    HMAC(EVP_get_digestbyname(enc.hash.c_str()), hmacKey.data(), static_cast<int>(hmacKey.size()),
         encryptedPages.data(), encryptedPages.size(), hmac.data(), &hmacLen);
    hmac.resize(hmacLen);
    // The IVs of the integrity values come from the key salt and a block constant, cut or padded
    // with 0x36 to 16 bytes.
    auto ivFor = [&](const unsigned char block[8]) {
        return Fix(Hash(enc.hash, Cat(keySalt, Bytes(block, block + 8))), 16, 0x36);
    };
    const Bytes encHmacKey = AesCbc(intermediate, ivFor(kBlockHmacKey), hmacKey);
    const Bytes encHmacValue = AesCbc(intermediate, ivFor(kBlockHmacValue), hmac);

    // The same attribute set goes into both keyData and encryptedKey, with sizes taken from enc so
    // that the descriptor matches what was encrypted.
    const std::string params = "saltSize=\"16\" blockSize=\"16\" keyBits=\"" +
                               std::to_string(enc.keyBits) + "\" hashSize=\"" +
                               std::to_string(hashSize) +
                               "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" "
                               "hashAlgorithm=\"" +
                               enc.hash + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
           "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
           "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
           "<keyData " +
           params + " saltValue=\"" + Base64(keySalt) +
           "\"/>"
           "<dataIntegrity encryptedHmacKey=\"" +
           Base64(encHmacKey) + "\" encryptedHmacValue=\"" + Base64(encHmacValue) +
           "\"/>"
           "<keyEncryptors><keyEncryptor "
           "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
           "<p:encryptedKey spinCount=\"" +
           std::to_string(enc.spinCount) + "\" " + params + " saltValue=\"" + Base64(salt) +
           "\" encryptedVerifierHashInput=\"" + Base64(encInput) +
           "\" encryptedVerifierHashValue=\"" + Base64(encValue) + "\" encryptedKeyValue=\"" +
           Base64(encKey) + "\"/></keyEncryptor></keyEncryptors></encryption>";
}

void PutInfo(Bytes& file, const Bytes& info) {
    // The two length bytes and the info must end inside page 0; a longer XML or provider name
    // throws.
    if (kEncryptionInfoOffset + 2 + info.size() > kPageSize)
        Fail("the encryption header does not fit the header page");
    // The length is stored as 16 bits, low byte first.
    file[kEncryptionInfoOffset] = static_cast<unsigned char>(info.size());
    file[kEncryptionInfoOffset + 1] = static_cast<unsigned char>(info.size() >> 8);
    std::memcpy(&file[kEncryptionInfoOffset + 2], info.data(), info.size());
}

} // namespace

// Only kind and password are set; the key size and provider name keep Encryption's defaults.
Encryption Access2007Rc4(const std::string& password) {
    Encryption enc;
    enc.kind = Encryption::kRc4CryptoApi;
    enc.password = password;
    return enc;
}

Encryption EnhancedRc4(const std::string& password) {
    // Starts from the plain RC4 settings and raises the key to 128 bits with a matching provider
    // name.
    Encryption enc = Access2007Rc4(password);
    enc.rc4KeyBits = 128;
    enc.cspName = "Microsoft Enhanced Cryptographic Provider v1.0";
    return enc;
}

// Sets the hash and key size explicitly; the other fields keep Encryption's defaults.
Encryption Access2010Agile(const std::string& password) {
    Encryption enc;
    enc.password = password;
    enc.hash = "SHA1";
    enc.keyBits = 128;
    return enc;
}

Encryption Access2013Agile(const std::string& password) {
    Encryption enc;
    enc.password = password;
    return enc;
}

std::vector<unsigned char> EncryptAccdb(const std::vector<unsigned char>& plain,
                                        const Encryption& enc) {
    // Requires at least three whole pages, a value of at least 2 at byte 0x14 and the 15-byte
    // signature at offset 4; anything else throws before any copy is made.
    if (plain.size() < 3 * kPageSize || plain.size() % kPageSize != 0 || plain[0x14] < 2 ||
        std::memcmp(&plain[4], "Standard ACE DB", 15) != 0)
        Fail("not an Access 2007 or later file");
    Bytes file = plain;
    std::uint32_t key = enc.encodingKey;
    // A zero encoding key is replaced by random bytes, redrawn until nonzero.
    while (key == 0) {
        const Bytes r = Random(4);
        // r[3] is cast before the 24-bit shift so that the shift is done unsigned.
        key = r[0] | r[1] << 8 | r[2] << 16 | static_cast<std::uint32_t>(r[3]) << 24;
    }
    unsigned char keyBytes[4];
    for (int i = 0; i < 4; ++i) {
        keyBytes[i] = static_cast<unsigned char>(key >> (8 * i));
        // The key is stored masked: the mask is an XOR, so the key's bits
        // go over what the mask made of the zeros there.
        file[kEncodingKeyOffset + static_cast<std::size_t>(i)] ^= keyBytes[i];
    }
    const std::size_t pages = file.size() / kPageSize;
    if (enc.kind == Encryption::kRc4CryptoApi) {
        const Bytes salt = Random(16);
        // h0 hashes the salt followed by the UTF-16LE password; it feeds both the page keys and
        // the verifier.
        const Bytes h0 = Hash("SHA1", Cat(salt, Utf16Le(enc.password)));
        Rc4 rc4;
        // Page 0 stays plain; every later page p gets its own RC4 key from h0 and BlockKey(key,
        // p), so the key stream restarts for each page.
        for (std::size_t p = 1; p < pages; ++p) {
            rc4.Start(
                Rc4Key(h0, BlockKey(keyBytes, static_cast<std::uint32_t>(p)), enc.rc4KeyBits));
            rc4.Apply(&file[p * kPageSize], kPageSize);
        }
        // The info is written after the pages are encrypted, since it lives in the plain page 0.
        PutInfo(file, Rc4Info(enc, h0, salt));
        return file;
    }
    const Bytes keySalt = Random(16);
    // One random key of keyBits/8 bytes encrypts every page.
    const Bytes intermediate = Random(enc.keyBits / 8);
    for (std::size_t p = 1; p < pages; ++p) {
        // Each page's IV hashes the key salt with the page's block key, then cuts or pads the
        // result to 16 bytes.
        const Bytes iv =
            Fix(Hash(enc.hash, Cat(keySalt, BlockKey(keyBytes, static_cast<std::uint32_t>(p)))), 16,
                0x36);
        const Bytes page(file.begin() + static_cast<long>(p * kPageSize),
                         file.begin() + static_cast<long>((p + 1) * kPageSize));
        const Bytes encrypted = AesCbc(intermediate, iv, page);
        // AesCbc returns exactly kPageSize bytes for a whole page, since no padding is added.
        std::memcpy(&file[p * kPageSize], encrypted.data(), kPageSize);
    }
    // Taken after the loop, so the HMAC sees every page after page 0 in its encrypted form.
    const Bytes encryptedPages(file.begin() + static_cast<long>(kPageSize), file.end());
    Bytes info;
    // Two 16-bit numbers and a 32-bit flags value, eight bytes in all, come before the XML;
    // AgileDescriptor skips these eight.
    Put16(info, 4);
    Put16(info, 4);
    Put32(info, 0x40);
    const std::string xml = AgileXml(enc, keySalt, intermediate, encryptedPages);
    info.insert(info.end(), xml.begin(), xml.end());
    PutInfo(file, info);
    return file;
}

std::string AgileDescriptor(const std::vector<unsigned char>& file) {
    // Reads the 16-bit length at kEncryptionInfoOffset and returns the info after its first eight
    // bytes, which leaves only the XML.
    const std::size_t n = file[kEncryptionInfoOffset] | file[kEncryptionInfoOffset + 1] << 8;
    return std::string(reinterpret_cast<const char*>(&file[kEncryptionInfoOffset + 2 + 8]), n - 8);
}

void SetAgileDescriptor(std::vector<unsigned char>& file, const std::string& xml) {
    // Keeps the eight bytes ahead of the XML, clears page 0 from the info offset to its end so
    // that a shorter XML leaves no old tail, then writes the new info with its new length.
    Bytes info(&file[kEncryptionInfoOffset + 2], &file[kEncryptionInfoOffset + 2 + 8]);
    info.insert(info.end(), xml.begin(), xml.end());
    std::memset(&file[kEncryptionInfoOffset], 0, kPageSize - kEncryptionInfoOffset);
    PutInfo(file, info);
}

} // namespace tfjet
