// The DAO classes on generated Jet 4 files: catalogue, fields, every value
// type, passwords, exclusive use, and agreement with mdbtools' programs.
#include "DaoTestFiles.h"
#include "jet/JetSamples.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/ole/COleVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using tfjet::Value;

namespace {

std::string Utf8(const COleVariant& var) {
    // Copies the variant's text into a std::string so it can be compared with std::string values
    // such as LongMemo().
    return std::string(var.GetBstrText());
}

std::string LongMemo() {
    // The same text as the third row of SampleTable's Remark.
    std::string s;
    // Appends lines until the size reaches 9000 bytes, so the result is the first whole-line total
    // at or past 9000.
    for (int i = 0; s.size() < 9000; ++i)
        s += "line " + std::to_string(i) + u8", 日本\r\n";
    return s;
}

// Gives a text column 20 wide and a Long column; with nRows 2 the rows are ("r0", 0) and ("r1",
// 1).
tfjet::Table SimpleTable(const std::string& strName, bool bSystem, int nRows) {
    tfjet::Table t;
    t.name = strName;
    t.system = bSystem;
    t.columns = {{"Name", tfjet::kText, 20}, {"N", tfjet::kLong}};
    for (int i = 0; i < nRows; ++i)
        t.rows.push_back({Value::Text("r" + std::to_string(i)), Value::Int(i)});
    return t;
}

tfjet::Table CompressedTable() {
    // Three rows: plain ASCII beside a 3000-byte memo, mixed Japanese and ASCII, and an empty text
    // beside a NULL memo.
    tfjet::Table t;
    t.name = "Alpha";
    t.columns = {{"Short", tfjet::kText, 50, 18, 0, true}, {"Long", tfjet::kMemo, 0, 18, 0, true}};
    t.rows.push_back({Value::Text("plain ascii"), Value::Text(std::string(3000, 'c'))});
    t.rows.push_back({Value::Text(u8"日本語 mixed ABC 語"), Value::Text(u8"メモ ABC")});
    t.rows.push_back({Value::Text(""), Value::Null()});
    return t;
}

class DaoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        tfjet::Database db;
        // The catalogue test expects these six tables in exactly this order, after MSysObjects.
        db.tables.push_back(SimpleTable("Zeta", false, 1));
        db.tables.push_back(SimpleTable("MSysACEs", true, 0));
        db.tables.push_back(tfjet::SampleTable());
        db.tables.push_back(CompressedTable());
        db.tables.push_back(SimpleTable("Empty", false, 0));
        db.tables.push_back(SimpleTable("OldMSysCopy", false, 2));
        m_strPath = m_dir.File("sample.mdb");
        tfjet::WriteJet4(db, m_strPath);
    }

    // Opens the file, failing the test on a DAO error.
    void OpenDb(CDaoDatabase& db, BOOL bExclusive = TRUE, const char* pszConnect = ";PWD=") {
        // ADD_FAILURE does not stop the test, so callers that depend on the open check IsOpen
        // themselves.
        try {
            db.Open(CString(m_strPath.c_str()), bExclusive, FALSE, pszConnect);
        } catch (CDaoException* e) {
            ADD_FAILURE() << std::string(e->GetDescription());
            e->Delete();
        }
    }

    // All values of a table, row by row.
    std::vector<std::vector<COleVariant>> ReadAll(CDaoDatabase& db, const char* pszTable) {
        // Errors from Open or from reading are not caught here and pass to the test.
        std::vector<std::vector<COleVariant>> rows;
        CDaoRecordset rs(&db);
        CString strSql;
        strSql.Format("SELECT * FROM [%s]", pszTable);
        rs.Open(dbOpenDynaset, strSql);
        const int nFields = rs.GetFieldCount();
        // The current row is read before MoveNext, so an empty table yields no rows at all.
        while (!rs.IsEOF()) {
            rows.emplace_back();
            for (int i = 0; i < nFields; ++i)
                rows.back().push_back(rs.GetFieldValue(i));
            rs.MoveNext();
        }
        rs.Close();
        return rows;
    }

    TestTempDir m_dir;
    std::string m_strPath;
};

