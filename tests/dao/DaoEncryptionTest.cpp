// Encrypted Access 2007 to 2019 files through the DAO classes: made by the
// Jet writer, encrypted by the test tool (tests/support/jet/JetEncrypt.h)
// with the parameters of each Access version, opened with the right, a
// wrong and no password, and with damaged encryption headers; and the
// descriptor reader on its own.
#include "DaoTestFiles.h"
#include "jet/JetEncrypt.h"
#include "platform/dao/OfficeCrypt.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using tfjet::Value;

namespace {

using Bytes = std::vector<unsigned char>;

const char kPassword[] = u8"Secret 秘密ﾊﾟｽ";
const char kBadPassword[] = u8"パスワードが正しくありません。";

tfjet::Database People(int nVersion) {
    tfjet::Table t;
    t.name = "People";
    t.columns = {{"Id", tfjet::kLong}, {"Name", tfjet::kText, 40}, {"Note", tfjet::kMemo}};
    for (int i = 0; i < 300; ++i)
        t.rows.push_back({Value::Int(i), Value::Text(u8"名前 " + std::to_string(i)),
                          Value::Text(std::string(static_cast<size_t>(i) * 20, 'x'))});
    // The all-null row makes Dump take its "NULL" branch for every column.
    t.rows.push_back({Value::Null(), Value::Null(), Value::Null()});
    tfjet::Database db;
    db.version = nVersion;
    db.tables.push_back(t);
    return db;
}

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before the caller opens it; trunc lets a later call reuse the same name.
void WriteBytes(const std::string& strPath, const Bytes& bytes) {
    std::ofstream(strPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The exact message expected for a damaged file; it embeds the path, so it must be built from the
// same path the file was written to.
std::string Damaged(const std::string& strPath) {
    return u8"データベース '" + strPath + u8"' は壊れています。";
}

// The exact message expected for encryption the reader does not handle, again carrying the path.
std::string Unsupported(const std::string& strPath) {
    return u8"ファイル '" + strPath + u8"' は、対応していない方式で暗号化されています。";
}

// Each value of a table as text, rows joined by '|'.
std::string Dump(CDaoDatabase& db, const char* pszTable) {
    // Each value is followed by ',' and each row by '|', so row 1 gives "1,名前 1,<20 x>,|" and the
    // null row gives "NULL,NULL,NULL,|".
    std::string out;
    for (const auto& row : ReadAllRows(db, pszTable)) {
        for (const COleVariant& v : row)
            out += (v.vt == VT_NULL ? std::string("NULL") : Cp932ToUtf8(v.GetBstrText())) + ",";
        out += "|";
    }
    return out;
}

// One encryption case: pszName labels failures through SCOPED_TRACE, nVersion goes to People, and
// enc goes to EncryptAccdb.
struct Kind {
    const char* pszName;
    int nVersion;
    tfjet::Encryption enc;
};

std::vector<Kind> Kinds() {
    // Two entries share version 6 with different encryption, and Access2013Agile is used for both
    // versions 4 and 6.
    return {{"Access 2007 RC4 CryptoAPI, 40 bits", 2, tfjet::Access2007Rc4(kPassword)},
            {"Access 2019 legacy RC4 CryptoAPI, 128 bits", 6, tfjet::EnhancedRc4(kPassword)},
            {"Access 2010 agile, AES-128 and SHA-1", 3, tfjet::Access2010Agile(kPassword)},
            {"Access 2013 agile, AES-256 and SHA-512", 4, tfjet::Access2013Agile(kPassword)},
            {"Access 2019 agile, AES-256 and SHA-512", 6, tfjet::Access2013Agile(kPassword)}};
}

class DaoEncryption : public ::testing::Test {
protected:
    // Writes the bytes under m_dir and returns the path; loops reuse the same names, each call
    // replacing the file.
    std::string Write(const char* pszName, const Bytes& bytes) {
        const std::string strPath = m_dir.File(pszName);
        WriteBytes(strPath, bytes);
        return strPath;
    }
    TestTempDir m_dir;
};

// Every kind opens with its password and reads as the same file does
// unencrypted; a wrong password and none are refused before anything else.
TEST_F(DaoEncryption, EveryKindReadsWithItsPasswordOnly) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.pszName);
        // The unencrypted file is opened first so its dump and table count become the reference
        // for the encrypted copy.
        const Bytes plain = tfjet::BuildJet4(People(kind.nVersion));
        const std::string strPlain = Write("plain.accdb", plain);
        CDaoDatabase plainDb;
        // DaoOpenError returns an empty string on success and the message otherwise.
        ASSERT_EQ(DaoOpenError(plainDb, strPlain, ""), "");
        const std::string strExpected = Dump(plainDb, "People");
        const int nTables = plainDb.GetTableDefCount();
        plainDb.Close();

        const Bytes encrypted = tfjet::EncryptAccdb(plain, kind.enc);
        // Encryption keeps the file's size unchanged.
        ASSERT_EQ(encrypted.size(), plain.size());
        // Nothing of the rows shows in the file.
        const std::string strBytes(encrypted.begin(), encrypted.end());
        // Every Note from row 1 on holds at least 20 x's, so finding 16 in a row would mean row
        // data is stored in the clear.
        EXPECT_EQ(strBytes.find("xxxxxxxxxxxxxxxx"), std::string::npos);
        const std::string strPath = Write("secret.accdb", encrypted);

        // The wrong passwords are empty, unrelated, one character short, and differing only in the
        // case of the first letter.
        for (const char* pszWrong : {"", "wrong", u8"Secret 秘密ﾊﾟ", u8"secret 秘密ﾊﾟｽ"}) {
            CDaoDatabase db;
            EXPECT_EQ(DaoOpenError(db, strPath, pszWrong), kBadPassword) << pszWrong;
            // A refused open must leave the object closed.
            EXPECT_FALSE(db.IsOpen());
        }
        CDaoDatabase db;
        ASSERT_EQ(DaoOpenError(db, strPath, kPassword), "");
        EXPECT_EQ(db.GetTableDefCount(), nTables);
        EXPECT_EQ(Dump(db, "People"), strExpected);
        db.Close();
        // And again: nothing of the first open is left over.
        ASSERT_EQ(DaoOpenError(db, strPath, kPassword), "");
        EXPECT_EQ(Dump(db, "People"), strExpected);
    }
}

