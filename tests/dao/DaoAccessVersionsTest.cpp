// Files of the later Access versions through the DAO classes: the format
// versions of Access 2007 to 2019 (their encryption: DaoEncryptionTest),
// calculated fields, Large Number, Date/Time Extended, and linked tables.
#include "DaoTestFiles.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/ole/COleVariant.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using tfjet::Value;

namespace {

// Date/Time Extended as stored: days since 1 January of the year 1, then
// seconds and 100 nanoseconds of the day.
std::string ExtDate(long long nDays, long long nSeconds, long long nTicks) {
    char sz[64];
    std::snprintf(sz, sizeof(sz), "%019lld:%012lld%07lld:7", nDays, nSeconds, nTicks);
    return std::string(sz, 42);
}

tfjet::Database LaterTypes(int nVersion) {
    tfjet::Table t;
    t.name = "Later";
    tfjet::Column calcLong{"Total", tfjet::kLong};
    calcLong.calculated = true;
    tfjet::Column calcText{"Label", tfjet::kText, 40};
    calcText.calculated = true;
    tfjet::Column calcReal{"Half", tfjet::kDouble};
    calcReal.calculated = true;
    t.columns = {{"Big", tfjet::kBigInt}, {"When", tfjet::kExtDate}, calcLong, calcText, calcReal};
    // 15 March 2006, 12:00 is day 732384 from 1 January of the year 1.
    t.rows.push_back({Value::Int(9007199254740993LL), Value::Text(ExtDate(732384, 43200, 1234567)),
                      Value::Int(42), Value::Text(u8"合計 7"), Value::Real(0.5)});
    t.rows.push_back({Value::Int(-9223372036854775807LL - 1), Value::Text(ExtDate(693592, 0, 0)),
                      Value::Null(), Value::Text(""), Value::Null()});
    tfjet::Database db;
    db.version = nVersion;
    db.tables.push_back(t);
    return db;
}

class DaoLaterVersions : public ::testing::TestWithParam<int> {
protected:
    TestTempDir m_dir;
};

// Every format version that Access 2000 to 2019 write opens and reads, with
// whatever the unencrypted header holds where an encrypted one keeps its
// encryption information.
TEST_P(DaoLaterVersions, OpensAndReadsEveryVersion) {
    const std::string strPath = m_dir.File("later.accdb");
    std::vector<unsigned char> bytes = tfjet::BuildJet4(LaterTypes(GetParam()));
    bytes[0x299] = 0x5A;
    bytes[0x29A] = 0x01;
    std::ofstream(strPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    CDaoDatabase db;
    ASSERT_EQ(DaoOpenError(db, strPath), "");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Later]");
    const struct {
        const char* pszName;
        short nType;
    } expected[] = {{"Big", 16}, {"When", 8}, {"Total", 4}, {"Label", 10}, {"Half", 7}};
    ASSERT_EQ(rs.GetFieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        EXPECT_STREQ(info.m_strName, expected[i].pszName);
        EXPECT_EQ(info.m_nType, expected[i].nType) << expected[i].pszName;
    }
    rs.Close();

    const auto rows = ReadAllRows(db, "Later");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].vt, VT_BSTR);
    EXPECT_STREQ(rows[0][0].GetBstrText(), "9007199254740993");
    EXPECT_STREQ(rows[1][0].GetBstrText(), "-9223372036854775808");
    ASSERT_EQ(rows[0][1].vt, VT_DATE);
    EXPECT_NEAR(rows[0][1].date, 38791.5 + 0.1234567 / 86400.0, 1e-9);
    EXPECT_EQ(rows[1][1].date, -1.0); // 29 December 1899
    ASSERT_EQ(rows[0][2].vt, VT_I4);
    EXPECT_EQ(rows[0][2].lVal, 42);
    EXPECT_EQ(rows[1][2].vt, VT_NULL);
    ASSERT_EQ(rows[0][3].vt, VT_BSTR);
    EXPECT_EQ(Cp932ToUtf8(rows[0][3].GetBstrText()), u8"合計 7");
    EXPECT_EQ(rows[1][3].vt, VT_BSTR);
    EXPECT_TRUE(rows[1][3].GetBstr().empty());
    ASSERT_EQ(rows[0][4].vt, VT_R8);
    EXPECT_EQ(rows[0][4].dblVal, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Versions, DaoLaterVersions, ::testing::Values(1, 2, 3, 4, 5, 6));

