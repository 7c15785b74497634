// Jet 3 (Access 97) files through the DAO classes: names and texts in the
// file's code page (Japanese above all), every field type, the password of
// the Jet 3 header, a table of 255 fields, and mdbtools' programs reading
// the fixture's own rows from the same file.
#include "DaoTestFiles.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/ole/COleVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tfjet::Value;

namespace {

std::string Utf8(const COleVariant& var) {
    return std::string(var.GetBstrText());
}

// A Text, Memo or Long value of a fixture as mdb-export writes it: texts
// as they are, numbers in decimal, NULL as nothing.
std::string ExpectedText(int nType, const Value& v) {
    if (v.null)
        return "";
    return nType == tfjet::kLong ? std::to_string(v.n) : v.s;
}

// The same of a value that the DAO classes read.
std::string MineAsText(const COleVariant& v) {
    if (v.vt == VT_BSTR)
        return Utf8(v);
    if (v.vt == VT_I4)
        return std::to_string(v.lVal);
    return v.vt == VT_NULL ? "" : "<type " + std::to_string(v.vt) + ">";
}

// Every type that Access 97 knows, with Japanese names and texts.
tfjet::Table JapaneseTable() {
    tfjet::Table t;
    t.name = u8"社員名簿";
    t.columns = {
        {u8"番号", tfjet::kLong},  {u8"氏名", tfjet::kText, 30}, {u8"在籍", tfjet::kBool},
        {u8"年齢", tfjet::kByte},  {u8"内線", tfjet::kInt},      {u8"給与", tfjet::kMoney},
        {u8"比率", tfjet::kFloat}, {u8"評価", tfjet::kDouble},   {u8"入社日", tfjet::kDate},
        {u8"備考", tfjet::kMemo},  {u8"写真", tfjet::kOle},      {u8"符号", tfjet::kBinary, 8},
        {u8"識別子", tfjet::kGuid}};
    std::string strLongMemo;
    while (strLongMemo.size() < 5000)
        strLongMemo += u8"長いメモの行です。ｶﾀｶﾅ,\r\n";
    t.rows.push_back({Value::Int(1), Value::Text(u8"山田 太郎"), Value::Int(1), Value::Int(30),
                      Value::Int(-12), Value::Int(2500000), Value::Real(0.25), Value::Real(1.5),
                      Value::Real(38791.0), Value::Text(strLongMemo),
                      Value::Bytes(std::string(3000, 'P')), Value::Bytes("\x01\x02"),
                      Value::Bytes(std::string(16, '\x7F'))});
    t.rows.push_back({Value::Int(2), Value::Text(u8"ｲﾄｳ ﾊﾅｺ"), Value::Int(0), Value::Null(),
                      Value::Null(), Value::Null(), Value::Null(), Value::Null(), Value::Null(),
                      Value::Text(u8"短いメモ"), Value::Null(), Value::Null(), Value::Null()});
    t.rows.push_back({Value::Int(3), Value::Text(""), Value::Int(1), Value::Int(255),
                      Value::Int(32767), Value::Int(-5000), Value::Real(-1e10),
                      Value::Real(-2.5e-300), Value::Real(-36522.0), Value::Null(),
                      Value::Bytes("tiny"), Value::Bytes(""), Value::Null()});
    return t;
}

tfjet::Table WideTable() {
    tfjet::Table t;
    t.name = u8"横長";
    std::vector<Value> row;
    for (int k = 0; k < 255; ++k) {
        t.columns.push_back(
            {u8"項目" + std::to_string(k), k % 3 ? tfjet::kLong : tfjet::kText, 10});
        row.push_back(k % 3 ? Value::Int(k) : Value::Text(u8"値" + std::to_string(k)));
    }
    t.rows = {row, row};
    return t;
}

class DaoJet3Test : public ::testing::Test {
protected:
    void SetUp() override {
        tfjet::Database db;
        db.codePage = 932;
        db.sortOrder = 0x411;
        db.password = u8"秘密";
        db.tables = {JapaneseTable(), WideTable()};
        m_strPath = m_dir.File("jet3.mdb");
        tfjet::WriteJet3(db, m_strPath);
    }
    void Open(CDaoDatabase& db, const std::string& strPassword = u8"秘密") {
        db.Open(CString(m_strPath.c_str()), TRUE, FALSE, ";PWD=" + CString(strPassword.c_str()));
    }
    TestTempDir m_dir;
    std::string m_strPath;
};

TEST_F(DaoJet3Test, JapaneseNamesAndTexts) {
    CDaoDatabase db;
    Open(db);
    ASSERT_EQ(db.GetTableDefCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        names.push_back(std::string(info.m_strName));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MSysObjects", u8"社員名簿", u8"横長"}));

    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + CString(u8"社員名簿") + "]");
    const tfjet::Table expected = JapaneseTable();
    ASSERT_EQ(rs.GetFieldCount(), static_cast<short>(expected.columns.size()));
    const short types[] = {4, 10, 1, 2, 3, 5, 6, 7, 8, 12, 11, 9, 15};
    for (int i = 0; i < rs.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        EXPECT_EQ(std::string(info.m_strName), expected.columns[static_cast<size_t>(i)].name);
        EXPECT_EQ(info.m_nType, types[i]) << i;
    }
    rs.Close();

    const auto rows = ReadAllRows(db, CString(u8"社員名簿"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].lVal, 1);
    EXPECT_EQ(Utf8(rows[0][1]), u8"山田 太郎");
    EXPECT_EQ(rows[0][2].boolVal, -1);
    EXPECT_EQ(rows[0][3].bVal, 30);
    EXPECT_EQ(rows[0][4].iVal, -12);
    EXPECT_EQ(rows[0][5].cyVal.int64, 2500000);
    EXPECT_EQ(rows[0][6].fltVal, 0.25f);
    EXPECT_EQ(rows[0][7].dblVal, 1.5);
    EXPECT_EQ(rows[0][8].date, 38791.0);
    EXPECT_EQ(Utf8(rows[0][9]), expected.rows[0][9].s);
    EXPECT_EQ(rows[0][10].GetBytes().size(), 3000u);
    EXPECT_EQ(rows[0][11].GetBytes(), (std::vector<unsigned char>{1, 2}));
    EXPECT_EQ(rows[0][12].GetBytes(), std::vector<unsigned char>(16, 0x7F));
    EXPECT_EQ(Utf8(rows[1][1]), u8"ｲﾄｳ ﾊﾅｺ");
    EXPECT_EQ(rows[1][2].boolVal, 0);
    for (int i : {3, 4, 5, 6, 7, 8, 10, 11, 12})
        EXPECT_EQ(rows[1][static_cast<size_t>(i)].vt, VT_NULL) << i;
    EXPECT_EQ(Utf8(rows[1][9]), u8"短いメモ");
    EXPECT_EQ(rows[2][1].vt, VT_BSTR);
    EXPECT_TRUE(rows[2][1].GetBstr().empty());
    EXPECT_EQ(rows[2][4].iVal, 32767);
    EXPECT_EQ(rows[2][8].date, -36522.0);
    EXPECT_EQ(rows[2][9].vt, VT_NULL);
}

TEST_F(DaoJet3Test, TableOf255Fields) {
    CDaoDatabase db;
    Open(db);
    const auto rows = ReadAllRows(db, CString(u8"横長"));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].size(), 255u);
    EXPECT_EQ(Utf8(rows[1][0]), u8"値0");
    EXPECT_EQ(rows[1][254].lVal, 254);
    EXPECT_EQ(Utf8(rows[1][252]), u8"値252");
}