TEST_F(DaoDatabaseTest, ListsTableDefinitionsInCatalogueOrderWithSystemTables) {
    CDaoDatabase db;
    OpenDb(db);
    ASSERT_TRUE(db.IsOpen());
    // MSysObjects is listed first, ahead of the six tables written in SetUp.
    const char* const apszNames[] = {"MSysObjects", "Zeta",  "MSysACEs",   "Sample",
                                     "Alpha",       "Empty", "OldMSysCopy"};
    const bool abSystem[] = {true, false, true, false, false, false, false};
    ASSERT_EQ(db.GetTableDefCount(), 7);
    for (int i = 0; i < 7; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
        EXPECT_STREQ(info.m_strName, apszNames[i]);
        // MSysACEs was written as a system table and OldMSysCopy was not, so the flag follows the
        // table's own setting and not its name.
        EXPECT_EQ(info.m_lAttributes == dbSystemObject, abSystem[i]) << apszNames[i];
    }
    CDaoTableDefInfo info;
    try {
        // Index 7 is one past the last table, so it must throw.
        db.GetTableDefInfo(7, info);
        ADD_FAILURE() << "index past the end accepted";
    } catch (CDaoException* e) {
        EXPECT_FALSE(e->GetDescription().IsEmpty());
        e->Delete();
    }
    db.Close();
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(DaoDatabaseTest, GivesFieldInformationWithDaoTypeCodes) {
    CDaoDatabase db;
    OpenDb(db);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Sample]");
    struct {
        const char* pszName;
        short nType;
        long lSize;
    } const expected[] = {
        {"Flag", 1, 1},  {"Small", 2, 1},   {"Count", 3, 2},    {"ID", 4, 4},
        {"Price", 5, 8}, {"Ratio", 6, 4},   {"Amount", 7, 8},   {"Day", 8, 8},
        {"Raw", 9, 16},  {"Name", 10, 100}, {"Picture", 11, 0}, {"Remark", 12, 0},
        {"Key", 15, 16}, {"Exact", 20, 16},
    };
    // The fields follow SampleTable's column order.
    ASSERT_EQ(rs.GetFieldCount(), 14);
    for (int i = 0; i < 14; ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
        EXPECT_STREQ(info.m_strName, expected[i].pszName);
        EXPECT_EQ(info.m_nType, expected[i].nType) << expected[i].pszName;
        EXPECT_EQ(info.m_lSize, expected[i].lSize) << expected[i].pszName;
    }
}

