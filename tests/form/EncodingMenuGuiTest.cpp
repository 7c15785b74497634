// The menu "文字コード" through the real form: how the current database is
// read and written, kept per file in the profile; the conversion of a
// CP932 database to UTF-8; the encoding of new files. Checked on what the
// widgets show and on the bytes in the file.
#include "FormTestFixture.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "db/sqliteaccess.h"
#include "jet/JetWriter.h"
#include "res/resource.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class EncodingMenu : public FormTestFixture {
protected:
    // Which of the three ways of reading the menu marks, and whether the
    // conversion can be chosen, as the menu shows them when it opens.
    std::string MarkedChoice() {
        std::string strMarked;
        for (UINT nCmd : {ID_ENCODING_AUTO, ID_ENCODING_UTF8, ID_ENCODING_CP932}) {
            wxMenuItem* pItem = OpenMenuItem(nCmd);
            if (pItem && pItem->IsChecked())
                strMarked += pItem->GetItemLabelText().utf8_string();
        }
        return strMarked;
    }
    bool CanConvert() { return OpenMenuItem(ID_ENCODING_CONVERT)->IsEnabled(); }
    bool NewFilesCp932Checked() { return OpenMenuItem(ID_ENCODING_NEW_FILES_CP932)->IsChecked(); }

    // An Access file of one table 表 with a text field 名前 of the values
    // given, converted by the form's button in its start folder.
    void ConvertAccessFile(const std::string& strMdb, const std::vector<std::string>& values) {
        tfjet::Table table;
        table.name = "表";
        table.columns = {{"名前", tfjet::kText, 20}};
        for (const std::string& strValue : values)
            table.rows.push_back({tfjet::Value::Text(strValue)});
        tfjet::Database db;
        db.tables = {table};
        tfjet::WriteJet4(db, strMdb);
        wxTEST_DIALOG(Press(IDC_ACCESS_CONVERT),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(strMdb)));
    }

    // Types a text into the first row's field 1 and changes the row.
    void ChangeFirstRow(const std::string& strText) {
        ClickCell(1, 1);
        Type(IDC_ITEM4, strText);
        Press(IDC_ROW_CHANGE);
    }

    // Converts the current database, answering the question with nAnswer;
    // the texts of the boxes shown.
    Strings Convert(int nAnswer) {
        MessageBoxSeen asked, told;
        if (nAnswer == wxID_YES) {
            wxTEST_DIALOG(ChooseMenuItem(ID_ENCODING_CONVERT), ExpectMessageBox(wxID_YES, &asked),
                          ExpectMessageBox(wxID_OK, &told));
        } else {
            wxTEST_DIALOG(ChooseMenuItem(ID_ENCODING_CONVERT), ExpectMessageBox(nAnswer, &asked));
        }
        Strings texts{asked.message.utf8_string()};
        if (told.count > 0)
            texts.push_back(told.message.utf8_string());
        return texts;
    }
};

