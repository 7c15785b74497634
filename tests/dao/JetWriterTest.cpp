// The test writer's header page: the mask and the password places match
// the public description of the format.
#include "jet/JetWriter.h"
#include "platform/dao/JetFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(JetWriterTest, HeaderMaskIsTheDescribedKeyStream) {
    // Key stream bytes over the password, from offset 0x42.
    const unsigned char kJet3Part[20] = {0x86, 0xFB, 0xEC, 0x37, 0x5D, 0x44, 0x9C,
                                         0xFA, 0xC6, 0x5E, 0x28, 0xE6, 0x13, 0xB6,
                                         0x8A, 0x60, 0x54, 0x94, 0x7B, 0x36};
    const unsigned char kJet4Part[20] = {0xF5, 0x72, 0xDF, 0xB1, 0x77, 0xF4, 0x13,
                                         0x43, 0xCF, 0xAF, 0xB1, 0x33, 0x34, 0x61,
                                         0x79, 0x5B, 0x92, 0xB5, 0x7C, 0x2A};
    const std::vector<unsigned char> stream = tfjet::HeaderMaskStream(128);
    EXPECT_EQ(std::memcmp(&stream[0x42 - 0x18], kJet3Part, 20), 0);
    EXPECT_EQ(std::memcmp(&stream[0x56 - 0x18], kJet4Part, 20), 0);

    // The reader's own RC4 gives the same stream.
    unsigned char data[128] = {};
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    CJetFile::Rc4(key, 4, data, 128);
    EXPECT_EQ(std::memcmp(data, stream.data(), 128), 0);
}

TEST(JetWriterTest, PasswordIsStoredMaskedWithTheCreationDate) {
    tfjet::Database db;
    db.password = "Pw1";
    db.creationDate = 40000.75;
    tfjet::Table t;
    t.name = "T";
    t.columns = {{"A", tfjet::kLong}};
    db.tables.push_back(t);
    std::vector<unsigned char> bytes = tfjet::BuildJet4(db);
    const std::vector<unsigned char> stream = tfjet::HeaderMaskStream(128);
    for (int i = 0; i < 128; ++i)
        bytes[0x18 + i] ^= stream[i];
    double dDate;
    std::memcpy(&dDate, &bytes[0x72], 8);
    EXPECT_EQ(dDate, 40000.75);
    // 40000 = 0x9C40: the mask bytes 40 9C 00 00, repeated.
    const unsigned char kMask[4] = {0x40, 0x9C, 0x00, 0x00};
    const char16_t kExpected[] = u"Pw1";
    for (int i = 0; i < 40; ++i) {
        const unsigned char plain =
            i < 6 ? static_cast<unsigned char>(kExpected[i / 2] >> (8 * (i % 2))) : 0;
        EXPECT_EQ(bytes[0x42 + i] ^ kMask[i % 4], plain) << "byte " << i;
    }
    EXPECT_EQ(CJetFile::StoredPassword(bytes.data(), 1), u"Pw1");
}

} // namespace