TEST_F(DaoDatabaseTest, ReadsEveryTypeAsDaoGivesIt) {
    CDaoDatabase db;
    OpenDb(db);
    const auto rows = ReadAll(db, "Sample");
    ASSERT_EQ(rows.size(), 4u);
    const std::string guid("\x01\x23\x45\x67\x89\xAB\xCD\xEF\x10\x32\x54\x76\x98\xBA\xDC\xFE", 16);
    // Turns a byte array variant into a std::string so bytes can be compared, zeros included.
    auto bytes = [](const COleVariant& v) {
        return std::string(v.GetBytes().begin(), v.GetBytes().end());
    };

    // Ordinary values.
    const auto& r0 = rows[0];
    EXPECT_EQ(r0[0].vt, VT_BOOL);
    // A TRUE Boolean comes as -1, VARIANT_TRUE, not as 1.
    EXPECT_EQ(r0[0].boolVal, -1);
    EXPECT_EQ(r0[1].vt, VT_UI1);
    EXPECT_EQ(r0[1].bVal, 200);
    EXPECT_EQ(r0[2].vt, VT_I2);
    EXPECT_EQ(r0[2].iVal, -5);
    EXPECT_EQ(r0[3].vt, VT_I4);
    EXPECT_EQ(r0[3].lVal, 7);
    EXPECT_EQ(r0[4].vt, VT_CY);
    // Currency is an integer scaled by 10000, so 123456 is 12.3456.
    EXPECT_EQ(r0[4].cyVal.int64, 123456);
    EXPECT_EQ(r0[5].vt, VT_R4);
    EXPECT_EQ(r0[5].fltVal, 0.25f);
    EXPECT_EQ(r0[6].vt, VT_R8);
    EXPECT_EQ(r0[6].dblVal, 1.5);
    EXPECT_EQ(r0[7].vt, VT_DATE);
    EXPECT_EQ(r0[7].date, 38791.0);
    EXPECT_EQ(r0[8].vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(bytes(r0[8]), std::string("\x00\x01\xFF", 3));
    EXPECT_EQ(r0[9].vt, VT_BSTR);
    EXPECT_STREQ(r0[9].GetBstrText(), "O'Brien, Tom");
    EXPECT_EQ(r0[10].vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(bytes(r0[10]), std::string(5000, 'Z'));
    EXPECT_STREQ(r0[11].GetBstrText(), "short memo");
    EXPECT_EQ(r0[12].vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(bytes(r0[12]), guid);
    ASSERT_EQ(r0[13].vt, VT_DECIMAL);
    // 12345 with scale 2 is 123.45.
    EXPECT_EQ(r0[13].GetDecimal().Lo64, 12345u);
    EXPECT_EQ(r0[13].GetDecimal().scale, 2);
    EXPECT_EQ(r0[13].GetDecimal().sign, 0);

    // A row of NULLs: a Boolean is never NULL, only FALSE.
    const auto& r1 = rows[1];
    EXPECT_EQ(r1[0].vt, VT_BOOL);
    EXPECT_EQ(r1[0].boolVal, 0);
    for (size_t i = 1; i < r1.size(); ++i)
        EXPECT_EQ(r1[i].vt, VT_NULL) << "field " << i;

    // Limits, dates before 1900, texts with line breaks and Japanese, a
    // memo longer than a page.
    const auto& r2 = rows[2];
    EXPECT_EQ(r2[0].boolVal, 0);
    EXPECT_EQ(r2[1].bVal, 0);
    EXPECT_EQ(r2[2].iVal, 32767);
    EXPECT_EQ(r2[3].lVal, INT_MIN);
    EXPECT_EQ(r2[4].cyVal.int64, -5000);
    EXPECT_EQ(r2[5].fltVal, -1.0e10f);
    EXPECT_EQ(r2[6].dblVal, -2.5e-300);
    EXPECT_EQ(r2[7].date, -36522.0);
    EXPECT_EQ(r2[8].vt, VT_ARRAY | VT_UI1);
    // An empty binary value stays an empty array, unlike the NULL binary in row 3.
    EXPECT_TRUE(r2[8].GetBytes().empty());
    EXPECT_STREQ(r2[9].GetBstrText(), "line1\r\nline2 日本語");
    EXPECT_EQ(bytes(r2[10]), "tiny");
    EXPECT_EQ(Utf8(r2[11]), LongMemo());
    EXPECT_EQ(r2[13].GetDecimal().sign, DECIMAL_NEG);
    EXPECT_EQ(r2[13].GetDecimal().Lo64, 5u);

    // The empty text is no NULL; the year 9999.
    const auto& r3 = rows[3];
    // The largest value a 64-bit currency can hold.
    EXPECT_EQ(r3[4].cyVal.int64, 9223372036854775807LL);
    EXPECT_EQ(r3[7].date, 2958465.5);
    EXPECT_EQ(r3[8].vt, VT_NULL);
    EXPECT_EQ(r3[9].vt, VT_BSTR);
    EXPECT_TRUE(r3[9].GetBstr().empty());
    EXPECT_EQ(bytes(r3[10]), std::string(300, '\x01'));
    EXPECT_EQ(Utf8(r3[11]), std::string(1500, 'm'));
    EXPECT_EQ(r3[12].vt, VT_NULL);
}

TEST_F(DaoDatabaseTest, ReadsCompressedTexts) {
    CDaoDatabase db;
    OpenDb(db);
    const auto rows = ReadAll(db, "Alpha");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0][0].GetBstrText(), "plain ascii");
    EXPECT_EQ(Utf8(rows[0][1]), std::string(3000, 'c'));
    EXPECT_STREQ(rows[1][0].GetBstrText(), "日本語 mixed ABC 語");
    EXPECT_STREQ(rows[1][1].GetBstrText(), "メモ ABC");
    EXPECT_EQ(rows[2][0].vt, VT_BSTR);
    // An empty text stays an empty BSTR in a compressed column too, while the memo beside it is
    // NULL.
    EXPECT_TRUE(rows[2][0].GetBstr().empty());
    EXPECT_EQ(rows[2][1].vt, VT_NULL);
}

TEST_F(DaoDatabaseTest, EmptyTableIsAtItsEndAtOnce) {
    CDaoDatabase db;
    OpenDb(db);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Empty]");
    // An empty table's recordset is at EOF as soon as it opens, yet it still reports its two
    // fields.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetFieldCount(), 2);
    for (int nStep = 0; nStep < 2; ++nStep) {
        try {
            if (nStep == 0)
                rs.MoveNext();
            else
                rs.GetFieldValue(0);
            // Reached only when the call did not throw.
            ADD_FAILURE() << "no error without a current record";
        } catch (CDaoException* e) {
            EXPECT_STREQ(e->GetDescription(), "カレント レコードがありません。");
            e->Delete();
        }
    }
}

