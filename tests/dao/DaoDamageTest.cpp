// Files that are no sound Access database: each gives a CDaoException with
// a description, never a crash (the test build runs under the sanitizers).
#include "DaoTestFiles.h"
#include "TestFiles.h"
#include "jet/JetSamples.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

const size_t kPage = 4096;

// Little-endian 16-bit read of b[n] and b[n + 1]; the caller must keep n + 1 below b.size().
unsigned Get16(const Bytes& b, size_t n) {
    return b[n] | (b[n + 1] << 8);
}
// Little-endian 32-bit read; the top byte is widened before its shift, so a byte of 0x80 or more
// in b[n + 3] lands in bit 31 without passing through a signed int.
std::uint32_t Get32(const Bytes& b, size_t n) {
    return b[n] | (b[n + 1] << 8) | (b[n + 2] << 16) | (static_cast<std::uint32_t>(b[n + 3]) << 24);
}
// Inverse of Get32: writes v low byte first into b[n] to b[n + 3], so 0xFFFFF0 becomes F0 FF FF
// 00.
void Put32(Bytes& b, size_t n, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[n + i] = static_cast<unsigned char>(v >> (8 * i));
}

// What happened to a file: opened and read in full, or the first error.
struct Outcome {
    // Set by the first failure, whether in Open or while reading any table.
    bool bError = false;
    // Holds only the first description; errors from later tables are dropped.
    std::string strError; // UTF-8
    // True only when Open itself threw; then no table was read at all.
    bool bAtOpen = false;
};

// Opens the file and reads every value of every table.
Outcome ReadEverything(const std::string& strPath, const char* pszConnect = ";PWD=") {
    Outcome out;
    CDaoDatabase db;
    try {
        // The path goes to the DAO layer in CP932 and the description comes back converted to
        // UTF-8, so tests can compare it with u8 literals.
        db.Open(Utf8ToCp932(strPath), TRUE, FALSE, pszConnect);
    } catch (CDaoException* e) {
        out.bError = out.bAtOpen = true;
        out.strError = Cp932ToUtf8(e->GetDescription());
        // DAO exceptions arrive as heap pointers and Delete frees them, so every catch here ends
        // with it.
        e->Delete();
        return out;
    }
    // The catch sits inside the loop, so a failure in one table still lets the later tables be
    // read.
    const int nTables = db.GetTableDefCount();
    for (int i = 0; i < nTables; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        CDaoRecordset rs(&db);
        try {
            rs.Open(dbOpenDynaset, "SELECT * FROM [" + info.m_strName + "]");
            const int nFields = rs.GetFieldCount();
            // Every field of every row is fetched, because damage in a row or a long value may
            // surface only when that value is decoded.
            for (; !rs.IsEOF(); rs.MoveNext()) {
                for (int k = 0; k < nFields; ++k)
                    rs.GetFieldValue(k);
            }
        } catch (CDaoException* e) {
            if (!out.bError) {
                out.bError = true;
                out.strError = Cp932ToUtf8(e->GetDescription());
            }
            e->Delete();
        }
    }
    return out;
}

class DaoDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A sample table plus a 600-row bench table give the file data pages well past the front;
        // m_good stays in memory and each test writes its own changed copy to m_strPath.
        tfjet::Database db;
        db.tables.push_back(tfjet::SampleTable());
        db.tables.push_back(tfjet::BenchTable(600));
        m_good = tfjet::BuildJet4(db);
        m_strPath = m_dir.File("damaged.mdb");
    }

    // Page and row start of the row a (page << 8 | row) pointer names.
    size_t RowStart(std::uint32_t nPgRow) const {
        // For example, nPgRow 0x0305 is page 3, row 5: this reads the 16-bit entry at 3 * 4096 +
        // 14 + 10 = 12312, keeps its low 13 bits and adds them to 12288.
        const size_t nPage = nPgRow >> 8;
        return nPage * kPage + (Get16(m_good, nPage * kPage + 14 + 2 * (nPgRow & 0xFF)) & 0x1FFF);
    }
    // The first data page of the table defined on page nTdef.
    size_t FirstDataPage(size_t nTdef) const {
        // Follows the 32-bit pointer stored at byte 55 of the definition page to the row it names.
        const size_t nMap = RowStart(Get32(m_good, nTdef * kPage + 55));
        // The start page is read from the row's bytes 1 to 4; the bitmap begins at byte 5.
        size_t nPage = Get32(m_good, nMap + 1);
        // Counts bits from bit 0 of byte 5 up to the first set bit: with start page 10 and a first
        // bitmap byte of 0x04, bits 0 and 1 are clear, so the result is 12.
        for (size_t i = 0; (m_good[nMap + 5 + i / 8] & (1 << (i % 8))) == 0; ++i)
            ++nPage;
        return nPage;
    }

    TestTempDir m_dir;
    Bytes m_good;
    std::string m_strPath;
};

