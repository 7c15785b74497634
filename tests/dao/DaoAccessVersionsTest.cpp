// Files of the later Access versions through the DAO classes: the format
// versions of Access 2007 to 2019 (their encryption: DaoEncryptionTest),
// calculated fields, Large Number, Date/Time Extended, and linked tables.
#include "DaoTestFiles.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/ole/COleVariant.h"

#include <gtest/gtest.h>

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

tfjet::Column Calculated(const std::string& strName, tfjet::ColType type, int nSize = 0) {
    tfjet::Column c{strName, type, nSize};
    c.calculated = true;
    c.expression = "[Big]*2";
    return c;
}

// The types of Access 2007 to 2019 as Access writes them: Large Number,
// Date/Time Extended, and calculated columns of every kind of result, whose
// definitions declare numeric results as Double and keep the result type
// among the table's properties.
tfjet::Database LaterTypes(int nVersion) {
    tfjet::Table t;
    t.name = "Later";
    tfjet::Column calcDecimal = Calculated("Exact", tfjet::kNumeric);
    calcDecimal.scale = 3;
    t.columns = {{"Big", tfjet::kBigInt},
                 {"When", tfjet::kExtDate},
                 Calculated("Total", tfjet::kLong),
                 Calculated("Label", tfjet::kText, 40),
                 Calculated("Half", tfjet::kDouble),
                 Calculated("Done", tfjet::kBool),
                 calcDecimal,
                 Calculated("Story", tfjet::kMemo),
                 Calculated("Price", tfjet::kMoney)};
    // 15 March 2006, 12:00 is day 732384 from 1 January of the year 1.
    t.rows.push_back({Value::Int(9007199254740993LL), Value::Text(ExtDate(732384, 43200, 1234567)),
                      Value::Int(42), Value::Text(u8"合計 7"), Value::Real(0.5), Value::Int(1),
                      Value::Int(-12345), Value::Text(std::string(3000, 'm')), Value::Int(15000)});
    t.rows.push_back({Value::Int(-9223372036854775807LL - 1), Value::Text(ExtDate(693592, 0, 0)),
                      Value::Null(), Value::Text(""), Value::Null(), Value::Int(0), Value::Null(),
                      Value::Text("short"), Value::Null()});
    tfjet::Database db;
    db.version = nVersion;
    db.tables.push_back(t);
    return db;
}

struct VersionField {
    int nVersion;
    int nSubVersion;
};

class DaoLaterVersions : public ::testing::TestWithParam<VersionField> {
protected:
    TestTempDir m_dir;
};