TEST_F(DaoJet3Test, PasswordOfTheJet3Header) {
    for (const char* psz : {"", u8"秘", u8"秘密x", "wrong"}) {
        CDaoDatabase db;
        try {
            Open(db, psz);
            ADD_FAILURE() << "opened with " << psz;
        } catch (CDaoException* e) {
            EXPECT_EQ(std::string(e->GetDescription()), u8"パスワードが正しくありません。");
            e->Delete();
        }
    }
    CDaoDatabase db;
    Open(db);
    EXPECT_TRUE(db.IsOpen());
}

TEST_F(DaoJet3Test, MdbToolsReadTheSameFile) {
    const std::string strEnv = "MDB_JET3_CHARSET=CP932 ";
    EXPECT_EQ(RunCommand(strEnv + "mdb-tables -1 '" + m_strPath + "'"),
              std::string(u8"社員名簿\n横長\n"));
    const std::string strSchema =
        RunCommand(strEnv + "mdb-schema -T '" + std::string(u8"社員名簿") + "' '" + m_strPath +
                   "' 2>/dev/null");
    for (const std::string& s :
         {std::string(u8"[番号]\t\t\tLong Integer"), std::string(u8"[氏名]\t\t\tText (30)"),
          std::string(u8"[備考]\t\t\tMemo"), std::string(u8"[写真]\t\t\tOLE"),
          std::string(u8"[入社日]\t\t\tDateTime")})
        EXPECT_NE(strSchema.find(s), std::string::npos) << s << "\n" << strSchema;

    // mdb-export and the DAO classes each give the fixture's own rows: the
    // reader and the writer are both checked against what was written, and
    // not against each other (the DAO classes use libmdb too).
    CDaoDatabase db;
    Open(db);
    for (const tfjet::Table& t : {JapaneseTable(), WideTable()}) {
        std::vector<std::vector<std::string>> expected;
        for (const std::vector<Value>& row : t.rows) {
            std::vector<std::string> texts;
            for (size_t c = 0; c < row.size(); ++c)
                texts.push_back(ExpectedText(t.columns[c].type, row[c]));
            expected.push_back(texts);
        }
        const auto csv =
            ParseCsv(RunCommand(strEnv + "mdb-export '" + m_strPath + "' '" + t.name + "'"));
        ASSERT_EQ(csv.size(), expected.size() + 1) << t.name;
        const auto rows = ReadAllRows(db, CString(t.name.c_str()));
        ASSERT_EQ(rows.size(), expected.size()) << t.name;
        for (size_t r = 0; r < expected.size(); ++r) {
            ASSERT_EQ(csv[r + 1].size(), expected[r].size()) << t.name << " row " << r;
            ASSERT_EQ(rows[r].size(), expected[r].size()) << t.name << " row " << r;
            for (size_t c = 0; c < expected[r].size(); ++c) {
                const int nType = t.columns[c].type;
                if (nType != tfjet::kText && nType != tfjet::kMemo && nType != tfjet::kLong)
                    continue;
                EXPECT_EQ(csv[r + 1][c], expected[r][c])
                    << "mdb-export: " << t.name << " row " << r << " field " << c;
                EXPECT_EQ(MineAsText(rows[r][c]), expected[r][c])
                    << "DAO: " << t.name << " row " << r << " field " << c;
            }
        }
    }
}