TEST_F(DaoDamageTest, SoundFileReadsWithoutError) {
    // The baseline: with it passing, an error in the other tests comes from their damage alone.
    WriteFile(m_strPath, m_good);
    const Outcome out = ReadEverything(m_strPath);
    EXPECT_FALSE(out.bError) << out.strError;
}

TEST_F(DaoDamageTest, FilesThatCannotBeOpenedOrAreNoDatabase) {
    const std::string strMissing = m_dir.File("missing.mdb");
    const std::string strText = m_dir.File("text.mdb");
    WriteFile(strText, "Name,Value\nThis is a text file, renamed.\n");
    const std::string strEmpty = m_dir.File("empty.mdb");
    WriteFile(strEmpty, Bytes());
    const std::string strFolder = m_dir.File("folder.mdb");
    mkdir(strFolder.c_str(), 0700);
    Bytes accdb = m_good;
    // The text 'Standard ACE DB' goes at byte 4 and byte 0x14 is set; with the two changes below,
    // the file is expected to give the encryption message rather than the format one.
    std::memcpy(&accdb[4], "Standard ACE DB", 15);
    accdb[0x14] = 0x03;
    accdb[0x299] = 0x40; // the length of the Office encryption information (of
    accdb[0x3E] ^= 0x11; // version 0.0), and, in the masked header, a key
    const std::string strAccdb = m_dir.File("secret.accdb");
    WriteFile(strAccdb, accdb);
    Bytes future = m_good;
    // Only byte 0x14 differs from the sound file; the expected result is the unrecognised-format
    // message.
    future[0x14] = 0x09;
    const std::string strFuture = m_dir.File("future.mdb");
    WriteFile(strFuture, future);

    // Each expected description is split around the path, so the full text is pszExpected + path +
    // pszTail.
    struct {
        const std::string* pPath;
        const char* pszExpected; // UTF-8, the path in between
        const char* pszTail;
    } const cases[] = {
        {&strMissing, u8"ファイル '", u8"' が見つかりません。"},
        {&strFolder, u8"ファイル '", u8"' を開けません。"},
        {&strText, u8"データベースの形式 '", u8"' を認識できません。"},
        {&strEmpty, u8"データベースの形式 '", u8"' を認識できません。"},
        {&strAccdb, u8"ファイル '", u8"' は、対応していない方式で暗号化されています。"},
        {&strFuture, u8"データベースの形式 '", u8"' を認識できません。"},
    };
    for (const auto& c : cases) {
        const Outcome out = ReadEverything(*c.pPath);
        // Every one of these files must fail in Open itself, not later while reading.
        EXPECT_TRUE(out.bAtOpen) << *c.pPath;
        EXPECT_EQ(out.strError, c.pszExpected + *c.pPath + c.pszTail);
    }
}

TEST_F(DaoDamageTest, FileCutShort) {
    // Less than a page, exactly one page, just past one, two pages, 100 bytes short, the last page
    // missing, and half the file in whole pages; for a 40960-byte file the last entry gives 40960
    // / 2 / 4096 * 4096 = 20480.
    const size_t nSizes[] = {100,
                             kPage,
                             kPage + 10,
                             2 * kPage,
                             m_good.size() - 100,
                             m_good.size() - kPage,
                             m_good.size() / 2 / kPage * kPage};
    for (size_t nSize : nSizes) {
        WriteFile(m_strPath, Bytes(m_good.begin(), m_good.begin() + nSize));
        const Outcome out = ReadEverything(m_strPath);
        EXPECT_TRUE(out.bError) << "cut to " << nSize;
        EXPECT_FALSE(out.strError.empty());
    }
}