// UTF-8 texts read as CP932: 表 (E8 A1 A8) is 陦ｨ.
TEST_F(EncodingMenu, ChoiceChangesWhatIsShownAndWrittenAndIsKeptForTheFile) {
    // Names that differ only in the case of a letter, or in a character
    // and its %-escape, with characters that the profile's format gives a
    // meaning.
    const std::string strDb = m_pDir->File("utf8 =[x]; %41.db");
    const std::string strOther = m_pDir->File("UTF8 =[x]; %41.db");
    const std::string strThird = m_pDir->File("utf8 =[x]; A.db");
    ASSERT_EQ(testdb::ShellSql(strDb, "CREATE TABLE 表(No INTEGER, 名前 TEXT);"
                                      "INSERT INTO 表 VALUES(1, '山田');"),
              "");
    for (const std::string& strName : {strOther, strThird})
        ASSERT_EQ(testdb::ShellSql(strName, "CREATE TABLE 表(No INTEGER, 名前 TEXT);"), "");
    const auto value = [&] { return testdb::TypedRows(strDb, "SELECT 名前 FROM 表"); };
    StartIn("café");
    ASSERT_NE(View(), nullptr);
    Choose(IDC_DB_CHANGE, strDb);
    EXPECT_EQ(MarkedChoice(), "自動判定");
    EXPECT_FALSE(CanConvert());
    EXPECT_EQ(TreeTables(), Strings{"表"});
    EXPECT_EQ(GridRows(), Strings{"1|山田"});

    ChooseMenuItem(ID_ENCODING_CP932);
    EXPECT_EQ(MarkedChoice(), "シフトJIS (CP932)");
    EXPECT_TRUE(CanConvert());
    EXPECT_EQ(TreeTables(), Strings{"陦ｨ"});
    // 名前 (E5 90 8D E5 89 8D) and 山田 (E5 B1 B1 E7 94 B0) as CP932.
    EXPECT_EQ(FieldNames(), (Strings{"No", "蜷榊燕"}));
    EXPECT_EQ(GridRows(), Strings{"1|螻ｱ逕ｰ"});
    ChangeFirstRow("ﾃｽﾄ");
    EXPECT_EQ(value(), Strings{"t:\xC3\xBD\xC4"});

    ChooseMenuItem(ID_ENCODING_UTF8);
    EXPECT_EQ(MarkedChoice(), "UTF-8");
    EXPECT_FALSE(CanConvert());
    EXPECT_EQ(TreeTables(), Strings{"表"});
    EXPECT_EQ(FieldNames(), (Strings{"No", "名前"}));
    ChangeFirstRow("ﾃｽﾄ");
    EXPECT_EQ(value(), Strings{"t:ﾃｽﾄ"});

    // CP932 is kept for this file, and only for it, when the program
    // starts again.
    ChooseMenuItem(ID_ENCODING_CP932);
    End();
    StartIn("café");
    for (const std::string& strName : {strOther, strThird}) {
        Choose(IDC_DB_CHANGE, strName);
        EXPECT_EQ(MarkedChoice(), "自動判定") << strName;
        EXPECT_EQ(TreeTables(), Strings{"表"}) << strName;
    }
    Choose(IDC_DB_CHANGE, strDb);
    EXPECT_EQ(MarkedChoice(), "シフトJIS (CP932)");
    EXPECT_EQ(TreeTables(), Strings{"陦ｨ"});
    EXPECT_EQ(theSqlite.Encoding(), TextEncoding::kCp932);

    ChooseMenuItem(ID_ENCODING_AUTO);
    EXPECT_EQ(MarkedChoice(), "自動判定");
    EXPECT_EQ(TreeTables(), Strings{"表"});
    EXPECT_EQ(GridRows(), Strings{"1|ﾃｽﾄ"});
}

// CP932 names and texts as the program wrote them before: ﾃｰﾌﾞﾙ表, ソース,
// 髙橋 in the NEC code; a blob and a number that must stay as they are.
const char kCp932Script[] =
    "CREATE TABLE \"\xC3\xB0\xCC\xDE\xD9\x95\x5C\"(\"\x83\x5C\x81\x5B\x83\x58\" "
    "TEXT, n, b BLOB);"
    "CREATE INDEX i ON \"\xC3\xB0\xCC\xDE\xD9\x95\x5C\"(\"\x83\x5C\x81\x5B\x83\x58\");"
    "INSERT INTO \"\xC3\xB0\xCC\xDE\xD9\x95\x5C\" VALUES "
    "('\xEE\xE0\x8B\xB4', 1.5, X'955C'), ('\x83\x5C', 7, NULL);";

TEST_F(EncodingMenu, ConvertsACp932DatabaseWhenTheUserSaysYes) {
    const std::string strDb = m_pDir->File("old.db");
    ASSERT_EQ(testdb::ShellSql(strDb, kCp932Script), "");
    const std::string strBefore = ReadFile(strDb);
    StartIn("😀");
    Choose(IDC_DB_CHANGE, strDb);
    EXPECT_TRUE(CanConvert());
    EXPECT_EQ(TreeTables(), Strings{"ﾃｰﾌﾞﾙ表"});

    const Strings no = Convert(wxID_NO);
    ASSERT_EQ(no.size(), 1u);
    EXPECT_NE(no[0].find("UTF-8 に変換します"), std::string::npos) << no[0];
    EXPECT_TRUE(ReadFile(strDb) == strBefore) << "the file changed";

    const Strings yes = Convert(wxID_YES);
    ASSERT_EQ(yes.size(), 2u);
    EXPECT_NE(yes[1].find("UTF-8 に変換しました"), std::string::npos) << yes[1];
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT type, name, tbl_name, sql FROM sqlite_master"),
              (Strings{"t:table|t:ﾃｰﾌﾞﾙ表|t:ﾃｰﾌﾞﾙ表|t:CREATE TABLE \"ﾃｰﾌﾞﾙ表\"(\"ソース\" TEXT, "
                       "n, b BLOB)",
                       "t:index|t:i|t:ﾃｰﾌﾞﾙ表|t:CREATE INDEX i ON \"ﾃｰﾌﾞﾙ表\"(\"ソース\")"}));
    EXPECT_EQ(testdb::TypedRows(strDb, "SELECT rowid, * FROM ﾃｰﾌﾞﾙ表"),
              (Strings{"i:1|t:髙橋|r:1.5|b:955C", "i:2|t:ソ|i:7|n"}));
    EXPECT_EQ(testdb::TypedRows(strDb, "PRAGMA integrity_check"), Strings{"t:ok"});
    // The same characters are shown, now read as UTF-8.
    EXPECT_EQ(theSqlite.Encoding(), TextEncoding::kUtf8);
    EXPECT_EQ(TreeTables(), Strings{"ﾃｰﾌﾞﾙ表"});
    // The blob shows its bytes, unconverted, and the NULL as NULL.
    EXPECT_EQ(GridRows(), (Strings{"髙橋|1.5|BLOB 2バイト: 95 5C", "ソ|7|NULL"}));
    EXPECT_FALSE(CanConvert());
}