TEST_F(DaoDatabaseTest, RecordsetAndDatabaseCanBeOpenedAgain) {
    CDaoDatabase db;
    // The same CDaoDatabase is opened again after Close, and the recordset is reopened twice
    // within each round.
    for (int nRound = 0; nRound < 2; ++nRound) {
        OpenDb(db);
        CDaoRecordset rs(&db);
        for (int nOpen = 0; nOpen < 2; ++nOpen) {
            rs.Open(dbOpenDynaset, "SELECT * FROM [OldMSysCopy]");
            int nRows = 0;
            for (; !rs.IsEOF(); rs.MoveNext())
                EXPECT_EQ(rs.GetFieldValue(1).lVal, nRows++);
            EXPECT_EQ(nRows, 2);
            rs.Close();
            EXPECT_FALSE(rs.IsOpen());
        }
        db.Close();
    }
}

TEST_F(DaoDatabaseTest, ClosingTheDatabaseClosesItsRecordsets) {
    CDaoDatabase db;
    OpenDb(db);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Zeta]");
    db.Close();
    // Closing the database has also closed the recordset that was still open on it.
    EXPECT_FALSE(rs.IsOpen());

    // The database may even go first.
    std::unique_ptr<CDaoDatabase> pDb(new CDaoDatabase);
    OpenDb(*pDb);
    std::unique_ptr<CDaoRecordset> pSet(new CDaoRecordset(pDb.get()));
    pSet->Open(dbOpenDynaset, "SELECT * FROM [Zeta]");
    // With the database destroyed first, the recordset must report itself closed and still be
    // destroyable afterwards.
    pDb.reset();
    EXPECT_FALSE(pSet->IsOpen());
    pSet.reset();
}

TEST_F(DaoDatabaseTest, AcceptsTheQueryFormsAndRefusesOthers) {
    CDaoDatabase db;
    OpenDb(db);
    struct {
        const char* pszSql;
        int nType;
        const char* pszError; // nullptr: opens
    } const cases[] = {
        {"SELECT * FROM [Zeta]", dbOpenDynaset, nullptr},
        {"select * from zeta;", dbOpenDynaset, nullptr},
        {"  SELECT  *  FROM  [zeta]  ", dbOpenSnapshot, nullptr},
        {"Zeta", dbOpenTable, nullptr},
        {"SELECT * FROM [Nowhere]", dbOpenDynaset,
         "入力テーブルまたはクエリ 'Nowhere' が見つかりません。"},
        {"SELECT Name FROM [Zeta]", dbOpenDynaset, "SQL ステートメントが正しくありません。"},
        {"SELECT * FROM [Zeta] WHERE 1", dbOpenDynaset, "SQL ステートメントが正しくありません。"},
        {"DELETE FROM [Zeta]", dbOpenDynaset, "SQL ステートメントが正しくありません。"},
        {"", dbOpenDynaset, "SQL ステートメントが正しくありません。"},
    };
    for (const auto& c : cases) {
        CDaoRecordset rs(&db);
        try {
            rs.Open(c.nType, c.pszSql);
            // An error case that opens fails here, because its pszError is not null.
            EXPECT_EQ(c.pszError, nullptr) << c.pszSql;
            // Every accepted form must position on Zeta's first row, whose Name is "r0".
            EXPECT_STREQ(rs.GetFieldValue(0).GetBstrText(), "r0");
        } catch (CDaoException* e) {
            // A case meant to open that throws fails here, unless its description were empty.
            EXPECT_STREQ(e->GetDescription(), c.pszError != nullptr ? c.pszError : "") << c.pszSql;
            e->Delete();
        }
    }
}

TEST_F(DaoDatabaseTest, ManyDataPagesAreReadInFull) {
    tfjet::Database big;
    big.tables.push_back(tfjet::BenchTable(200000));
    const std::string strPath = m_dir.File("big.mdb");
    tfjet::WriteJet4(big, strPath);
    CDaoDatabase db;
    db.Open(CString(strPath.c_str()), TRUE, FALSE, ";PWD=");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Bench]");
    long long nRows = 0, nSum = 0, nNulls = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const COleVariant id = rs.GetFieldValue(0);
        ASSERT_EQ(id.vt, VT_I4);
        // IDs run 1, 2, 3 in order, so their sum must be n(n + 1) / 2, here 20000100000.
        EXPECT_EQ(id.lVal, nRows + 1);
        nSum += id.lVal;
        if (rs.GetFieldValue(7).vt == VT_NULL)
            ++nNulls;
        ++nRows;
    }
    EXPECT_EQ(nRows, 200000);
    EXPECT_EQ(nSum, 200000LL * 200001 / 2);
    // BenchTable(200000) is expected to leave field 7 NULL in 20000 rows.
    EXPECT_EQ(nNulls, 20000);
}