TEST_F(DaoDamageTest, DamagedStructures) {
    // The cases take page 2 of m_good to hold the catalogue's definition and page 3 the first user
    // table's.
    const size_t nCatalogue = 2, nSample = 3;
    struct Case {
        const char* pszWhat;
        bool bAtOpen;
        // Changes the copy in place; the lambdas take their offsets from m_good, so one write
        // cannot shift where the next lands.
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"catalogue page is no definition", true, [](Bytes& b) { b[2 * kPage] = 0x01; }},
        {"catalogue map points past the end", true,
         [&](Bytes& b) {
             // Gives the catalogue's map the start page 0xFFFFF0, far beyond the file's page
             // count.
             Put32(b, RowStart(Get32(m_good, nCatalogue * kPage + 55)) + 1, 0xFFFFF0);
         }},
        {"catalogue map of unknown type", true,
         [&](Bytes& b) { b[RowStart(Get32(m_good, nCatalogue * kPage + 55))] = 0x07; }},
        {"catalogue column count too large", true,
         [](Bytes& b) {
             // Both bytes 0xFF make the 16-bit count at byte 45 read as 65535.
             b[2 * kPage + 45] = 0xFF;
             b[2 * kPage + 46] = 0xFF;
         }},
        {"table column count too large", false,
         [&](Bytes& b) {
             // Little-endian 0x00 0x40 is a count of 16384.
             b[nSample * kPage + 45] = 0x00;
             b[nSample * kPage + 46] = 0x40;
         }},
        {"table map row missing", false,
         [&](Bytes& b) { Put32(b, nSample * kPage + 55, (1u << 8) | 200); }},
        {"table definition chained to a page past the end", false,
         [&](Bytes& b) { Put32(b, nSample * kPage + 4, 0x7FFFFFF0); }},
        {"data page row offsets out of order", false,
         [&](Bytes& b) {
             const size_t p = FirstDataPage(nSample) * kPage;
             // The first row offset becomes 0x0FFF, which the 0x1FFF mask leaves as 4095, the last
             // byte of the page.
             b[p + 14] = 0xFF;
             b[p + 15] = 0x0F;
         }},
        {"row claims thousands of columns", false,
         [&](Bytes& b) {
             const size_t p = FirstDataPage(nSample) * kPage;
             // The same row arithmetic as RowStart, here applied to the damaged copy, for row 0 of
             // the page.
             const size_t nRow = p + (Get16(b, p + 14) & 0x1FFF);
             // The row's first two bytes become 0x7FFF, that is 32767.
             b[nRow] = 0xFF;
             b[nRow + 1] = 0x7F;
         }},
        {"long values lost", false,
         [](Bytes& b) {
             // Zeroes bytes 12 and 13 of each page tagged LVAL at byte 4.
             for (size_t p = 0; p < b.size(); p += kPage) {
                 if (std::memcmp(&b[p + 4], "LVAL", 4) == 0)
                     b[p + 12] = b[p + 13] = 0;
             }
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so the damage of one case never adds to another's.
        Bytes bytes = m_good;
        c.damage(bytes);
        WriteFile(m_strPath, bytes);
        const Outcome out = ReadEverything(m_strPath);
        EXPECT_TRUE(out.bError) << c.pszWhat;
        EXPECT_EQ(out.bAtOpen, c.bAtOpen) << c.pszWhat << ": " << out.strError;
        if (c.bAtOpen)
            EXPECT_EQ(out.strError, u8"データベース '" + m_strPath + u8"' は壊れています。")
                << c.pszWhat;
        else
            EXPECT_EQ(out.strError.rfind(u8"テーブル '", 0), 0u)
                << c.pszWhat << ": " << out.strError;
    }
}

TEST_F(DaoDamageTest, RandomBytesNeverCrash) {
    // The fixed seed makes all 200 rounds the same on every run, so a failure can be reproduced.
    std::mt19937 rng(20240607);
    int nErrors = 0;
    const int nRounds = 200;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        Bytes bytes = m_good;
        // Between 1 and 8 bytes are overwritten in each round.
        const int nHits = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < nHits; ++i) {
            // Mostly the structural pages at the front, sometimes anywhere.
            const size_t nLimit = (rng() % 2 == 0) ? 8 * kPage : bytes.size();
            bytes[rng() % nLimit] = static_cast<unsigned char>(rng());
        }
        WriteFile(m_strPath, bytes);
        const Outcome out = ReadEverything(m_strPath);
        if (out.bError) {
            ++nErrors;
            EXPECT_FALSE(out.strError.empty());
        }
    }
    // At least one round must be caught, showing that damage is detected rather than only
    // survived.
    EXPECT_GT(nErrors, 0);
}

} // namespace