// The password is checked with the header's verifier before any page is
// read: a file whose pages are damaged gives the wrong password's message
// for a wrong password, and is damaged only for the right one.
TEST_F(DaoEncryption, PasswordCheckedBeforeAnyPage) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.pszName);
        Bytes bytes = tfjet::EncryptAccdb(tfjet::BuildJet4(People(kind.nVersion)), kind.enc);
        // Only bytes from offset 4096 on are flipped (XOR 0xA5); the first 4096 bytes stay as
        // written.
        for (size_t i = 4096; i < bytes.size(); ++i)
            bytes[i] ^= 0xA5;
        const std::string strPath = Write("pages.accdb", bytes);
        CDaoDatabase db;
        // The same object is used for both opens: the wrong password is refused first, then the
        // right one reaches the damaged pages.
        EXPECT_EQ(DaoOpenError(db, strPath, "wrong"), kBadPassword);
        EXPECT_EQ(DaoOpenError(db, strPath, kPassword), Damaged(strPath));
    }
}

// Writes a 16-bit or 32-bit little-endian number into the bytes.
void Put(Bytes& b, size_t nAt, std::uint32_t n, int nSize) {
    // Writes the low byte first; n=0x660E with nSize 4 gives 0E 66 00 00. nAt+nSize must not
    // exceed b.size().
    for (int i = 0; i < nSize; ++i)
        b[nAt + static_cast<size_t>(i)] = static_cast<unsigned char>(n >> (8 * i));
}