class DaoPasswordTest : public ::testing::Test {
protected:
    // Writes a one-table file under the given name in the fixture's temporary directory, with the
    // password stored in the file.
    std::string Make(const std::string& strPassword, const char* pszName) {
        tfjet::Database db;
        db.password = strPassword;
        db.tables.push_back(SimpleTable("T", false, 1));
        const std::string strPath = m_dir.File(pszName);
        tfjet::WriteJet4(db, strPath);
        return strPath;
    }
    TestTempDir m_dir;
};

TEST_F(DaoPasswordTest, ChecksThePasswordAsJetDoes) {
    const std::string strLocked = Make(u8"Secret語", "locked.mdb");
    const std::string strOpen = Make("", "open.mdb");
    struct {
        const std::string* pPath;
        const char* pszConnect;
        bool bOpens;
    } const cases[] = {
        {&strLocked, ";PWD=Secret語", true},
        {&strLocked, ";pwd=Secret語;", true},
        {&strLocked, ";PWD=secret語", false}, // letter case counts
        {&strLocked, ";PWD=Secret", false},
        {&strLocked, ";PWD=", false},
        {&strLocked, "", false},
        {&strOpen, ";PWD=", true},
        {&strOpen, ";PWD=anything", true}, // a database without one ignores it
    };
    for (const auto& c : cases) {
        CDaoDatabase db;
        try {
            db.Open(CString((*c.pPath).c_str()), TRUE, FALSE, c.pszConnect);
            EXPECT_TRUE(c.bOpens) << c.pszConnect;
            // Two table definitions: T and the catalogue table.
            EXPECT_EQ(db.GetTableDefCount(), 2);
        } catch (CDaoException* e) {
            EXPECT_FALSE(c.bOpens) << c.pszConnect;
            // Every refusal gives the same wrong-password description, including an empty connect
            // string.
            EXPECT_STREQ(e->GetDescription(), "パスワードが正しくありません。");
            e->Delete();
        }
    }
}

TEST(DaoConnectTest, TakesThePasswordOutOfTheConnectString) {
    // The key matches in any letter case and with spaces around it, the value keeps its inner
    // spaces and ends at ';', and an empty or null connect gives an empty password.
    EXPECT_STREQ(DaoPasswordFromConnect(";PWD=abc"), "abc");
    EXPECT_STREQ(DaoPasswordFromConnect(";PWD="), "");
    EXPECT_STREQ(DaoPasswordFromConnect(""), "");
    EXPECT_STREQ(DaoPasswordFromConnect(nullptr), "");
    EXPECT_STREQ(DaoPasswordFromConnect("ODBC;UID=x; pwd =a b;"), "a b");
}

TEST_F(DaoDatabaseTest, FileInUseIsRefusedUntilClosed) {
    CDaoDatabase first;
    // The first open is exclusive, so both an exclusive and a shared second open must be refused.
    OpenDb(first, TRUE);
    for (BOOL bExclusive : {TRUE, FALSE}) {
        CDaoDatabase second;
        try {
            second.Open(CString(m_strPath.c_str()), bExclusive, FALSE, ";PWD=");
            ADD_FAILURE() << "second open succeeded";
        } catch (CDaoException* e) {
            const std::string strText = std::string(e->GetDescription());
            // The description contains the path, so only its ending is searched for.
            EXPECT_NE(strText.find(u8"は既に使用中です。"), std::string::npos) << strText;
            e->Delete();
        }
    }
    first.Close();
    CDaoDatabase third;
    // Once the first one closes, an exclusive open succeeds again.
    OpenDb(third, TRUE);
    EXPECT_TRUE(third.IsOpen());

    // Shared opens go together, but keep out an exclusive one.
    third.Close();
    CDaoDatabase shared1, shared2, exclusive;
    // Two shared opens coexist, but they keep a later exclusive open out.
    OpenDb(shared1, FALSE);
    OpenDb(shared2, FALSE);
    EXPECT_TRUE(shared2.IsOpen());
    try {
        exclusive.Open(CString(m_strPath.c_str()), TRUE, FALSE, ";PWD=");
        ADD_FAILURE() << "exclusive open beside shared ones";
    } catch (CDaoException* e) {
        e->Delete();
    }
}