// Texts of a file written elsewhere, in the code page that its header
// gives: the header's own, except that the Japanese sort order alone, or a
// header that names no code page alone, makes the file Japanese. The texts
// are written in the code page the rules give, so a rule that fails shows
// as names and texts read in another code page.
TEST(DaoJet3CodePages, TextsInTheCodePageTheHeaderGives) {
    struct {
        int nCodePage; // of the texts
        const char* pszText;
        int nSortOrder = 0x409;
        int nHeaderCodePage = -1; // -1: nCodePage
    } const cases[] = {
        {1252, u8"café Ünïcode"},
        {1251, u8"Привет"},
        {1253, u8"Καλημέρα"},
        {932, u8"日本語ｶﾅ"},
        {932, u8"ソート順ｶﾅ", 0x411, 1252}, // the Japanese sort order alone
        {932, u8"コードなしｶﾅ", 0x409, 0},  // no code page alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCodePage << " sort order " << c.nSortOrder
                                        << " header " << c.nHeaderCodePage);
        TestTempDir dir;
        tfjet::Table t;
        t.name = std::string("T") + c.pszText;
        t.columns = {{std::string("F") + c.pszText, tfjet::kText, 40}, {"M", tfjet::kMemo}};
        t.rows = {{Value::Text(c.pszText), Value::Text(std::string(c.pszText) + " memo")}};
        tfjet::Database file;
        file.codePage = c.nCodePage;
        file.sortOrder = c.nSortOrder;
        file.headerCodePage = c.nHeaderCodePage;
        file.tables = {t};
        const std::string strPath = dir.File("cp.mdb");
        tfjet::WriteJet3(file, strPath);

        CDaoDatabase db;
        db.Open(CString(strPath.c_str()), TRUE, FALSE, ";PWD=");
        CDaoTableDefInfo info;
        db.GetTableDefInfo(1, info);
        // The program's names are UTF-8: every character is kept.
        EXPECT_EQ(std::string(info.m_strName), t.name) << c.nCodePage;
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM [" + info.m_strName + "]");
        CDaoFieldInfo field;
        rs.GetFieldInfo(0, field);
        EXPECT_EQ(std::string(field.m_strName), t.columns[0].name) << c.nCodePage;
        const COleVariant text = rs.GetFieldValue(0);
        ASSERT_EQ(text.vt, VT_BSTR);
        EXPECT_EQ(text.GetBstr(), Utf8ToUtf16(c.pszText)) << c.nCodePage;
        EXPECT_EQ(rs.GetFieldValue(1).GetBstr(), Utf8ToUtf16(std::string(c.pszText) + " memo"))
            << c.nCodePage;
    }
}

} // namespace