// A choice is in the profile on disk as soon as it is made. シフトJIS
// chosen by hand, then the file converted, then a crash (the profile as it
// was on disk is all the next start has): the file is read as UTF-8.
TEST_F(EncodingMenu, ChoiceAndConversionSurviveACrash) {
    const std::string strDb = m_pDir->File("old.db");
    ASSERT_EQ(testdb::ShellSql(strDb, kCp932Script), "");
    StartIn("café");
    const std::string strProfile = AfxGetApp()->GetProfilePath();
    Choose(IDC_DB_CHANGE, strDb);
    ChooseMenuItem(ID_ENCODING_CP932);
    EXPECT_EQ(MarkedChoice(), "シフトJIS (CP932)");
    const std::string strAtChoice = ReadFile(strProfile);
    EXPECT_NE(strAtChoice.find("=CP932"), std::string::npos) << strAtChoice;

    ASSERT_EQ(Convert(wxID_YES).size(), 2u);
    EXPECT_EQ(theSqlite.Encoding(), TextEncoding::kUtf8);
    const std::string strAtCrash = ReadFile(strProfile);
    EXPECT_EQ(strAtCrash.find("=CP932"), std::string::npos) << strAtCrash;
    End();
    WriteFile(strProfile, strAtCrash);

    StartIn("café");
    Choose(IDC_DB_CHANGE, strDb);
    EXPECT_EQ(MarkedChoice(), "UTF-8");
    EXPECT_EQ(theSqlite.Encoding(), TextEncoding::kUtf8);
    EXPECT_EQ(TreeTables(), Strings{"ﾃｰﾌﾞﾙ表"});
    EXPECT_EQ(GridRows(), (Strings{"髙橋|1.5|BLOB 2バイト: 95 5C", "ソ|7|NULL"}));
}

TEST_F(EncodingMenu, ConversionThatFailsSaysWhyAndLeavesTheFile) {
    const std::string strDb = m_pDir->File("stray.db");
    ASSERT_EQ(testdb::ShellSql(strDb, std::string(kCp932Script) +
                                          "INSERT INTO \"\xC3\xB0\xCC\xDE\xD9\x95\x5C\" VALUES "
                                          "(CAST(X'955C80' AS TEXT), 3, NULL);"),
              "");
    const std::string strBefore = ReadFile(strDb);
    StartIn("café");
    Choose(IDC_DB_CHANGE, strDb);
    const Strings texts = Convert(wxID_YES);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "UTF-8 に変換できませんでした。データベースは変わっていません。\n"
                        "テーブル「ﾃｰﾌﾞﾙ表」のフィールド「ソース」(rowid 3) に、シフトJIS (CP932) "
                        "の文字でないバイト 0x80 があります。");
    EXPECT_TRUE(ReadFile(strDb) == strBefore) << "the file changed";
    EXPECT_EQ(theSqlite.Encoding(), TextEncoding::kCp932);
    EXPECT_TRUE(CanConvert());
}