TEST_F(DaoDatabaseTest, MdbToolsAgreeWithTheLayer) {
    // Table list.
    const std::string strTables = RunCommand("mdb-tables -S -1 '" + m_strPath + "'");
    EXPECT_EQ(strTables, "MSysObjects\nZeta\nMSysACEs\nSample\nAlpha\nEmpty\nOldMSysCopy\n");
    const std::string strUserTables = RunCommand("mdb-tables -1 '" + m_strPath + "'");
    // Without -S only the five user tables appear, in catalogue order.
    EXPECT_EQ(strUserTables, "Zeta\nSample\nAlpha\nEmpty\nOldMSysCopy\n");

    // Schema: every field of Sample with its type.
    const std::string strSchema =
        RunCommand("mdb-schema -T Sample '" + m_strPath + "' 2>/dev/null");
    // mdb-schema separates a field's name from its type with three tabs; each line only needs to
    // appear somewhere in the output.
    for (const char* psz :
         {"[Flag]\t\t\tBoolean", "[Small]\t\t\tByte", "[Count]\t\t\tInteger",
          "[ID]\t\t\tLong Integer", "[Price]\t\t\tCurrency", "[Ratio]\t\t\tSingle",
          "[Amount]\t\t\tDouble", "[Day]\t\t\tDateTime", "[Raw]\t\t\tBinary",
          "[Name]\t\t\tText (100)", "[Picture]\t\t\tOLE", "[Remark]\t\t\tMemo",
          "[Key]\t\t\tReplication ID", "[Exact]\t\t\tNumeric (18, 2)"})
        EXPECT_NE(strSchema.find(psz), std::string::npos) << psz;

    // Values, field by field, against the layer's.
    CDaoDatabase db;
    OpenDb(db);
    for (const char* pszTable : {"Sample", "Alpha", "Zeta"}) {
        const auto csv =
            ParseCsv(RunCommand(std::string("mdb-export -b hex '") + m_strPath + "' " + pszTable));
        const auto rows = ReadAll(db, pszTable);
        ASSERT_EQ(csv.size(), rows.size() + 1) << pszTable;
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(csv[r + 1].size(), rows[r].size()) << pszTable << " row " << r;
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const COleVariant& v = rows[r][c];
                const std::string& strCell = csv[r + 1][c];
                std::string strMine;
                char sz[64];
                switch (v.vt) {
                case VT_NULL:
                    strMine = "";
                    break;
                case VT_BOOL:
                    strMine = v.boolVal != 0 ? "1" : "0";
                    break;
                case VT_UI1:
                    strMine = std::to_string(v.bVal);
                    break;
                case VT_I2:
                    strMine = std::to_string(v.iVal);
                    break;
                case VT_I4:
                    strMine = std::to_string(v.lVal);
                    break;
                case VT_CY:
                    // Integer part and four-digit fraction: -123456 gives "-12" and "3456", so
                    // "-12.3456"; -5000 gives "0.5000", and the line below adds the "-" that the
                    // zero integer part lost.
                    std::snprintf(sz, sizeof(sz), "%lld.%04lld", v.cyVal.int64 / 10000,
                                  (v.cyVal.int64 < 0 ? -v.cyVal.int64 : v.cyVal.int64) % 10000);
                    strMine =
                        (v.cyVal.int64 < 0 && v.cyVal.int64 > -10000 ? "-" : "") + std::string(sz);
                    break;
                case VT_BSTR:
                    strMine = Utf8(v);
                    break;
                case VT_ARRAY | VT_UI1:
                    // Column 12 is Key, the Replication ID field.
                    if (c == 12) {
                        // mdb-export writes a GUID as its text, in hex.
                        continue;
                    }
                    // Values containing a zero byte are skipped.
                    if (std::find(v.GetBytes().begin(), v.GetBytes().end(), 0) !=
                        v.GetBytes().end()) {
                        // mdb-export binds values as C strings: a zero
                        // byte ends them.
                        continue;
                    }
                    // Upper-case hex, two digits per byte, matching mdb-export's -b hex output.
                    for (unsigned char b : v.GetBytes()) {
                        std::snprintf(sz, sizeof(sz), "%02X", b);
                        strMine += sz;
                    }
                    break;
                default:
                    continue; // reals, dates, decimals: formats of their own
                }
                EXPECT_EQ(strCell, strMine) << pszTable << " row " << r << " field " << c;
            }
        }
    }
}

} // namespace
