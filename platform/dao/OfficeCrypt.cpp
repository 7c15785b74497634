/*
 * Reads the encryption description stored in an encrypted Access database's header page and turns
 * a password into a cipher for its pages. ParseOfficeEncryption reads the version, then either
 * parses the binary RC4 CryptoAPI header or hands the agile XML descriptor to a small XML reader;
 * the result is a COfficeEncryption and a status where damage outranks lack of support.
 * COfficePageCipher::Create then derives and verifies the key from that description, returning
 * kBadPassword when the verifier does not match. Only after Create succeeds may DecryptPage be
 * called, once per page, each page with its own key or IV derived from its page number.
 */
#include "platform/dao/OfficeCrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

// Does nothing for a null pointer or a zero length; otherwise OPENSSL_cleanse overwrites the bytes
// in a way the compiler may not remove as a dead store.
void WipeSecret(void* p, std::size_t nLength) {
    if (p != nullptr && nLength != 0)
        OPENSSL_cleanse(p, nLength);
}

namespace {

// EncryptionHeader.Flags ([MS-OFFCRYPTO] 2.3.1).
const std::uint32_t kFlagCryptoApi = 0x04;
// Extensible encryption; its presence makes the RC4 path report kUnsupported.
const std::uint32_t kFlagExternal = 0x10;
// Set for the standard (AES) encryption, which this reader does not decrypt.
const std::uint32_t kFlagAes = 0x20;
// AlgID and AlgIDHash of RC4 CryptoAPI encryption (2.3.5.1); 0 means the
// same there.
const std::uint32_t kAlgIdRc4 = 0x6801;
// SHA-1, the only hash accepted for RC4 CryptoAPI besides 0.
const std::uint32_t kAlgIdSha1 = 0x8004;
// The Reserved field that must follow version 4.4 before the agile XML begins.
const std::uint32_t kAgileReserved = 0x40;
// The passwords Office accepts are at most 255 characters long.
const std::size_t kMaxPasswordUnits = 255;
// The schema's upper bound of spinCount (2.3.4.10).
const std::uint32_t kMaxSpinCount = 10000000;
// Fills keys and IVs that are longer than the hash or salt they are cut from.
const unsigned char kPad = 0x36;

// The block keys of the password key encryptor (2.3.4.13).
const unsigned char kBlockVerifierInput[8] = {0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
// Each of these three block keys yields a different key from the same iterated hash: the verifier
// input, the verifier hash and the pages' key.
const unsigned char kBlockVerifierValue[8] = {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
const unsigned char kBlockKeyValue[8] = {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};

// The namespace of the root, keyData and keyEncryptors elements.
const char kNsEncryption[] = "http://schemas.microsoft.com/office/2006/encryption";
// The uri of the password key encryptor and the namespace of its encryptedKey element.
const char kNsPassword[] = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// Little-endian reads over untrusted bytes; every read checks the end.
class CByteReader {
public:
    // The reader does not own or copy the bytes; they must outlive it.
    CByteReader(const unsigned char* p, std::size_t n) : m_p(p), m_n(n) {}
    bool U16(unsigned& n) {
        // m_pos never passes m_n, so m_n - m_pos cannot wrap and the comparison cannot overflow
        // the way m_pos + 2 could.
        if (m_n - m_pos < 2)
            return false;
        n = m_p[m_pos] | (m_p[m_pos + 1] << 8);
        m_pos += 2;
        return true;
    }
    bool U32(std::uint32_t& n) {
        if (m_n - m_pos < 4)
            return false;
        // Built from the highest byte down: bytes 01 02 03 04 give 0x04030201.
        n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | m_p[m_pos + static_cast<std::size_t>(i)];
        m_pos += 4;
        return true;
    }
    // On failure nothing is read and out is left as it was.
    bool Bytes(std::size_t nCount, std::vector<unsigned char>& out) {
        if (m_n - m_pos < nCount)
            return false;
        out.assign(m_p + m_pos, m_p + m_pos + nCount);
        m_pos += nCount;
        return true;
    }
    bool Skip(std::size_t nCount) {
        if (m_n - m_pos < nCount)
            return false;
        m_pos += nCount;
        return true;
    }
    // Here and Left let a sub-reader cover a counted part of the input while the outer reader
    // skips it.
    const unsigned char* Here() const { return m_p + m_pos; }
    std::size_t Left() const { return m_n - m_pos; }

private:
    const unsigned char* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
};

// ---- The XML descriptor ----------------------------------------------------
//
// A small reader for the one document it has to read: elements, attributes
// in single or double quotes (the five predefined entities and character
// references of ASCII characters), namespace declarations, comments,
// processing instructions and white space. A document type declaration, a
// name that is not ASCII, an unknown entity, a missing end tag or a depth
// or size past the limits make the document damaged.

struct XmlElement {
    std::string strNamespace;
    std::string strLocal;
    std::vector<std::pair<std::string, std::string>> attributes; // names as written
    std::vector<XmlElement> children;

    // Compares the name as written, prefix included; returns the first match or null.
    const std::string* Attribute(const char* pszName) const {
        for (const auto& attr : attributes)
            if (attr.first == pszName)
                return &attr.second;
        return nullptr;
    }
};

class CXmlReader {
public:
    CXmlReader(const char* p, std::size_t n) : m_p(p), m_n(n) {}

    // On false the root may hold a partial tree, which callers discard.
    bool Parse(XmlElement& root) {
        // A UTF-8 byte order mark is skipped before the prolog.
        if (m_n >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_pos = 3;
        if (!SkipMisc() || !StartsWith("<"))
            return false;
        std::vector<std::pair<std::string, std::string>> scope;
        if (!ParseElement(root, 0, scope) || !SkipMisc())
            return false;
        // What follows the document may only be padding.
        while (m_pos < m_n && m_p[m_pos] == '\0')
            ++m_pos;
        // Anything other than trailing NUL bytes after the root element makes the document
        // damaged.
        return m_pos == m_n;
    }

private:
    // The root is depth 0, so a depth of 16 is still allowed: 17 levels in all.
    static const int kMaxDepth = 16;
    // Counts every element of the document, not per level, since m_nElements is shared by all
    // calls.
    static const int kMaxElements = 64;
    static const std::size_t kMaxAttributes = 32;

    // Never reads past m_n, so a prefix cut off by the end simply does not match.
    bool StartsWith(const char* psz) const {
        const std::size_t n = std::strlen(psz);
        return m_n - m_pos >= n && std::memcmp(m_p + m_pos, psz, n) == 0;
    }
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool IsNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':';
    }
    void SkipSpace() {
        while (m_pos < m_n && IsSpace(m_p[m_pos]))
            ++m_pos;
    }
    // Moves past the next occurrence of psz; false when there is none.
    bool SkipPast(const char* psz) {
        const std::size_t n = std::strlen(psz);
        // The condition m_n - i >= n stops before a match could run past the end; when none is
        // found m_pos is left unchanged.
        for (std::size_t i = m_pos; m_n - i >= n; ++i) {
            if (std::memcmp(m_p + i, psz, n) == 0) {
                m_pos = i + n;
                return true;
            }
        }
        return false;
    }
    // White space, comments and processing instructions.
    bool SkipMisc() {
        for (;;) {
            SkipSpace();
            if (StartsWith("<?")) {
                if (!SkipPast("?>"))
                    return false;
            } else if (StartsWith("<!--")) {
                if (!SkipPast("-->"))
                    return false;
            } else if (StartsWith("<!")) {
                // Any other markup beginning with <! outside an element, including a document type
                // declaration, is refused so no entities can be defined.
                return false; // a document type declaration
            } else {
                return true;
            }
        }
    }
    bool Name(std::string& str) {
        const std::size_t nStart = m_pos;
        while (m_pos < m_n && IsNameChar(m_p[m_pos]))
            ++m_pos;
        // A name may not be empty nor begin with a colon or a digit; other starting characters
        // allowed by IsNameChar pass.
        if (m_pos == nStart || m_p[nStart] == ':' || (m_p[nStart] >= '0' && m_p[nStart] <= '9'))
            return false;
        str.assign(m_p + nStart, m_pos - nStart);
        return true;
    }
    // An attribute value between quotes, its references replaced.
    bool Value(std::string& str) {
        // Both quote styles are accepted; the value ends at the same quote it began with.
        if (m_pos >= m_n || (m_p[m_pos] != '"' && m_p[m_pos] != '\''))
            return false;
        const char quote = m_p[m_pos++];
        str.clear();
        while (m_pos < m_n && m_p[m_pos] != quote) {
            const char c = m_p[m_pos];
            // A raw < or a NUL inside a value makes the document damaged.
            if (c == '<' || c == '\0')
                return false;
            if (c != '&') {
                str += c;
                ++m_pos;
                continue;
            }
            const std::size_t nEnd = std::find(m_p + m_pos, m_p + m_n, ';') - m_p;
            // The reference including its ampersand may span at most 8 characters before the
            // semicolon, so a missing semicolon cannot make the search read a long tail as one
            // reference.
            if (nEnd >= m_n || nEnd - m_pos > 8)
                return false;
            const std::string strRef(m_p + m_pos + 1, nEnd - m_pos - 1);
            m_pos = nEnd + 1;
            static const std::pair<const char*, char> kEntities[] = {
                {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
            bool bKnown = false;
            // All five names are distinct, so at most one matches even without a break.
            for (const auto& entity : kEntities) {
                if (strRef == entity.first) {
                    str += entity.second;
                    bKnown = true;
                }
            }
            if (bKnown)
                continue;
            if (strRef.size() < 2 || strRef[0] != '#')
                return false;
            // Only a lowercase x marks a hexadecimal reference; &#X41; fails because X is no
            // decimal digit.
            const bool bHex = strRef[1] == 'x';
            const std::string strDigits = strRef.substr(bHex ? 2 : 1);
            // At most four digits, so nCode cannot overflow: &#65; gives 65, &#x7F; gives 127.
            if (strDigits.empty() || strDigits.size() > 4)
                return false;
            unsigned nCode = 0;
            for (const char d : strDigits) {
                unsigned nDigit;
                if (d >= '0' && d <= '9')
                    nDigit = static_cast<unsigned>(d - '0');
                else if (bHex && d >= 'a' && d <= 'f')
                    nDigit = static_cast<unsigned>(d - 'a' + 10);
                else if (bHex && d >= 'A' && d <= 'F')
                    nDigit = static_cast<unsigned>(d - 'A' + 10);
                else
                    return false;
                nCode = nCode * (bHex ? 16 : 10) + nDigit;
            }
            // Only ASCII characters other than NUL may be written by reference; anything beyond
            // 0x7F is rejected rather than encoded.
            if (nCode == 0 || nCode > 0x7F)
                return false;
            str += static_cast<char>(nCode);
        }
        if (m_pos >= m_n)
            return false;
        ++m_pos;
        return true;
    }
    static bool Resolve(const std::vector<std::pair<std::string, std::string>>& scope,
                        const std::string& strPrefix, std::string& strUri) {
        // Scanned from the newest declaration back, so an inner element's binding hides an outer
        // one with the same prefix.
        for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
            if (it->first == strPrefix) {
                strUri = it->second;
                return true;
            }
        }
        // An unbound prefix is an error, while an unprefixed name without a default declaration
        // has the empty namespace.
        if (!strPrefix.empty())
            return false;
        strUri.clear();
        return true;
    }

    bool ParseElement(XmlElement& e, int nDepth,
                      std::vector<std::pair<std::string, std::string>>& scope) {
        // The element count grows before the element is parsed, so a refused element still counts.
        if (nDepth > kMaxDepth || ++m_nElements > kMaxElements)
            return false;
        // The caller has already seen the '<', either in Parse or in ParseContent.
        ++m_pos; // '<'
        std::string strQName;
        if (!Name(strQName))
            return false;
        const std::size_t nScope = scope.size();
        bool bEmpty = false;
        // Namespace declarations are all gathered before the element's own name is resolved, so
        // xmlns attributes apply to it wherever they stand among its attributes.
        for (;;) {
            const std::size_t nBefore = m_pos;
            SkipSpace();
            if (StartsWith("/>")) {
                m_pos += 2;
                bEmpty = true;
                break;
            }
            if (StartsWith(">")) {
                ++m_pos;
                break;
            }
            std::string strName, strValue;
            // An attribute must be separated from the name or the previous value by white space;
            // m_pos == nBefore means none was skipped.
            if (m_pos == nBefore || !Name(strName))
                return false;
            SkipSpace();
            if (!StartsWith("="))
                return false;
            ++m_pos;
            SkipSpace();
            if (!Value(strValue))
                return false;
            if (strName == "xmlns") {
                // xmlns with an empty value pushes an empty default namespace, which undeclares
                // any outer default.
                scope.emplace_back(std::string(), strValue);
            } else if (strName.compare(0, 6, "xmlns:") == 0) {
                // A prefix must be given and may not be bound to an empty namespace.
                if (strName.size() == 6 || strValue.empty())
                    return false;
                scope.emplace_back(strName.substr(6), strValue);
            } else {
                // Attributes are compared by the names as written, so the same local name under
                // two prefixes counts as two attributes.
                if (e.Attribute(strName.c_str()) != nullptr ||
                    e.attributes.size() >= kMaxAttributes)
                    return false;
                e.attributes.emplace_back(strName, strValue);
            }
        }
        const std::size_t nColon = strQName.find(':');
        const std::string strPrefix = nColon == std::string::npos ? "" : strQName.substr(0, nColon);
        e.strLocal = nColon == std::string::npos ? strQName : strQName.substr(nColon + 1);
        // A second colon in the qualified name is refused, as is a name ending in a colon.
        if (e.strLocal.empty() || e.strLocal.find(':') != std::string::npos ||
            !Resolve(scope, strPrefix, e.strNamespace))
            return false;
        if (!bEmpty && !ParseContent(e, nDepth, strQName, scope))
            return false;
        // Drops the declarations this element added so they do not reach its siblings; on failure
        // the whole parse is abandoned, so the scope is not restored then.
        scope.resize(nScope);
        return true;
    }

    bool ParseContent(XmlElement& e, int nDepth, const std::string& strQName,
                      std::vector<std::pair<std::string, std::string>>& scope) {
        for (;;) {
            // Character data is passed over; only elements and their attributes are kept.
            while (m_pos < m_n && m_p[m_pos] != '<') {
                if (m_p[m_pos] == '\0')
                    return false;
                ++m_pos; // text: not used
            }
            if (m_pos >= m_n)
                return false;
            if (StartsWith("</")) {
                m_pos += 2;
                std::string strEnd;
                // The end tag must repeat the start tag's qualified name exactly, prefix included.
                if (!Name(strEnd) || strEnd != strQName)
                    return false;
                SkipSpace();
                if (!StartsWith(">"))
                    return false;
                ++m_pos;
                return true;
            }
            if (StartsWith("<!--")) {
                if (!SkipPast("-->"))
                    return false;
            } else if (StartsWith("<![CDATA[")) {
                if (!SkipPast("]]>"))
                    return false;
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>"))
                    return false;
            } else if (StartsWith("<!")) {
                return false;
            } else {
                // The child is added before it is parsed, so the recursion fills it in place.
                e.children.emplace_back();
                if (!ParseElement(e.children.back(), nDepth + 1, scope))
                    return false;
            }
        }
    }

    const char* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
    int m_nElements = 0;
};

// Returns the first child with this namespace and local name, or null.
const XmlElement* FindChild(const XmlElement& parent, const char* pszNamespace,
                            const char* pszLocal) {
    for (const XmlElement& child : parent.children)
        if (child.strNamespace == pszNamespace && child.strLocal == pszLocal)
            return &child;
    return nullptr;
}

// An unsigned decimal of at most nMax; no sign, no spaces.
bool ParseUnsigned(const std::string* pstr, std::uint32_t nMin, std::uint32_t nMax,
                   std::uint32_t& n) {
    // Ten digits at most keeps the value within an unsigned long long, so the range check below
    // sees the true value; the caller's n is only written on success.
    if (pstr == nullptr || pstr->empty() || pstr->size() > 10)
        return false;
    unsigned long long v = 0;
    for (const char c : *pstr) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v < nMin || v > nMax)
        return false;
    n = static_cast<std::uint32_t>(v);
    return true;
}

// Base64 without white space, padded to a multiple of four characters.
bool ParseBase64(const std::string* pstr, std::vector<unsigned char>& out) {
    if (pstr == nullptr || pstr->empty() || pstr->size() % 4 != 0)
        return false;
    std::size_t nPad = 0;
    // At most two trailing '=' count as padding; a third is caught below as a character outside
    // the alphabet.
    while (nPad < 2 && (*pstr)[pstr->size() - 1 - nPad] == '=')
        ++nPad;
    for (std::size_t i = 0; i < pstr->size() - nPad; ++i) {
        const char c = (*pstr)[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '/'))
            return false;
    }
    // EVP_DecodeBlock writes three bytes per four characters, padding included, so "QQ==" decodes
    // to 3 bytes and the two padding bytes are cut off afterwards, leaving 1.
    out.assign(pstr->size() / 4 * 3, 0);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(pstr->data()),
                                  static_cast<int>(pstr->size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size())
        return false;
    out.resize(out.size() - nPad);
    return true;
}

// The digest size of a hash name this reader supports, 0 for another name.
unsigned DigestSize(const std::string& strHash) {
    if (strHash == "SHA1")
        return 20;
    if (strHash == "SHA256")
        return 32;
    if (strHash == "SHA384")
        return 48;
    if (strHash == "SHA512")
        return 64;
    return 0;
}

// The attributes that the key data and the password key encryptor share.
OfficeCryptStatus ParseAgileParams(const XmlElement& e, COfficeEncryption::Agile& params) {
    // The numeric attributes are first checked against loose bounds, so a malformed file is told
    // apart from one that is merely unsupported.
    std::uint32_t nSaltSize = 0, nBlockSize = 0, nKeyBits = 0, nHashSize = 0;
    const std::string* pCipher = e.Attribute("cipherAlgorithm");
    const std::string* pChaining = e.Attribute("cipherChaining");
    const std::string* pHash = e.Attribute("hashAlgorithm");
    if (!ParseUnsigned(e.Attribute("saltSize"), 1, 65536, nSaltSize) ||
        !ParseUnsigned(e.Attribute("blockSize"), 2, 4096, nBlockSize) ||
        !ParseUnsigned(e.Attribute("keyBits"), 8, 65536, nKeyBits) || nKeyBits % 8 != 0 ||
        !ParseUnsigned(e.Attribute("hashSize"), 1, 65536, nHashSize) || pCipher == nullptr ||
        pChaining == nullptr || pHash == nullptr ||
        !ParseBase64(e.Attribute("saltValue"), params.salt) || params.salt.size() != nSaltSize)
        return OfficeCryptStatus::kDamaged;
    // The parameters are stored even when the combination below is refused, so the caller has them
    // either way.
    params.strHash = *pHash;
    params.nKeyBits = nKeyBits;
    params.nBlockSize = nBlockSize;
    params.nHashSize = nHashSize;
    // Only AES in CBC mode with one of the four SHA hashes is decrypted; any other choice is
    // reported as unsupported, not damaged.
    if (*pCipher != "AES" || *pChaining != "ChainingModeCBC" || DigestSize(*pHash) == 0)
        return OfficeCryptStatus::kUnsupported;
    // With a supported algorithm, a block size other than 16, an AES key size other than 128, 192
    // or 256 bits, or a hash size other than the hash's digest size is treated as damage.
    if (nBlockSize != 16 || (nKeyBits != 128 && nKeyBits != 192 && nKeyBits != 256) ||
        nHashSize != DigestSize(*pHash))
        return OfficeCryptStatus::kDamaged;
    return OfficeCryptStatus::kOk;
}

// The first status of the two that is not kOk (a damaged file before an
// unsupported one).
OfficeCryptStatus Worse(OfficeCryptStatus a, OfficeCryptStatus b) {
    // Damage outranks everything: Worse(kUnsupported, kDamaged) is kDamaged, while Worse(kOk,
    // kUnsupported) is kUnsupported.
    if (a == OfficeCryptStatus::kDamaged || b == OfficeCryptStatus::kDamaged)
        return OfficeCryptStatus::kDamaged;
    return a != OfficeCryptStatus::kOk ? a : b;
}

// ---- RC4 CryptoAPI header ---------------------------------------------------

OfficeCryptStatus ParseRc4CryptoApi(CByteReader& in, COfficeEncryption& enc) {
    std::uint32_t nFlags = 0, nHeaderSize = 0;
    if (!in.U32(nFlags))
        return OfficeCryptStatus::kDamaged;
    // This header is read only when CryptoAPI is set and neither the AES nor the external flag is.
    if ((nFlags & kFlagExternal) != 0 || (nFlags & kFlagCryptoApi) == 0 || (nFlags & kFlagAes) != 0)
        return OfficeCryptStatus::kUnsupported; // extensible or standard (AES) encryption
    // EncryptionHeader (2.3.2): Flags, SizeExtra, AlgID, AlgIDHash, KeySize,
    // ProviderType, two reserved values, then the provider's name.
    const std::uint32_t kFixedHeader = 32;
    // The declared header size must cover the fixed fields and fit in the rest of the input.
    if (!in.U32(nHeaderSize) || nHeaderSize < kFixedHeader || nHeaderSize > in.Left())
        return OfficeCryptStatus::kDamaged;
    // The header gets its own reader so its trailing provider name is skipped as a whole; the five
    // reads below cannot fail because at least 32 bytes are there.
    CByteReader header(in.Here(), nHeaderSize);
    // Cannot fail: nHeaderSize was checked against Left above.
    in.Skip(nHeaderSize);
    std::uint32_t nHeaderFlags = 0, nSizeExtra = 0, nAlgId = 0, nAlgIdHash = 0, nKeySize = 0;
    header.U32(nHeaderFlags);
    header.U32(nSizeExtra);
    header.U32(nAlgId);
    header.U32(nAlgIdHash);
    header.U32(nKeySize);
    if (nSizeExtra != 0)
        return OfficeCryptStatus::kDamaged;
    if ((nAlgId != 0 && nAlgId != kAlgIdRc4) || (nAlgIdHash != 0 && nAlgIdHash != kAlgIdSha1))
        return OfficeCryptStatus::kUnsupported;
    // A key size of 0 stands for 40 bits.
    if (nKeySize == 0)
        nKeySize = 40;
    if (nKeySize < 40 || nKeySize > 128 || nKeySize % 8 != 0)
        return OfficeCryptStatus::kDamaged;
    // EncryptionVerifier (2.3.3): a salt of 16 bytes, the encrypted verifier
    // of 16 bytes, the hash size (20 for SHA-1) and the encrypted hash.
    std::uint32_t nSaltSize = 0, nHashSize = 0;
    // Salt and verifier sizes are fixed at 16 and the hash size at 20, so CreateRc4 can copy them
    // without further checks.
    if (!in.U32(nSaltSize) || nSaltSize != 16 || !in.Bytes(16, enc.salt) ||
        !in.Bytes(16, enc.encryptedVerifier) || !in.U32(nHashSize) || nHashSize != 20 ||
        !in.Bytes(20, enc.encryptedVerifierHash))
        return OfficeCryptStatus::kDamaged;
    enc.kind = COfficeEncryption::kRc4CryptoApi;
    enc.nKeyBits = nKeySize;
    return OfficeCryptStatus::kOk;
}

// ---- OpenSSL helpers --------------------------------------------------------

struct MdDeleter {
    // The deleters let unique_ptr free OpenSSL objects on every return path.
    void operator()(EVP_MD* p) const { EVP_MD_free(p); }
};
struct CipherDeleter {
    void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using MdPtr = std::unique_ptr<EVP_MD, MdDeleter>;
using CipherPtr = std::unique_ptr<EVP_CIPHER, CipherDeleter>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// OpenSSL's legacy provider in a library context of its own, for RC4 alone.
class CRc4Library {
public:
    // Each step runs only when the one before succeeded; if any fails, Rc4 returns null and
    // CreateRc4 reports kNoCipher.
    CRc4Library() {
        // A context of its own keeps the legacy provider out of OpenSSL's default context used by
        // the agile path.
        m_pContext = OSSL_LIB_CTX_new();
        if (m_pContext != nullptr)
            m_pLegacy = OSSL_PROVIDER_load(m_pContext, "legacy");
        if (m_pLegacy != nullptr)
            m_pRc4.reset(EVP_CIPHER_fetch(m_pContext, "RC4", nullptr));
    }
    ~CRc4Library() {
        // The cipher is freed before its provider is unloaded and the context freed, the reverse
        // of the order they were obtained.
        m_pRc4.reset();
        if (m_pLegacy != nullptr)
            OSSL_PROVIDER_unload(m_pLegacy);
        OSSL_LIB_CTX_free(m_pContext);
    }
    CRc4Library(const CRc4Library&) = delete;
    CRc4Library& operator=(const CRc4Library&) = delete;

    const EVP_CIPHER* Rc4() const { return m_pRc4.get(); }

private:
    OSSL_LIB_CTX* m_pContext = nullptr;
    OSSL_PROVIDER* m_pLegacy = nullptr;
    CipherPtr m_pRc4;
};

struct Piece {
    const unsigned char* p;
    std::size_t n;
};

// The digest of the pieces, in order, into out (its size).
bool Digest(EVP_MD_CTX* pCtx, const EVP_MD* pMd, std::initializer_list<Piece> pieces,
            unsigned char* pOut) {
    // EVP_DigestInit_ex2 resets the context, so one context serves every digest in turn; pOut must
    // hold the digest size of pMd.
    if (EVP_DigestInit_ex2(pCtx, pMd, nullptr) != 1)
        return false;
    for (const Piece& piece : pieces)
        if (EVP_DigestUpdate(pCtx, piece.p, piece.n) != 1)
            return false;
    // The pieces are all read before the digest is written, so pOut may be the same buffer as a
    // piece, as the spin loop in CreateAgile relies on.
    return EVP_DigestFinal_ex(pCtx, pOut, nullptr) == 1;
}

// Copies src to a buffer of nLength bytes, cut or padded with nPad.
void FixLength(const unsigned char* pSrc, std::size_t nSrc, unsigned char* pDst,
               std::size_t nLength, unsigned char nPad) {
    // A 20-byte hash cut to a 16-byte key copies 16 bytes; a 16-byte salt for a 32-byte buffer
    // copies 16 and pads 16.
    const std::size_t nCopy = std::min(nSrc, nLength);
    std::memcpy(pDst, pSrc, nCopy);
    std::memset(pDst + nCopy, nPad, nLength - nCopy);
}

// Decrypts in place with a block cipher in CBC mode, no padding.
bool DecryptCbc(EVP_CIPHER_CTX* pCtx, const EVP_CIPHER* pCipher, const unsigned char* pKey,
                const unsigned char* pIv, unsigned char* pData, std::size_t nLength) {
    int nOut = 0, nFinal = 0;
    // The length is checked before the cast to int; with padding off, the final call fails unless
    // the length is a whole number of blocks, and the total written must equal the input.
    return nLength <= static_cast<std::size_t>(INT32_MAX) &&
           EVP_DecryptInit_ex2(pCtx, pCipher, pKey, pIv, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(pCtx, 0) == 1 &&
           EVP_DecryptUpdate(pCtx, pData, &nOut, pData, static_cast<int>(nLength)) == 1 &&
           EVP_DecryptFinal_ex(pCtx, pData + nOut, &nFinal) == 1 &&
           static_cast<std::size_t>(nOut + nFinal) == nLength;
}

// Starts RC4 with a key of any length from 1 to 256 bytes.
bool StartRc4(EVP_CIPHER_CTX* pCtx, const EVP_CIPHER* pRc4, const unsigned char* pKey,
              std::size_t nKey) {
    // RC4's key length must be set after the cipher is chosen and before the key is given, hence
    // two initialisations.
    return EVP_DecryptInit_ex2(pCtx, pRc4, nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_key_length(pCtx, static_cast<int>(nKey)) == 1 &&
           EVP_DecryptInit_ex2(pCtx, nullptr, pKey, nullptr, nullptr) == 1;
}

// Continues the current RC4 stream, so successive calls decrypt consecutive bytes of one key
// stream.
bool Rc4Update(EVP_CIPHER_CTX* pCtx, unsigned char* pData, std::size_t nLength) {
    int nOut = 0;
    return nLength <= static_cast<std::size_t>(INT32_MAX) &&
           EVP_DecryptUpdate(pCtx, pData, &nOut, pData, static_cast<int>(nLength)) == 1 &&
           static_cast<std::size_t>(nOut) == nLength;
}

// 256 gives "AES-256-CBC", a name EVP_CIPHER_fetch knows.
std::string AesCbcName(unsigned nKeyBits) {
    return "AES-" + std::to_string(nKeyBits) + "-CBC";
}

} // namespace

bool HasOfficeEncodingKey(const unsigned char* pHeader, std::size_t nPageSize) {
    // A page too short to hold the four bytes has no key; any non-zero byte among them means one
    // is present.
    if (nPageSize < kOfficeEncodingKeyOffset + 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (pHeader[kOfficeEncodingKeyOffset + i] != 0)
            return true;
    return false;
}

OfficeCryptStatus ParseAgileDescriptor(const char* pXml, std::size_t nLength,
                                       COfficeEncryption& enc) {
    XmlElement root;
    if (!CXmlReader(pXml, nLength).Parse(root) || root.strNamespace != kNsEncryption ||
        root.strLocal != "encryption")
        return OfficeCryptStatus::kDamaged;
    // Both the keyData and keyEncryptors elements must exist, even if the encryption turns out
    // unsupported.
    const XmlElement* pKeyData = FindChild(root, kNsEncryption, "keyData");
    const XmlElement* pEncryptors = FindChild(root, kNsEncryption, "keyEncryptors");
    if (pKeyData == nullptr || pEncryptors == nullptr)
        return OfficeCryptStatus::kDamaged;
    const XmlElement* pPassword = nullptr;
    // Every password keyEncryptor is visited and the last one decides; if it lacks an encryptedKey
    // child, pPassword ends as null.
    for (const XmlElement& encryptor : pEncryptors->children) {
        const std::string* pUri = encryptor.Attribute("uri");
        if (encryptor.strNamespace == kNsEncryption && encryptor.strLocal == "keyEncryptor" &&
            pUri != nullptr && *pUri == kNsPassword)
            pPassword = FindChild(encryptor, kNsPassword, "encryptedKey");
    }
    // keyData is parsed before the encryptor is looked at, so a damaged keyData is reported as
    // damage even when no password encryptor exists.
    OfficeCryptStatus status = ParseAgileParams(*pKeyData, enc.keyData);
    if (pPassword == nullptr) // a certificate alone, or nothing
        return Worse(status, OfficeCryptStatus::kUnsupported);
    // The password encryptor's own attributes are read before the status is returned, so damage in
    // them still outranks an unsupported algorithm.
    status = Worse(status, ParseAgileParams(*pPassword, enc.passwordKey));
    if (!ParseUnsigned(pPassword->Attribute("spinCount"), 0, kMaxSpinCount, enc.nSpinCount) ||
        !ParseBase64(pPassword->Attribute("encryptedVerifierHashInput"),
                     enc.encryptedVerifierHashInput) ||
        !ParseBase64(pPassword->Attribute("encryptedVerifierHashValue"),
                     enc.encryptedVerifierHashValue) ||
        !ParseBase64(pPassword->Attribute("encryptedKeyValue"), enc.encryptedKeyValue))
        return OfficeCryptStatus::kDamaged;
    if (status != OfficeCryptStatus::kOk)
        return status;
    // Each encrypted value fills whole blocks and holds what it encrypts:
    // the verifier (salt size), its hash, and the key of the pages.
    const COfficeEncryption::Agile& pk = enc.passwordKey;
    auto fits = [&](const std::vector<unsigned char>& v, std::size_t nNeeded) {
        return v.size() % pk.nBlockSize == 0 && v.size() >= nNeeded;
    };
    if (!fits(enc.encryptedVerifierHashInput, pk.salt.size()) ||
        !fits(enc.encryptedVerifierHashValue, pk.nHashSize) ||
        !fits(enc.encryptedKeyValue, enc.keyData.nKeyBits / 8))
        return OfficeCryptStatus::kDamaged;
    enc.kind = COfficeEncryption::kAgile;
    return OfficeCryptStatus::kOk;
}

OfficeCryptStatus ParseOfficeEncryption(const unsigned char* pHeader, std::size_t nPageSize,
                                        COfficeEncryption& enc) {
    // Reset first so no field of an earlier parse survives any return.
    enc = COfficeEncryption();
    if (nPageSize < kOfficeEncryptionInfoOffset + 2)
        return OfficeCryptStatus::kDamaged;
    // The encoding key is copied even when the rest turns out damaged or unsupported.
    std::memcpy(enc.encodingKey, pHeader + kOfficeEncodingKeyOffset, 4);
    CByteReader page(pHeader + kOfficeEncryptionInfoOffset,
                     nPageSize - kOfficeEncryptionInfoOffset);
    unsigned nInfoLength = 0;
    // Cannot fail: the page was checked above to have two bytes at this offset.
    page.U16(nInfoLength);
    // The length covers at least the four bytes of the version that follow.
    if (nInfoLength < 4 || nInfoLength > page.Left())
        return OfficeCryptStatus::kDamaged;
    CByteReader in(page.Here(), nInfoLength);
    unsigned nMajor = 0, nMinor = 0;
    in.U16(nMajor);
    in.U16(nMinor);
    if (nMajor == 4 && nMinor == 4) {
        std::uint32_t nReserved = 0;
        if (!in.U32(nReserved) || nReserved != kAgileReserved)
            return OfficeCryptStatus::kDamaged;
        // Whatever follows the reserved field inside the counted length is the XML descriptor.
        return ParseAgileDescriptor(reinterpret_cast<const char*>(in.Here()), in.Left(), enc);
    }
    // Versions 2.2, 3.2 and 4.2 share the binary header; the flags inside tell RC4 CryptoAPI from
    // the standard encryption.
    if (nMinor == 2 && nMajor >= 2 && nMajor <= 4)
        return ParseRc4CryptoApi(in, enc);
    // Extensible encryption (3.3, 4.3), the binary RC4 of Office 97 (1.1),
    // and versions no kind has.
    return OfficeCryptStatus::kUnsupported;
}

// ---- The pages' cipher ------------------------------------------------------

struct COfficePageCipher::Impl {
    // Copied from the description by Create, which picks the agile or RC4 path by it.
    COfficeEncryption::Kind kind = COfficeEncryption::kRc4CryptoApi;
    unsigned char encodingKey[4] = {};
    MdPtr pMd;         // agile: the key data's hash; RC4: SHA-1
    CipherPtr pCipher; // agile: AES-n-CBC
    std::unique_ptr<CRc4Library> pRc4;
    // Both contexts are created with the Impl; Create's helpers report kNoCipher when either is
    // null.
    MdCtxPtr pMdCtx{EVP_MD_CTX_new()};
    CipherCtxPtr pCipherCtx{EVP_CIPHER_CTX_new()};
    CSecretBytes key;                // agile: the pages' key; RC4: H0 of 2.3.5.2
    std::vector<unsigned char> salt; // agile: the key data's salt
    unsigned nBlockSize = 0;
    // The RC4 key size in bytes, from the header's key bits: 40 bits give 5.
    unsigned nKeyBytes = 0; // RC4: the key's bytes (5 to 16)

    // The block key of a page: the encoding key XOR the page number.
    void BlockKey(std::uint32_t nPage, unsigned char block[4]) const {
        // Byte i of the page number, lowest first, is XORed into byte i: page 0x0102 changes byte
        // 0 by 0x02 and byte 1 by 0x01.
        for (int i = 0; i < 4; ++i)
            block[i] = encodingKey[i] ^ static_cast<unsigned char>(nPage >> (8 * i));
    }
    // RC4 CryptoAPI: the key of one block (2.3.5.2), 40-bit keys padded
    // with zeros to 128 bits.
    bool Rc4Key(const unsigned char block[4], CSecretBytes& out) {
        // The SHA-1 of H0 and the four-byte block key, 20 bytes, of which the key takes the first
        // nKeyBytes.
        CSecretBytes hash(20);
        if (!Digest(pMdCtx.get(), pMd.get(), {{key.data(), key.size()}, {block, 4}}, hash.data()))
            return false;
        // A 5-byte key becomes 16 bytes, the first 5 from the hash and 11 zeros; a 16-byte key is
        // the first 16 hash bytes unchanged.
        out = CSecretBytes(nKeyBytes == 5 ? 16 : nKeyBytes);
        FixLength(hash.data(), nKeyBytes, out.data(), out.size(), 0);
        return true;
    }
};

COfficePageCipher::COfficePageCipher(std::unique_ptr<Impl> pImpl) : m_p(std::move(pImpl)) {}

COfficePageCipher::~COfficePageCipher() = default;

namespace {

// The password as UTF-16LE bytes, at most 255 units.
void PasswordBytes(const std::u16string& strPassword, CSecretBytes& out) {
    // Longer passwords are cut to their first 255 UTF-16 units; "ab" becomes 61 00 62 00.
    const std::size_t nUnits = std::min(strPassword.size(), kMaxPasswordUnits);
    out = CSecretBytes(nUnits * 2);
    for (std::size_t i = 0; i < nUnits; ++i) {
        out.data()[2 * i] = static_cast<unsigned char>(strPassword[i] & 0xFF);
        out.data()[2 * i + 1] = static_cast<unsigned char>(strPassword[i] >> 8);
    }
}

OfficeCryptStatus CreateRc4(const COfficeEncryption& enc, const CSecretBytes& password,
                            COfficePageCipher::Impl& impl) {
    // The legacy provider is loaded for every RC4 cipher created; without it the status is
    // kNoCipher, not kBadPassword.
    impl.pRc4.reset(new CRc4Library);
    impl.pMd.reset(EVP_MD_fetch(nullptr, "SHA1", nullptr));
    if (impl.pRc4->Rc4() == nullptr || !impl.pMd || !impl.pMdCtx || !impl.pCipherCtx)
        return OfficeCryptStatus::kNoCipher;
    impl.nKeyBytes = enc.nKeyBits / 8;
    impl.key = CSecretBytes(20);
    // H0 is the SHA-1 of the salt followed by the password bytes; every page key is derived from
    // it.
    if (!Digest(impl.pMdCtx.get(), impl.pMd.get(),
                {{enc.salt.data(), enc.salt.size()}, {password.data(), password.size()}},
                impl.key.data()))
        return OfficeCryptStatus::kNoCipher;
    // The verifier and its hash, one key stream of block 0 (2.3.5.6).
    const unsigned char block0[4] = {0, 0, 0, 0};
    CSecretBytes key0;
    CSecretBytes verifier(16), hash(20), expected(20);
    std::memcpy(verifier.data(), enc.encryptedVerifier.data(), 16);
    std::memcpy(hash.data(), enc.encryptedVerifierHash.data(), 20);
    // The verifier and its hash are decrypted as 36 consecutive bytes of the block 0 stream, not
    // with a fresh stream for the hash.
    if (!impl.Rc4Key(block0, key0) ||
        !StartRc4(impl.pCipherCtx.get(), impl.pRc4->Rc4(), key0.data(), key0.size()) ||
        !Rc4Update(impl.pCipherCtx.get(), verifier.data(), 16) ||
        !Rc4Update(impl.pCipherCtx.get(), hash.data(), 20) ||
        !Digest(impl.pMdCtx.get(), impl.pMd.get(), {{verifier.data(), 16}}, expected.data()))
        return OfficeCryptStatus::kNoCipher;
    // CRYPTO_memcmp takes the same time whatever bytes differ; a mismatch means the password is
    // wrong.
    return CRYPTO_memcmp(hash.data(), expected.data(), 20) == 0 ? OfficeCryptStatus::kOk
                                                                : OfficeCryptStatus::kBadPassword;
}

// Agile: decrypts one value of the password key encryptor with the key of
// its block key (2.3.4.11, 2.3.4.13).
bool DecryptWithPasswordKey(const COfficeEncryption& enc, const CSecretBytes& iterated,
                            const unsigned char block[8], const std::vector<unsigned char>& value,
                            EVP_MD_CTX* pMdCtx, const EVP_MD* pMd, EVP_CIPHER_CTX* pCipherCtx,
                            const EVP_CIPHER* pCipher, CSecretBytes& out) {
    // hash has the password encryptor's hash size, so Digest with pMd writes exactly that many
    // bytes, as ParseAgileParams checked.
    const COfficeEncryption::Agile& pk = enc.passwordKey;
    CSecretBytes hash(pk.nHashSize), key(pk.nKeyBits / 8);
    std::vector<unsigned char> iv(pk.nBlockSize);
    if (!Digest(pMdCtx, pMd, {{iterated.data(), iterated.size()}, {block, 8}}, hash.data()))
        return false;
    // Both key and IV are cut or padded with 0x36 to the sizes the password encryptor declares.
    FixLength(hash.data(), hash.size(), key.data(), key.size(), kPad);
    FixLength(pk.salt.data(), pk.salt.size(), iv.data(), iv.size(), kPad);
    // The ciphertext is copied into secret storage so the plaintext is produced and kept there.
    out = CSecretBytes(value.size());
    std::memcpy(out.data(), value.data(), value.size());
    return DecryptCbc(pCipherCtx, pCipher, key.data(), iv.data(), out.data(), out.size());
}

OfficeCryptStatus CreateAgile(const COfficeEncryption& enc, const CSecretBytes& password,
                              COfficePageCipher::Impl& impl) {
    const COfficeEncryption::Agile& pk = enc.passwordKey;
    // The password steps use the password encryptor's hash and cipher, while the pages later use
    // the key data's, which may differ.
    MdPtr pPasswordMd(EVP_MD_fetch(nullptr, pk.strHash.c_str(), nullptr));
    CipherPtr pPasswordCipher(EVP_CIPHER_fetch(nullptr, AesCbcName(pk.nKeyBits).c_str(), nullptr));
    impl.pMd.reset(EVP_MD_fetch(nullptr, enc.keyData.strHash.c_str(), nullptr));
    impl.pCipher.reset(
        EVP_CIPHER_fetch(nullptr, AesCbcName(enc.keyData.nKeyBits).c_str(), nullptr));
    if (!pPasswordMd || !pPasswordCipher || !impl.pMd || !impl.pCipher || !impl.pMdCtx ||
        !impl.pCipherCtx)
        return OfficeCryptStatus::kNoCipher;
    EVP_MD_CTX* pCtx = impl.pMdCtx.get();

    // H0 = H(salt + password), then spinCount times H(iterator + H).
    CSecretBytes iterated(pk.nHashSize);
    if (!Digest(pCtx, pPasswordMd.get(),
                {{pk.salt.data(), pk.salt.size()}, {password.data(), password.size()}},
                iterated.data()))
        return OfficeCryptStatus::kNoCipher;
    // A spinCount of 0 leaves H0 itself; the upper bound of ten million was enforced when parsing.
    for (std::uint32_t i = 0; i < enc.nSpinCount; ++i) {
        // The round number is fed little-endian ahead of the previous hash.
        const unsigned char iterator[4] = {
            static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
            static_cast<unsigned char>(i >> 16), static_cast<unsigned char>(i >> 24)};
        if (!Digest(pCtx, pPasswordMd.get(), {{iterator, 4}, {iterated.data(), iterated.size()}},
                    iterated.data()))
            return OfficeCryptStatus::kNoCipher;
    }

    CSecretBytes input, value, key;
    if (!DecryptWithPasswordKey(enc, iterated, kBlockVerifierInput, enc.encryptedVerifierHashInput,
                                pCtx, pPasswordMd.get(), impl.pCipherCtx.get(),
                                pPasswordCipher.get(), input) ||
        !DecryptWithPasswordKey(enc, iterated, kBlockVerifierValue, enc.encryptedVerifierHashValue,
                                pCtx, pPasswordMd.get(), impl.pCipherCtx.get(),
                                pPasswordCipher.get(), value))
        return OfficeCryptStatus::kNoCipher;
    CSecretBytes expected(pk.nHashSize);
    // Only the first salt-size bytes of the decrypted input are hashed; the rest is block padding,
    // and ParseAgileDescriptor ensured the input is that long.
    if (!Digest(pCtx, pPasswordMd.get(), {{input.data(), pk.salt.size()}}, expected.data()))
        return OfficeCryptStatus::kNoCipher;
    // Compares only the hash size's bytes of the decrypted value; the padding after them is
    // ignored.
    if (CRYPTO_memcmp(value.data(), expected.data(), pk.nHashSize) != 0)
        return OfficeCryptStatus::kBadPassword;
    // The pages' key is decrypted only after the password has been verified.
    if (!DecryptWithPasswordKey(enc, iterated, kBlockKeyValue, enc.encryptedKeyValue, pCtx,
                                pPasswordMd.get(), impl.pCipherCtx.get(), pPasswordCipher.get(),
                                key))
        return OfficeCryptStatus::kNoCipher;
    // The decrypted key is cut to the key data's key size, dropping its block padding.
    impl.key = CSecretBytes(enc.keyData.nKeyBits / 8);
    std::memcpy(impl.key.data(), key.data(), impl.key.size());
    impl.salt = enc.keyData.salt;
    impl.nBlockSize = enc.keyData.nBlockSize;
    return OfficeCryptStatus::kOk;
}

} // namespace

OfficeCryptStatus COfficePageCipher::Create(const COfficeEncryption& enc,
                                            const std::u16string& strPassword,
                                            std::unique_ptr<COfficePageCipher>& pCipher) {
    // Cleared first so pCipher is null on every status but kOk.
    pCipher.reset();
    std::unique_ptr<Impl> pImpl(new Impl);
    pImpl->kind = enc.kind;
    std::memcpy(pImpl->encodingKey, enc.encodingKey, 4);
    CSecretBytes password;
    PasswordBytes(strPassword, password);
    // Any kind other than kAgile takes the RC4 path, so Create relies on ParseOfficeEncryption
    // having returned kOk for enc.
    const OfficeCryptStatus status = enc.kind == COfficeEncryption::kAgile
                                         ? CreateAgile(enc, password, *pImpl)
                                         : CreateRc4(enc, password, *pImpl);
    if (status == OfficeCryptStatus::kOk)
        pCipher.reset(new COfficePageCipher(std::move(pImpl)));
    return status;
}

bool COfficePageCipher::DecryptPage(std::uint32_t nPage, unsigned char* pPage,
                                    std::size_t nLength) {
    // m_p exists only for ciphers built by Create, so the Impl is complete here.
    Impl& d = *m_p;
    unsigned char block[4];
    d.BlockKey(nPage, block);
    if (d.kind == COfficeEncryption::kRc4CryptoApi) {
        CSecretBytes key;
        // Each page starts a new RC4 stream with its own key, so pages can be decrypted in any
        // order.
        return d.Rc4Key(block, key) &&
               StartRc4(d.pCipherCtx.get(), d.pRc4->Rc4(), key.data(), key.size()) &&
               Rc4Update(d.pCipherCtx.get(), pPage, nLength);
    }
    // Agile: the IV is the key data's hash of its salt and the block key
    // (2.3.4.12).
    if (nLength % d.nBlockSize != 0)
        return false;
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned char iv[16];
    if (!Digest(d.pMdCtx.get(), d.pMd.get(), {{d.salt.data(), d.salt.size()}, {block, 4}}, hash))
        return false;
    // Every supported hash is at least 20 bytes, so the IV is the hash's first 16 bytes and the
    // padding never applies.
    FixLength(hash, static_cast<std::size_t>(EVP_MD_get_size(d.pMd.get())), iv, sizeof(iv), kPad);
    return DecryptCbc(d.pCipherCtx.get(), d.pCipher.get(), d.key.data(), iv, pPage, nLength);
}