// Access 2007 and later mark their encryption with a key in the header: a
// file with the key but no encryption description after it is damaged; a
// version no Access writes is no database these classes can read.
TEST(DaoLaterVersionsRefused, KeyWithoutEncryptionAndUnknownVersions) {
    TestTempDir dir;
    struct {
        const char* pszCase;
        int nVersion;
        bool bKey;
        const char* pszBefore; // the message, the path in between; null: it opens
        const char* pszAfter;
    } const cases[] = {
        {"Access 2010 key alone", 3, true, u8"データベース '", u8"' は壊れています。"},
        {"Access 2019 key alone", 6, true, u8"データベース '", u8"' は壊れています。"},
        {"version 7", 7, false, u8"データベースの形式 '", u8"' を認識できません。"},
        {"Access 2016 plain", 5, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = tfjet::BuildJet4(LaterTypes(c.nVersion));
        if (c.bKey)
            bytes[0x3E] ^= 0x11; // inside the masked header: the key is no longer 0
        const std::string strPath = dir.File("case.accdb");
        std::ofstream(strPath, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        CDaoDatabase db;
        const std::string strError = DaoOpenError(db, strPath);
        if (c.pszBefore == nullptr)
            EXPECT_EQ(strError, "") << c.pszCase;
        else
            EXPECT_EQ(strError, c.pszBefore + strPath + c.pszAfter) << c.pszCase;
    }
}

// Linked tables are table definitions with the attribute of their kind;
// their rows are elsewhere, so no record set opens on them.
TEST(DaoLinkedTables, ListedWithTheirAttributes) {
    TestTempDir dir;
    tfjet::Database file;
    tfjet::Table local;
    local.name = "Local";
    local.columns = {{"N", tfjet::kLong}};
    local.rows = {{Value::Int(1)}};
    tfjet::Table jet;
    jet.name = "FromJet";
    jet.linkedType = 6;
    jet.connect = ";DATABASE=C:\\other.mdb";
    jet.foreignName = "Orders";
    tfjet::Table odbc = jet;
    odbc.name = "FromOdbc";
    odbc.linkedType = 4;
    odbc.connect = "ODBC;DSN=sales";
    file.tables = {jet, local, odbc};
    const std::string strPath = dir.File("linked.mdb");
    tfjet::WriteJet4(file, strPath);

    CDaoDatabase db;
    ASSERT_EQ(DaoOpenError(db, strPath), "");
    ASSERT_EQ(db.GetTableDefCount(), 4);
    const struct {
        const char* pszName;
        long lAttributes;
    } expected[] = {{"MSysObjects", dbSystemObject},
                    {"FromJet", dbAttachedTable},
                    {"Local", 0},
                    {"FromOdbc", dbAttachedODBC}};
    for (int i = 0; i < 4; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        EXPECT_STREQ(info.m_strName, expected[i].pszName);
        EXPECT_EQ(info.m_lAttributes, expected[i].lAttributes) << expected[i].pszName;
    }
    EXPECT_EQ(ReadAllRows(db, "Local").size(), 1u);
    for (const char* pszTable : {"FromJet", "FromOdbc"}) {
        CDaoRecordset rs(&db);
        try {
            rs.Open(dbOpenDynaset, CString("SELECT * FROM [") + pszTable + "]");
            ADD_FAILURE() << pszTable << " opened";
        } catch (CDaoException* e) {
            EXPECT_NE(Cp932ToUtf8(e->GetDescription()).find(pszTable), std::string::npos);
            e->Delete();
        }
    }
}

} // namespace