// Damaged and unsupported encryption headers: each gives its message, and
// none opens or crashes.
TEST_F(DaoEncryption, DamagedAndUnsupportedHeaders) {
    // One plain file is encrypted both ways, so the RC4 and agile cases differ only in their
    // encryption.
    const Bytes plain = tfjet::BuildJet4(People(5));
    const Bytes rc4 = tfjet::EncryptAccdb(plain, tfjet::Access2007Rc4(kPassword));
    tfjet::Encryption fast = tfjet::Access2013Agile(kPassword);
    // A spin count of 10 keeps the key derivation short and puts spinCount="10" into the
    // descriptor, which the spin count edits search for.
    fast.spinCount = 10;
    const Bytes agile = tfjet::EncryptAccdb(plain, fast);
    const std::string strXml = tfjet::AgileDescriptor(agile);
    ASSERT_NE(strXml.find("<p:encryptedKey spinCount=\"10\""), std::string::npos);

    // The two bytes at kEncryptionInfoOffset are the length the "length" cases overwrite; the
    // cases then use kInfo+0 and +2 as version numbers, +4 as flags, +8 as the header size, and
    // the header from +12.
    const size_t kInfo = tfjet::kEncryptionInfoOffset + 2; // after the length
    const size_t kRc4Header = kInfo + 12;                  // EncryptionHeader
    // Reads only the low 16 bits of the header size; the verifier begins right after the header.
    const size_t kRc4HeaderSize = rc4[kInfo + 8] | rc4[kInfo + 9] << 8;
    const size_t kRc4Verifier = kRc4Header + kRc4HeaderSize;
    // The agile file with the first occurrence of each text replaced.
    auto xml = [&](std::initializer_list<std::pair<std::string, std::string>> edits) {
        std::string s = strXml;
        for (const auto& e : edits) {
            const size_t nAt = s.find(e.first);
            EXPECT_NE(nAt, std::string::npos) << e.first;
            if (nAt != std::string::npos)
                s.replace(nAt, e.first.size(), e.second);
        }
        Bytes b = agile;
        tfjet::SetAgileDescriptor(b, s);
        return b;
    };
    // b is taken by value, so rc4 and agile stay untouched and edits can be nested.
    auto edit = [](Bytes b, size_t nAt, std::uint32_t n, int nSize) {
        Put(b, nAt, n, nSize);
        return b;
    };
    const std::string strCut = strXml.substr(0, strXml.size() / 2);
    // Stores the first half of the descriptor in place of the whole.
    Bytes truncated = agile;
    tfjet::SetAgileDescriptor(truncated, strCut);

    enum Expect { kDamaged, kUnsupported };
    const struct {
        const char* pszCase;
        Bytes bytes;
        Expect expect;
    } cases[] = {
        {"length past the end of the page", edit(rc4, tfjet::kEncryptionInfoOffset, 0xFFFF, 2),
         kDamaged},
        {"length zero", edit(rc4, tfjet::kEncryptionInfoOffset, 0, 2), kDamaged},
        {"RC4 header size past the end", edit(rc4, kInfo + 8, 0x7FFFFFF0, 4), kDamaged},
        {"RC4 header size too small", edit(rc4, kInfo + 8, 8, 4), kDamaged},
        {"RC4 salt size", edit(rc4, kRc4Verifier, 15, 4), kDamaged},
        {"RC4 verifier hash size", edit(rc4, kRc4Verifier + 36, 32, 4), kDamaged},
        {"RC4 key size of 36 bits", edit(rc4, kRc4Header + 16, 36, 4), kDamaged},
        {"RC4 key size of 256 bits", edit(rc4, kRc4Header + 16, 256, 4), kDamaged},
        {"unknown provider: AES-128 in an RC4 header", edit(rc4, kRc4Header + 8, 0x660E, 4),
         kUnsupported},
        {"unknown hash", edit(rc4, kRc4Header + 12, 0x8003, 4), kUnsupported},
        {"standard encryption (AES)", edit(rc4, kInfo + 4, 0x24, 4), kUnsupported},
        {"external provider", edit(rc4, kInfo + 4, 0x14, 4), kUnsupported},
        {"extensible encryption 4.3", edit(rc4, kInfo + 2, 3, 2), kUnsupported},
        {"binary RC4 1.1", edit(edit(rc4, kInfo, 1, 2), kInfo + 2, 1, 2), kUnsupported},
        {"version 9.9", edit(edit(rc4, kInfo, 9, 2), kInfo + 2, 9, 2), kUnsupported},
        {"agile reserved value", edit(agile, kInfo + 4, 0x41, 4), kDamaged},
        {"truncated descriptor", truncated, kDamaged},
        {"descriptor cut by the length", edit(agile, tfjet::kEncryptionInfoOffset, 200, 2),
         kDamaged},
        {"document type", xml({{"<encryption ", "<!DOCTYPE x [<!ENTITY a \"b\">]><encryption "}}),
         kDamaged},
        {"unknown entity", xml({{"saltSize=\"16\"", "saltSize=\"&a;16\""}}), kDamaged},
        {"end tag of another name", xml({{"</keyEncryptors>", "</keyEncryptor>"}}), kDamaged},
        {"salt not base64", xml({{"saltValue=\"", "saltValue=\"*"}}), kDamaged},
        {"salt size not the salt's", xml({{"saltSize=\"16\"", "saltSize=\"17\""}}), kDamaged},
        {"spin count past the limit", xml({{"spinCount=\"10\"", "spinCount=\"99999999999\""}}),
         kDamaged},
        {"spin count negative", xml({{"spinCount=\"10\"", "spinCount=\"-1\""}}), kDamaged},
        {"hash size not the hash's", xml({{"hashSize=\"64\"", "hashSize=\"20\""}}), kDamaged},
        {"key bits not AES's", xml({{"keyBits=\"256\"", "keyBits=\"255\""}}), kDamaged},
        {"encrypted key not of whole blocks",
         xml({{"encryptedKeyValue=\"", "encryptedKeyValue=\"AAAA"}}), kDamaged},
        {"no key encryptors",
         xml({{"<keyEncryptors>", "<other>"}, {"</keyEncryptors>", "</other>"}}), kDamaged},
        {"unknown cipher", xml({{"cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"3DES\""}}),
         kUnsupported},
        {"unknown chaining", xml({{"ChainingModeCBC", "ChainingModeCFB"}}), kUnsupported},
        {"unknown hash algorithm", xml({{"hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"MD5\""}}),
         kUnsupported},
        {"a certificate key encryptor alone",
         xml({{"keyEncryptor/password\">", "keyEncryptor/certificate\">"}}), kUnsupported},
    };
    // Every case is tried with the right password and with none, and both must give the same
    // message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        const std::string strPath = Write("damaged.accdb", c.bytes);
        for (const char* pszPassword : {kPassword, ""}) {
            CDaoDatabase db;
            EXPECT_EQ(DaoOpenError(db, strPath, pszPassword),
                      c.expect == kDamaged ? Damaged(strPath) : Unsupported(strPath));
            EXPECT_FALSE(db.IsOpen());
        }
    }
    // The unchanged files open.
    for (const Bytes* p : {&rc4, &agile}) {
        CDaoDatabase db;
        EXPECT_EQ(DaoOpenError(db, Write("sound.accdb", *p), kPassword), "");
    }
}