// Every format version that Access 2000 to 2019 write opens and reads,
// whatever the sub-version byte after the format code holds (Access 2010
// files commonly carry 03 01), and whatever the unencrypted header holds
// where an encrypted one keeps its encryption information.
TEST_P(DaoLaterVersions, OpensAndReadsEveryVersion) {
    const std::string strPath = m_dir.File("later.accdb");
    tfjet::Database file = LaterTypes(GetParam().nVersion);
    file.subVersion = GetParam().nSubVersion;
    file.headerResidue = std::string("\x5A\x01\x04\x00\x04\x00", 6);
    const std::vector<unsigned char> bytes = tfjet::BuildJet4(file);
    ASSERT_EQ(bytes[0x14], GetParam().nVersion);
    ASSERT_EQ(bytes[0x15], GetParam().nSubVersion);
    tfjet::WriteBytes(bytes, strPath);

    CDaoDatabase db;
    ASSERT_EQ(DaoOpenError(db, strPath), "");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Later]");
    EXPECT_EQ(rs.GetRecordCount(), 2);
    const struct {
        const char* pszName;
        short nType;
        long lSize;
    } expected[] = {{"Big", 16, 8},    {"When", 8, 42},  {"Total", 4, 4},
                    {"Label", 10, 40}, {"Half", 7, 8},   {"Done", 1, 1},
                    {"Exact", 20, 16}, {"Story", 12, 0}, {"Price", 5, 8}};
    ASSERT_EQ(rs.GetFieldCount(), 9);
    for (int i = 0; i < 9; ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        EXPECT_STREQ(info.m_strName, expected[i].pszName);
        EXPECT_EQ(info.m_nType, expected[i].nType) << expected[i].pszName;
        EXPECT_EQ(info.m_lSize, expected[i].lSize) << expected[i].pszName;
    }
    rs.Close();

    const auto rows = ReadAllRows(db, "Later");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].vt, VT_BSTR);
    EXPECT_STREQ(rows[0][0].GetBstrText(), "9007199254740993");
    EXPECT_STREQ(rows[1][0].GetBstrText(), "-9223372036854775808");
    ASSERT_EQ(rows[0][1].vt, VT_DATE);
    EXPECT_NEAR(rows[0][1].date, 38791.5 + 0.1234567 / 86400.0, 1e-9);
    long long nDays = 0, nTicks = 0;
    ASSERT_TRUE(rows[0][1].GetExtendedDate(nDays, nTicks));
    EXPECT_EQ(nDays, 732384);
    EXPECT_EQ(nTicks, 432001234567LL);
    EXPECT_EQ(rows[1][1].date, -1.0); // 29 December 1899
    ASSERT_EQ(rows[0][2].vt, VT_I4);
    EXPECT_EQ(rows[0][2].lVal, 42);
    EXPECT_EQ(rows[1][2].vt, VT_NULL);
    ASSERT_EQ(rows[0][3].vt, VT_BSTR);
    EXPECT_EQ(std::string(rows[0][3].GetBstrText()), u8"合計 7");
    EXPECT_EQ(rows[1][3].vt, VT_BSTR);
    EXPECT_TRUE(rows[1][3].GetBstr().empty());
    ASSERT_EQ(rows[0][4].vt, VT_R8);
    EXPECT_EQ(rows[0][4].dblVal, 0.5);
    ASSERT_EQ(rows[0][5].vt, VT_BOOL);
    EXPECT_EQ(rows[0][5].boolVal, VARIANT_TRUE);
    EXPECT_EQ(rows[1][5].boolVal, VARIANT_FALSE);
    ASSERT_EQ(rows[0][6].vt, VT_DECIMAL);
    EXPECT_EQ(rows[0][6].GetDecimal().Lo64, 12345u);
    EXPECT_EQ(rows[0][6].GetDecimal().scale, 3);
    EXPECT_EQ(rows[0][6].GetDecimal().sign, DECIMAL_NEG);
    EXPECT_EQ(rows[1][6].vt, VT_NULL);
    ASSERT_EQ(rows[0][7].vt, VT_BSTR);
    EXPECT_EQ(rows[0][7].GetBstr(), std::u16string(3000, u'm'));
    EXPECT_EQ(rows[1][7].GetBstr(), u"short");
    ASSERT_EQ(rows[0][8].vt, VT_CY);
    EXPECT_EQ(rows[0][8].cyVal.int64, 15000);
}

INSTANTIATE_TEST_SUITE_P(Versions, DaoLaterVersions,
                         ::testing::Values(VersionField{1, 0}, VersionField{2, 0},
                                           VersionField{3, 0}, VersionField{3, 1},
                                           VersionField{4, 1}, VersionField{5, 0},
                                           VersionField{6, 0}));