// With the check item set, sample.db made at the start and a file made by
// the new-file command are CP932: a table named 新表 is written so.
TEST_F(EncodingMenu, NewFilesFollowThePreferenceKeptInTheProfile) {
    const std::string strCp932Name = "t:\x90\x56\x95\x5C";
    const auto newTable = [&](const std::string& strDb) {
        Type(IDC_TABLE_NAME, "新表");
        Choose(IDC_TABLE_NEW);
        // The new table is read back under its name: its starter fields.
        EXPECT_EQ(FieldNames(), (Strings{"ID", "Buf1"}));
        return testdb::TypedRows(strDb, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                        "ORDER BY rowid DESC LIMIT 1");
    };
    StartIn("a");
    EXPECT_FALSE(NewFilesCp932Checked());
    ChooseMenuItem(ID_ENCODING_NEW_FILES_CP932);
    EXPECT_TRUE(NewFilesCp932Checked());
    const std::string strNew = m_pDir->File("new.db");
    Choose(IDC_DB_NEW, strNew);
    EXPECT_EQ(MarkedChoice(), "シフトJIS (CP932)");
    EXPECT_EQ(newTable(strNew), Strings{strCp932Name});

    End();
    const std::string strStart = StartIn("b");
    EXPECT_TRUE(NewFilesCp932Checked());
    EXPECT_EQ(newTable(strStart + "/sample.db"), Strings{strCp932Name});
    // The new file is read as CP932 when it is opened again, though its
    // contents alone (新表 is valid CP932 and not UTF-8) would say so too.
    Choose(IDC_DB_CHANGE, strNew);
    EXPECT_EQ(TreeTables(), Strings{"新表"});

    ChooseMenuItem(ID_ENCODING_NEW_FILES_CP932);
    EXPECT_FALSE(NewFilesCp932Checked());
    const std::string strUtf8 = m_pDir->File("utf8.db");
    Choose(IDC_DB_NEW, strUtf8);
    EXPECT_EQ(MarkedChoice(), "自動判定");
    EXPECT_EQ(newTable(strUtf8), Strings{"t:新表"});
}

// The Access conversion's new database is UTF-8, whatever was chosen for
// an earlier file of its name, and reads so again.
TEST_F(EncodingMenu, AccessConversionMakesUtf8WhateverWasChosenBefore) {
    const std::string strStart = StartIn("c");
    const std::string strOld = strStart + "/small.db";
    ASSERT_EQ(testdb::ShellSql(strOld, "CREATE TABLE t(v);"), "");
    Choose(IDC_DB_CHANGE, strOld);
    ChooseMenuItem(ID_ENCODING_CP932);
    ConvertAccessFile(m_pDir->File("small.mdb"), {"日本"});

    EXPECT_EQ(std::string(theSqlite.m_strDbPath), strOld);
    EXPECT_EQ(testdb::TypedRows(strOld, "SELECT * FROM 表"), Strings{"t:日本"});
    EXPECT_EQ(MarkedChoice(), "自動判定");
    End();
    StartIn("c");
    Choose(IDC_DB_CHANGE, strOld);
    EXPECT_EQ(MarkedChoice(), "自動判定");
    EXPECT_EQ(TreeTables(), Strings{"表"});
}

// With new files in CP932, the Access conversion's database and log are
// CP932, each character that CP932 lacks written as '?'.
TEST_F(EncodingMenu, AccessConversionFollowsTheNewFilePreference) {
    const std::string strStart = StartIn("d");
    ChooseMenuItem(ID_ENCODING_NEW_FILES_CP932);
    ConvertAccessFile(m_pDir->File("small.mdb"), {"日本", "Mädchen😀"});

    const std::string strNew = strStart + "/small.db";
    EXPECT_EQ(std::string(theSqlite.m_strDbPath), strNew);
    EXPECT_EQ(testdb::TypedRows(strNew, "SELECT name, sql FROM sqlite_master"),
              Strings{"t:\x95\x5C|t:CREATE TABLE \"\x95\x5C\" (\"\x96\xBC\x91\x4F\" VARCHAR(20))"});
    EXPECT_EQ(testdb::TypedRows(strNew, "SELECT * FROM \"\x95\x5C\" ORDER BY rowid"),
              (Strings{"t:\x93\xFA\x96\x7B", "t:M?dchen?"}));
    EXPECT_EQ(MarkedChoice(), "シフトJIS (CP932)");
    EXPECT_EQ(TreeTables(), Strings{"表"});
    const std::string strLog = ReadFile(strStart + "/AccessOut.txt");
    EXPECT_NE(strLog.find("Table=\x95\x5C\r\n"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("\r\nM?dchen?\r\n"), std::string::npos) << strLog;
}

} // namespace