// The descriptor reader takes what XML allows and Office does not write:
// other prefixes, single quotes, comments, character references, text,
// white space and padding after the document.
TEST(OfficeDescriptor, ReadsEquivalentSpellings) {
    tfjet::Encryption fast = tfjet::Access2010Agile("pw");
    fast.spinCount = 3;
    const Bytes file = tfjet::EncryptAccdb(tfjet::BuildJet4(People(3)), fast);
    std::string xml = tfjet::AgileDescriptor(file);
    COfficeEncryption reference;
    // Expected: SHA1 with 128 key bits, a 16-byte salt and a 16-byte encrypted key.
    ASSERT_EQ(ParseAgileDescriptor(xml.data(), xml.size(), reference), OfficeCryptStatus::kOk);
    EXPECT_EQ(reference.nSpinCount, 3u);
    EXPECT_EQ(reference.keyData.strHash, "SHA1");
    EXPECT_EQ(reference.keyData.nKeyBits, 128u);
    EXPECT_EQ(reference.passwordKey.salt.size(), 16u);
    EXPECT_EQ(reference.encryptedKeyValue.size(), 16u);

    auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement that contains the searched
        // text is not matched again. For example, "<keyEncryptors>" becomes "<!-- c
        // --><keyEncryptors>\n  text ", and the next search starts past it.
        for (size_t n = s.find(from); n != std::string::npos; n = s.find(from, n + to.size()))
            s.replace(n, from.size(), to);
        return s;
    };
    std::string other = replaceAll(xml, "<p:encryptedKey", "<pw:encryptedKey");
    other = replaceAll(other, "xmlns:p=", "xmlns:pw=");
    // &#51; is the character reference for '3', so the value stays 3.
    other = replaceAll(other, "spinCount=\"3\"", "spinCount='&#51;'");
    other = replaceAll(other, "<keyEncryptors>", "<!-- c --><keyEncryptors>\n  text ");
    other += "\r\n<!-- end -->";
    // Five NUL bytes are appended as padding after the document.
    other.append(5, '\0');
    COfficeEncryption parsed;
    ASSERT_EQ(ParseAgileDescriptor(other.data(), other.size(), parsed), OfficeCryptStatus::kOk)
        << other;
    EXPECT_EQ(parsed.nSpinCount, 3u);
    EXPECT_EQ(parsed.encryptedKeyValue, reference.encryptedKeyValue);
    EXPECT_EQ(parsed.passwordKey.salt, reference.passwordKey.salt);

    // The password encryptor in a namespace of another name is not the
    // password's.
    std::string wrongNs =
        replaceAll(xml, "keyEncryptor/password\" xmlns:c", "keyEncryptor/other\" xmlns:c");
    COfficeEncryption unused;
    EXPECT_EQ(ParseAgileDescriptor(wrongNs.data(), wrongNs.size(), unused),
              OfficeCryptStatus::kUnsupported);
    // Every cut of the document is refused, none read past its end.
    for (size_t n = 0; n + 1 < xml.size(); n += 7) {
        const std::vector<char> cut(xml.begin(), xml.begin() + static_cast<long>(n));
        EXPECT_NE(ParseAgileDescriptor(cut.data(), cut.size(), unused), OfficeCryptStatus::kOk)
            << n;
    }
}

} // namespace