// Access 2007 and later mark their encryption with a key in the header: a
// file with the key but no encryption description after it is damaged; a
// version no Access writes is no database these classes can read. Jet 4
// encrypts its pages with that key itself, which is read.
TEST(DaoLaterVersionsRefused, KeyWithoutEncryptionAndUnknownVersions) {
    TestTempDir dir;
    struct {
        const char* pszCase;
        int nVersion;
        std::uint32_t nPageKey;
        bool bKey;
        const char* pszBefore; // the message, the path in between; null: it opens
        const char* pszAfter;
    } const cases[] = {
        {"Access 2010 key alone", 3, 0, true, u8"データベース '", u8"' は壊れています。"},
        {"Access 2019 key alone", 6, 0, true, u8"データベース '", u8"' は壊れています。"},
        {"Jet 4 pages under its key", 1, 0x0BADF00Du, false, nullptr, nullptr},
        {"version 7", 7, 0, false, u8"データベースの形式 '", u8"' を認識できません。"},
        {"Access 2016 plain", 5, 0, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        tfjet::Database file = LaterTypes(c.nVersion);
        file.pageKey = c.nPageKey;
        std::vector<unsigned char> bytes = tfjet::BuildJet4(file);
        if (c.bKey)
            bytes[0x3E] ^= 0x11; // inside the masked header: the key is no longer 0
        const std::string strPath = dir.File("case.accdb");
        tfjet::WriteBytes(bytes, strPath);
        CDaoDatabase db;
        const std::string strError = DaoOpenError(db, strPath);
        if (c.pszBefore == nullptr) {
            EXPECT_EQ(strError, "") << c.pszCase;
            if (strError.empty()) {
                EXPECT_EQ(ReadAllRows(db, "Later").size(), 2u) << c.pszCase;
            }
        } else {
            EXPECT_EQ(strError, c.pszBefore + strPath + c.pszAfter) << c.pszCase;
        }
    }
}

// Tables Access keeps for itself carry the system attribute: by their
// catalogue flags (0x80000000 or 0x00000002), and the tables behind a
// complex column by the flags of their part. A table hidden from Access's
// list is marked hidden; a table declaring a complex column is the user's.
// A complex column is typed by the values behind it.
TEST(DaoComplexColumns, SupportingTablesAndTypes) {
    TestTempDir dir;
    tfjet::Database file;
    file.version = 3;
    tfjet::Table people;
    people.name = "People";
    people.flags = 0x00040000;
    tfjet::Column files{"Files", tfjet::kComplex};
    files.complexId = 7;
    tfjet::Column tags{"Tags", tfjet::kComplex};
    tags.complexId = 8;
    people.columns = {{"ID", tfjet::kLong}, files, tags};
    people.rows = {{Value::Int(1), Value::Int(1), Value::Int(1)}};
    tfjet::Table attachmentType;
    attachmentType.name = "MSysComplexType_Attachment";
    attachmentType.flags = 0x80030000u;
    attachmentType.columns = {{"FileURL", tfjet::kMemo},       {"FileName", tfjet::kText, 255},
                              {"FileType", tfjet::kText, 255}, {"FileData", tfjet::kOle},
                              {"FileTimeStamp", tfjet::kDate}, {"FileFlags", tfjet::kLong}};
    tfjet::Table textType;
    textType.name = "MSysComplexType_Text";
    textType.flags = 0x80030000u;
    textType.columns = {{"Value", tfjet::kText, 255}};
    tfjet::Table flat;
    flat.name = "f_0123456789ABCDEF0123456789ABCDEF_Files";
    flat.flags = 0x000A0000; // without the system flag: its part alone
    flat.columns = {{"FileName", tfjet::kText, 255}, {"_Files", tfjet::kLong}};
    flat.rows = {{Value::Text("a.txt"), Value::Int(1)}};
    tfjet::Table complexColumns;
    complexColumns.name = "MSysComplexColumns";
    complexColumns.system = true;
    complexColumns.columns = {{"ColumnName", tfjet::kText, 64},
                              {"ComplexID", tfjet::kLong},
                              {"ComplexTypeObjectID", tfjet::kLong},
                              {"ConceptualTableID", tfjet::kLong},
                              {"FlatTableID", tfjet::kLong}};
    complexColumns.rows = {
        {Value::Text("Files"), Value::Int(7), Value::TableId("MSysComplexType_Attachment"),
         Value::TableId("People"), Value::TableId(flat.name)},
        {Value::Text("Tags"), Value::Int(8), Value::TableId("MSysComplexType_Text"),
         Value::TableId("People"), Value::TableId(flat.name)}};
    tfjet::Table hidden;
    hidden.name = "Hidden";
    hidden.flags = 0x00000008;
    hidden.columns = {{"N", tfjet::kLong}};
    file.tables = {complexColumns, attachmentType, textType, people, flat, hidden};
    const std::string strPath = dir.File("complex.accdb");
    tfjet::WriteJet4(file, strPath);

    CDaoDatabase db;
    ASSERT_EQ(DaoOpenError(db, strPath), "");
    const struct {
        const char* pszName;
        long lAttributes;
    } expected[] = {{"MSysObjects", dbSystemObject},
                    {"MSysComplexColumns", dbSystemObject},
                    {"MSysComplexType_Attachment", dbSystemObject},
                    {"MSysComplexType_Text", dbSystemObject},
                    {"People", 0},
                    {"f_0123456789ABCDEF0123456789ABCDEF_Files", dbSystemObject},
                    {"Hidden", dbHiddenObject}};
    ASSERT_EQ(db.GetTableDefCount(), 7);
    for (int i = 0; i < 7; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        EXPECT_STREQ(info.m_strName, expected[i].pszName);
        EXPECT_EQ(info.m_lAttributes, expected[i].lAttributes) << expected[i].pszName;
    }
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [People]");
    const short types[] = {dbLong, dbAttachment, dbComplexText};
    for (int i = 0; i < 3; ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        EXPECT_EQ(info.m_nType, types[i]) << i;
    }
    EXPECT_EQ(rs.GetFieldValue(1).lVal, 1); // the key of the row's values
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
    // Forms, reports and macros are catalogue entries too (jackcess's
    // DatabaseImpl: TYPE_FORM -32768, TYPE_REPORT -32764, TYPE_MACRO
    // -32766); they are no tables, linked or other.
    tfjet::Table form = jet, report = jet, macro = jet;
    form.name = "Form1";
    form.linkedType = -32768;
    report.name = "Report1";
    report.linkedType = -32764;
    macro.name = "Macro1";
    macro.linkedType = -32766;
    file.tables = {jet, report, local, form, odbc, macro};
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
            EXPECT_NE(std::string(e->GetDescription()).find(pszTable), std::string::npos);
            e->Delete();
        }
    }
}

} // namespace