// A table that Access has edited: deleted rows, rows moved to an overflow
// page, and columns deleted after rows were written, in both formats.
class DaoEditedTable : public ::testing::TestWithParam<bool> {};

TEST_P(DaoEditedTable, ReadsTheRowsThatAreThere) {
    const bool bJet3 = GetParam();
    tfjet::Table t;
    t.name = "Edited";
    tfjet::Column goneFixed{"GoneN", tfjet::kLong};
    goneFixed.deleted = true;
    tfjet::Column goneText{"GoneT", tfjet::kText, 20};
    goneText.deleted = true;
    t.columns = {{"ID", tfjet::kLong},
                 goneFixed,
                 {"Name", tfjet::kText, 40},
                 goneText,
                 {"Note", tfjet::kMemo}};
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        const std::string strName = u8"名前" + std::to_string(i);
        const std::string strNote = std::string(static_cast<size_t>(i % 5) * 40, 'n');
        t.rows.push_back({Value::Int(i), Value::Int(-i), Value::Text(strName), Value::Text("x"),
                          i % 3 ? Value::Text(strNote) : Value::Null()});
        if (i % 7 == 3)
            t.deletedRows.push_back(static_cast<size_t>(i));
        else
            expected.push_back(std::to_string(i) + "|" + strName + "|" +
                               (i % 3 ? strNote : std::string("<null>")));
        if (i % 11 == 5)
            t.overflowRows.push_back(static_cast<size_t>(i));
    }
    tfjet::Database file;
    file.codePage = 932;
    file.tables = {t};
    TestTempDir dir;
    const std::string strPath = dir.File("edited.mdb");
    if (bJet3)
        tfjet::WriteJet3(file, strPath);
    else
        tfjet::WriteJet4(file, strPath);

    CDaoDatabase db;
    db.Open(CString(strPath.c_str()), TRUE, FALSE, ";PWD=");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Edited]");
    ASSERT_EQ(rs.GetFieldCount(), 3);
    std::vector<std::string> read;
    while (!rs.IsEOF()) {
        const COleVariant note = rs.GetFieldValue(2);
        read.push_back(std::to_string(rs.GetFieldValue(0).lVal) + "|" + Utf8(rs.GetFieldValue(1)) +
                       "|" + (note.vt == VT_NULL ? std::string("<null>") : Utf8(note)));
        rs.MoveNext();
    }
    EXPECT_EQ(read, expected);

    // mdbtools 1.0 takes the flags of deleted and moved rows the other way
    // round (it shows deleted rows and drops moved ones), so only the
    // columns are compared with it: the deleted ones are gone there too.
    const std::string strSchema = RunCommand("mdb-schema -T Edited '" + strPath + "' 2>/dev/null");
    for (const char* psz : {"[ID]", "[Name]", "[Note]"})
        EXPECT_NE(strSchema.find(psz), std::string::npos) << psz << "\n" << strSchema;
    EXPECT_EQ(strSchema.find("Gone"), std::string::npos) << strSchema;
}

INSTANTIATE_TEST_SUITE_P(Formats, DaoEditedTable, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Jet3" : "Jet4";
                         });
