// The Access conversion on the real form: the file dialog and the message
// boxes answered through wxTEST_DIALOG, Access files made by the Jet 4
// writer, and the new database file and the log file checked byte for byte.
#include "AppTestFixture.h"
#include "ExpectMessageBox.h"
#include "FileSizeLimit.h"
#include "LockHolder.h"
#include "SqliteFaults.h"
#include "TestCommand.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "db/sqliteaccess.h"
#include "form/convertprogress.h"
#include "form/tabforgeview.h"
#include "jet/DaoOpenError.h"
#include "jet/JetEncrypt.h"
#include "jet/JetWriter.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "res/resource.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using tfjet::Value;

namespace {

const char kTooManyTables[] = u8"そのテーブルの数が１０を超えていますので変換を中止します。";

// Lines joined with CR LF, each ending with it.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines)
        s += line + "\r\n";
    return s;
}

// Names of the files of a folder, sorted.
std::vector<std::string> FilesIn(const std::string& strDir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(strDir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every row of a query on a database file in the shared typed form ("i:7",
// "t:O'Brien", "n"), values joined by ',', rows by '|'.
std::string Dump(const std::string& strDb, const std::string& sql) {
    std::string out = testdb::DumpRows(strDb, sql);
    if (!out.empty())
        out.pop_back(); // the last row's '|'
    return out;
}

std::string TableList(const std::string& strDb) {
    return Dump(strDb, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid");
}

tfjet::Table MakeTable(const std::string& strName, std::vector<tfjet::Column> columns,
                       std::vector<std::vector<Value>> rows) {
    tfjet::Table t;
    t.name = strName;
    t.columns = std::move(columns);
    t.rows = std::move(rows);
    return t;
}

// One Long column "N" with the given values.
tfjet::Table LongTable(const std::string& strName, std::vector<long long> values) {
    std::vector<std::vector<Value>> rows;
    for (long long n : values)
        rows.push_back({Value::Int(n)});
    return MakeTable(strName, {{"N", tfjet::kLong}}, std::move(rows));
}

class AccessConvert : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        if (m_bStarted)
            Prepare();
    }
    void TearDown() override {
        CConvertProgress::s_testHook = nullptr;
        AppTestFixture::TearDown();
    }

    // After start-up: a fixed clock for the dated log name.
    void Prepare() {
        ASSERT_NE(View(), nullptr);
        View()->m_fnNow = [] {
            std::tm tm{};
            tm.tm_year = 2024 - 1900;
            tm.tm_mon = 0;
            tm.tm_mday = 2;
            tm.tm_hour = 3;
            tm.tm_min = 4;
            tm.tm_sec = 5;
            tm.tm_isdst = -1;
            return std::mktime(&tm);
        };
    }

    std::string StartDir() const { return std::string(View()->m_strCurDir); }
    std::string LogPath() const { return StartDir() + "/AccessOut.txt"; }
    std::string DatedLogPath() const { return StartDir() + "/AccessOut20240102030405.txt"; }
    std::string CurrentDb() const { return std::string(theSqlite.m_strDbPath); }

    // Writes an Access file into the source folder (outside the start folder).
    std::string MakeMdb(const std::string& strName, const tfjet::Database& db) {
        const std::string strPath = m_src.File(strName);
        tfjet::WriteJet4(db, strPath);
        return strPath;
    }
    static tfjet::Database Tables(std::vector<tfjet::Table> tables) {
        tfjet::Database db;
        db.tables = std::move(tables);
        return db;
    }

    // Types the password into edit 1031 and clicks button 1030, choosing
    // the file in the file dialog; no message box is expected.
    void Convert(const std::string& strPath, const std::string& strPassword = "") {
        SetPassword(strPassword);
        wxTEST_DIALOG(Press(IDC_ACCESS_CONVERT),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(strPath)));
    }
    // The same, answering the one message box that the conversion shows.
    // While it shows, m_bDbFreeWhileShown tells whether the current database
    // is free of the program's locks.
    MessageBoxSeen ConvertWithMessage(const std::string& strPath,
                                      const std::string& strPassword = "") {
        SetPassword(strPassword);
        MessageBoxSeen seen;
        auto whileShown = [this] { m_bDbFreeWhileShown = DatabaseIsFree(CurrentDb()); };
        wxTEST_DIALOG(Press(IDC_ACCESS_CONVERT),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(strPath)),
                      ExpectMessageBox(wxID_OK, &seen, whileShown));
        return seen;
    }
    bool m_bDbFreeWhileShown = false;
    void SetPassword(const std::string& strPassword) {
        CWnd* pEdit = View()->GetDlgItem(IDC_PASSWORD);
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetWindowText(CString(strPassword.c_str()));
    }
    void Press(int nId) { ASSERT_TRUE(View()->OnCmdMsg(nId)); }

    TestTempDir m_src;
};

// Cancels the file dialog, keeping its filter.
class CancelFileDialog : public wxExpectModalBase<wxFileDialog, CancelFileDialog> {
public:
    explicit CancelFileDialog(std::string* pWildcard) : m_pWildcard(pWildcard) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override {
        *m_pWildcard = dlg->GetWildcard().utf8_string();
        return wxID_CANCEL;
    }

private:
    std::string* m_pWildcard;
};

// Cancelling the file dialog, which offers Access files of both kinds
// first: no file is made, emptied or deleted, and the current database
// stays.
TEST_F(AccessConvert, CancelledFileDialogTouchesNothing) {
    WriteFile(LogPath(), "log of an earlier run\r\n");
    const std::string strDb = CurrentDb();
    const std::string strDbBytes = ReadFile(strDb);
    const std::vector<std::string> before = FilesIn(StartDir());

    std::string strWildcard;
    wxTEST_DIALOG(Press(IDC_ACCESS_CONVERT), CancelFileDialog(&strWildcard));

    EXPECT_EQ(strWildcard, u8"Accessファイル(*.mdb;*.accdb)|*.mdb;*.accdb|全て(*.*)|*.*");
    EXPECT_EQ(CurrentDb(), strDb);
    EXPECT_EQ(FilesIn(StartDir()), before);
    EXPECT_EQ(ReadFile(LogPath()), "log of an earlier run\r\n");
    EXPECT_EQ(ReadFile(strDb), strDbBytes);
    EXPECT_EQ(std::string(View()->m_strDbName), strDb);
}

// A small database: system-looking names, an empty table (made, with no
// rows), Long and Text values with NULLs, quotes, commas and Japanese; the
// log byte for byte.
TEST_F(AccessConvert, SmallDatabaseLogAndRows) {
    const std::vector<tfjet::Column> people = {
        {"ID", tfjet::kLong}, {"Name", tfjet::kText, 50}, {u8"備考", tfjet::kText, 20}};
    tfjet::Database db = Tables({
        LongTable("OldMSysCopy", {1, 2}),
        MakeTable("msysnotes", {{"Note", tfjet::kText, 30}}, {{Value::Text("hello")}}),
        MakeTable("Empty", {{"A", tfjet::kLong}}, {}),
        MakeTable("People", people,
                  {{Value::Int(7), Value::Text("O'Brien"), Value::Text(u8"日本語")},
                   {Value::Null(), Value::Text("a,b"), Value::Null()},
                   {Value::Int(-12), Value::Null(), Value::Text("x")}}),
    });
    const std::string strMdb = MakeMdb("small.mdb", db);
    const std::string strMdbBytes = ReadFile(strMdb);

    Convert(strMdb);

    const std::string strNew = StartDir() + "/small.db";
    EXPECT_EQ(CurrentDb(), strNew);
    EXPECT_EQ(TableList(strNew), "t:msysnotes|t:Empty|t:People");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM msysnotes"), "t:hello");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM People ORDER BY rowid"),
              "i:7,t:O'Brien,t:日本語|n,t:a,b,n|i:-12,n,t:x");
    EXPECT_EQ(Dump(strNew, "SELECT sql FROM sqlite_master WHERE name='People'"),
              "t:CREATE TABLE \"People\" (\"ID\" INTEGER, \"Name\" VARCHAR(50), \"備考\" "
              "VARCHAR(20))");

    const std::string strLog = CrLf({
        "DataBase=small.db",
        "",
        "Skipped=MSysObjects",
        "Skipped=OldMSysCopy",
        "Table=msysnotes",
        "Field Cnt=1",
        "Note 10 30",
        "hello",
        "Rows=1",
        "",
        "",
        "Table=Empty",
        "Field Cnt=1",
        "A 4 4",
        "Rows=0",
        "",
        "",
        "Table=People",
        "Field Cnt=3",
        "ID 4 4,Name 10 50,備考 10 20",
        "7,O'Brien,日本語",
        "NULL,a,b,NULL",
        "-12,NULL,x",
        "Rows=3",
        "",
        "",
        "Total=3 tables, 4 rows, 0 indexes",
    });
    EXPECT_EQ(ReadFile(LogPath()), strLog);
    EXPECT_EQ(ReadFile(DatedLogPath()), strLog);

    // The tree shows the new file; the Access file is as it was.
    EXPECT_EQ(TreeTables(), (std::vector<std::string>{"msysnotes", "Empty", "People"}));
    EXPECT_EQ(std::string(View()->m_strTableName), "msysnotes");
    EXPECT_EQ(ReadFile(strMdb), strMdbBytes);
}

// A table that SQLite keeps for itself, as the ninth definition (the
// catalogue MSysObjects is the first): made as Table8 with numbered columns
// of no declared type, the field names as its first row, each value of its
// own kind.
TEST_F(AccessConvert, ReservedNameMadeAsNumberedTable) {
    std::vector<tfjet::Table> tables;
    for (int i = 1; i <= 7; ++i)
        tables.push_back(LongTable("T" + std::to_string(i), {i}));
    tables.push_back(
        MakeTable("sqlite_data", {{"ID", tfjet::kLong}, {"Name", tfjet::kText}},
                  {{Value::Int(7), Value::Text("O'Brien")}, {Value::Null(), Value::Null()}}));
    Convert(MakeMdb("reserved.mdb", Tables(tables)));

    const std::string strNew = StartDir() + "/reserved.db";
    EXPECT_EQ(TableList(strNew), "t:T1|t:T2|t:T3|t:T4|t:T5|t:T6|t:T7|t:Table8");
    EXPECT_EQ(Dump(strNew, "SELECT sql FROM sqlite_master WHERE name='Table8'"),
              "t:CREATE TABLE \"Table8\" (F0, F1)");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Table8 ORDER BY rowid"), "t:ID,t:Name|i:7,t:O'Brien|n,n");
    const std::string strLog = ReadFile(LogPath());
    EXPECT_NE(strLog.find("\r\n\r\nTable=sqlite_data\r\nField Cnt=2\r\nID 4 4,Name 10 50\r\n"
                          "7,O'Brien\r\nNULL,NULL\r\nRows=2\r\n\r\n\r\n"),
              std::string::npos)
        << strLog;
}

// Numbered tables never take the place of a table made before: a numbered
// name already in use gets a suffix, and an Access table named like an
// earlier numbered table does not drop it.
TEST_F(AccessConvert, NumberedTablesKeepOtherTables) {
    std::vector<tfjet::Table> tables;
    tables.push_back(LongTable("Table8", {81, 82}));     // 1
    tables.push_back(LongTable("sqlite_a", {21}));       // 2: Table2
    tables.push_back(LongTable("Table2", {31, 32, 33})); // 3: Table3
    for (int i = 4; i <= 7; ++i)                         // 4 to 7
        tables.push_back(LongTable("T" + std::to_string(i), {i}));
    tables.push_back(LongTable("sqlite_b", {91})); // 8: Table8_1
    Convert(MakeMdb("clash.mdb", Tables(tables)));

    const std::string strNew = StartDir() + "/clash.db";
    EXPECT_EQ(TableList(strNew), "t:Table8|t:Table2|t:Table3|t:T4|t:T5|t:T6|t:T7|t:Table8_1");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Table8"), "i:81|i:82");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Table2"), "t:N|i:21");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Table3"), "t:N|i:31|i:32|i:33");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Table8_1"), "t:N|i:91");
}

// The password opens the file and is written nowhere; a wrong one shows
// DAO's description, leaves the current database and empties the log.
TEST_F(AccessConvert, PasswordRightAndWrong) {
    tfjet::Database db = Tables({LongTable("Secret", {1, 2})});
    db.password = "s3cretPW";
    const std::string strMdb = MakeMdb("locked.mdb", db);
    WriteFile(LogPath(), "earlier\r\n");
    const std::string strOldDb = CurrentDb();

    const MessageBoxSeen seen = ConvertWithMessage(strMdb, "wrongPW");
    const std::string strExpected = DaoOpenError(strMdb, "wrongPW");
    ASSERT_FALSE(strExpected.empty());
    EXPECT_EQ(seen.message.utf8_string(), strExpected);
    EXPECT_EQ(seen.caption.utf8_string(), "TABFORGE");
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_EQ(seen.message.utf8_string().find("PW"), std::string::npos);
    EXPECT_EQ(CurrentDb(), strOldDb);
    EXPECT_EQ(ReadFile(LogPath()), "");
    EXPECT_FALSE(fs::exists(StartDir() + "/locked.db"));

    Convert(strMdb, "s3cretPW");
    const std::string strNew = StartDir() + "/locked.db";
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Secret"), "i:1|i:2");
    for (const std::string& strName : FilesIn(StartDir())) {
        const std::string strBytes = ReadFile(StartDir() + "/" + strName);
        EXPECT_EQ(strBytes.find("s3cret"), std::string::npos) << strName;
        EXPECT_EQ(strBytes.find("wrongPW"), std::string::npos) << strName;
    }
}

// A file that is no Access database: DAO's description with the stop icon,
// nothing converted, the tree not refreshed.
TEST_F(AccessConvert, DamagedFileShowsDaoError) {
    const std::string strPath = m_src.File("broken.mdb");
    WriteFile(strPath, std::string(8192, '\x5A'));
    const std::string strOldDb = CurrentDb();

    const MessageBoxSeen seen = ConvertWithMessage(strPath);
    const std::string strExpected = DaoOpenError(strPath, "");
    ASSERT_FALSE(strExpected.empty());
    EXPECT_EQ(seen.message.utf8_string(), strExpected);
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_EQ(CurrentDb(), strOldDb);
    EXPECT_EQ(ReadFile(LogPath()), "");
    EXPECT_FALSE(fs::exists(StartDir() + "/broken.db"));
}

// Finds the data pages of the table with the most of them (Jet 4 pages of
// 4096 bytes: type 1 at offset 0, the owning table's page at offset 4).
std::vector<size_t> DataPagesOfBiggestTable(const std::string& strBytes) {
    const size_t nPage = 4096;
    std::vector<std::pair<uint32_t, size_t>> pages;
    for (size_t p = 1; (p + 1) * nPage <= strBytes.size(); ++p) {
        const unsigned char* pb =
            reinterpret_cast<const unsigned char*>(strBytes.data()) + p * nPage;
        if (pb[0] == 0x01)
            pages.push_back(
                {pb[4] | pb[5] << 8 | pb[6] << 16 | static_cast<uint32_t>(pb[7]) << 24, p});
    }
    uint32_t nBest = 0;
    size_t nBestCount = 0;
    for (const auto& pr : pages) {
        const size_t n = std::count_if(pages.begin(), pages.end(),
                                       [&](const auto& q) { return q.first == pr.first; });
        if (n > nBestCount) {
            nBestCount = n;
            nBest = pr.first;
        }
    }
    std::vector<size_t> result;
    for (const auto& pr : pages)
        if (pr.first == nBest)
            result.push_back(pr.second);
    return result;
}

// A table that breaks down in the middle: its rows are not kept, the
// table finished before stays, the log holds what was written, the tree is
// not refreshed.
TEST_F(AccessConvert, DamagedTableRollsBackTableInHand) {
    std::vector<long long> many(3000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<long long>(i);
    const std::string strMdb =
        MakeMdb("half.mdb", Tables({LongTable("First", {1, 2}), LongTable("Big", many)}));
    std::string strBytes = ReadFile(strMdb);
    const std::vector<size_t> pages = DataPagesOfBiggestTable(strBytes);
    ASSERT_GE(pages.size(), 3u);
    // The row count of the second data page: far more rows than fit.
    strBytes[pages[1] * 4096 + 12] = '\xFF';
    strBytes[pages[1] * 4096 + 13] = '\x7F';
    WriteFile(strMdb, strBytes);
    const std::vector<std::string> treeBefore = TreeTables();

    const MessageBoxSeen seen = ConvertWithMessage(strMdb);
    EXPECT_NE(seen.message.utf8_string().find("Big"), std::string::npos)
        << seen.message.utf8_string();
    EXPECT_TRUE(seen.style & wxICON_ERROR);

    const std::string strNew = StartDir() + "/half.db";
    EXPECT_EQ(CurrentDb(), strNew);
    EXPECT_EQ(TableList(strNew), "t:First|t:Big");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM First"), "i:1|i:2");
    EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM Big"), "i:0");
    // The log: the first table whole, then the rows of Big read before the
    // damage, every line ended.
    const std::string strLog = ReadFile(LogPath());
    const std::string strHead =
        CrLf({"DataBase=half.db", "", "Skipped=MSysObjects", "Table=First", "Field Cnt=1", "N 4 4",
              "1", "2", "Rows=2", "", "", "Table=Big", "Field Cnt=1", "N 4 4", "0", "1"});
    EXPECT_EQ(strLog.substr(0, strHead.size()), strHead);
    EXPECT_EQ(strLog.substr(strLog.size() - 2), "\r\n");
    EXPECT_EQ(strLog.find("\r\n\r\n", strHead.size()), std::string::npos);
    EXPECT_FALSE(fs::exists(DatedLogPath()));
    EXPECT_EQ(TreeTables(), treeBefore);
}

// Cancel in the progress window: the table in hand keeps no rows, the
// tables before stay, the log is closed with what it has, the tree shows
// the new file.
TEST_F(AccessConvert, CancelKeepsFinishedTables) {
    std::vector<long long> many(1000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<long long>(i);
    const std::string strMdb = MakeMdb(
        "cancel.mdb",
        Tables({LongTable("Done", {5, 6}), LongTable("Big", many), LongTable("Later", {9})}));
    std::vector<std::string> steps;
    CConvertProgress::s_testHook = [&](CConvertProgress& progress, const CString& strTable,
                                       long nRecords) {
        if (strTable == "Big" && nRecords == 500)
            progress.Cancel();
        if (nRecords <= 2 || nRecords == 500)
            steps.push_back(std::string(strTable) + ":" + std::to_string(nRecords));
    };

    Convert(strMdb);

    EXPECT_EQ(steps, (std::vector<std::string>{"Done:1", "Done:2", "Big:1", "Big:2", "Big:500"}));
    const std::string strNew = StartDir() + "/cancel.db";
    EXPECT_EQ(CurrentDb(), strNew);
    EXPECT_EQ(TableList(strNew), "t:Done|t:Big");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Done"), "i:5|i:6");
    EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM Big"), "i:0");
    const std::string strLog = ReadFile(LogPath());
    std::vector<std::string> lines = {"DataBase=cancel.db",
                                      "",
                                      "Skipped=MSysObjects",
                                      "Table=Done",
                                      "Field Cnt=1",
                                      "N 4 4",
                                      "5",
                                      "6",
                                      "Rows=2",
                                      "",
                                      "",
                                      "Table=Big",
                                      "Field Cnt=1",
                                      "N 4 4"};
    for (int i = 0; i < 500; ++i)
        lines.push_back(std::to_string(i));
    EXPECT_EQ(strLog, CrLf(lines));
    EXPECT_FALSE(fs::exists(DatedLogPath()));
    EXPECT_EQ(TreeTables(), (std::vector<std::string>{"Done", "Big"}));
}

// Converting twice replaces the new database and the log of the first run.
TEST_F(AccessConvert, SecondRunReplacesDatabaseAndLog) {
    const std::string strMdb = MakeMdb("twice.mdb", Tables({LongTable("A", {1, 2})}));
    Convert(strMdb);
    const std::string strNew = StartDir() + "/twice.db";
    const std::string strFirstLog = ReadFile(LogPath());
    ASSERT_EQ(strFirstLog,
              CrLf({"DataBase=twice.db", "", "Skipped=MSysObjects", "Table=A", "Field Cnt=1",
                    "N 4 4", "1", "2", "Rows=2", "", "", "Total=1 tables, 2 rows, 0 indexes"}));
    // Changes to both files after the first run go with the second.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(strNew.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE Extra (x); INSERT INTO A VALUES (99);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    WriteFile(LogPath(), strFirstLog + "more\r\n");

    Convert(strMdb);

    EXPECT_EQ(TableList(strNew), "t:A");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM A"), "i:1|i:2");
    EXPECT_EQ(ReadFile(LogPath()), strFirstLog);
}

// The new database's name: "mdb" becomes "db"; a name without it takes the
// extension .db; a name that would be the chosen file gets a number.
struct NameCase {
    const char* pszTest;
    const char* pszFile;
    bool bInStartDir;
    const char* pszNewName;
};

class AccessConvertName : public AccessConvert, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AccessConvertName, NewDatabaseName) {
    const NameCase& c = GetParam();
    const std::string strMdb = c.bInStartDir ? StartDir() + "/" + c.pszFile : m_src.File(c.pszFile);
    tfjet::WriteJet4(Tables({LongTable("A", {4})}), strMdb);
    const std::string strMdbBytes = ReadFile(strMdb);

    Convert(strMdb);

    const std::string strNew = StartDir() + "/" + c.pszNewName;
    EXPECT_EQ(CurrentDb(), strNew);
    EXPECT_EQ(Dump(strNew, "SELECT * FROM A"), "i:4");
    EXPECT_EQ(ReadFile(strMdb), strMdbBytes);
    EXPECT_EQ(ReadFile(LogPath()).substr(0, 11 + strlen(c.pszNewName)),
              std::string("DataBase=") + c.pszNewName + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, AccessConvertName,
    ::testing::Values(NameCase{"Plain", "Sales.mdb", false, "Sales.db"},
                      NameCase{"MdbInNameKept", "mdbdata.mdb", false, "mdbdata.db"},
                      NameCase{"AccdbWithMdbInName", "mdb_stuff.accdb", false, "mdb_stuff.db"},
                      NameCase{"UpperCaseExtension", "X.MDB", false, "X.db"},
                      NameCase{"OtherExtension", "archive.acc", false, "archive.db"},
                      NameCase{"ChosenFileInStartDir", "data.db", true, "data_1.db"},
                      NameCase{"MdbInStartDir", "local.mdb", true, "local.db"}),
    [](const ::testing::TestParamInfo<NameCase>& p) { return p.param.pszTest; });

// Linked tables are catalogue entries only: definitions that count, named
// in the log as linked and converted no further.
tfjet::Table LinkedTable(const std::string& strName, int nType) {
    tfjet::Table t;
    t.name = strName;
    t.linkedType = nType;
    t.connect = nType == 6 ? ";DATABASE=C:\\data\\other.mdb" : "ODBC;DSN=sales";
    t.foreignName = "Source";
    return t;
}

TEST_F(AccessConvert, LinkedTablesAreLoggedAndSkipped) {
    Convert(MakeMdb("linked.mdb", Tables({LongTable("Before", {1}), LinkedTable("Other", 6),
                                          LinkedTable("Odbc", 4), LongTable("After", {2})})));
    const std::string strNew = StartDir() + "/linked.db";
    EXPECT_EQ(TableList(strNew), "t:Before|t:After");
    EXPECT_EQ(ReadFile(LogPath()), CrLf({"DataBase=linked.db",
                                         "",
                                         "Skipped=MSysObjects",
                                         "Table=Before",
                                         "Field Cnt=1",
                                         "N 4 4",
                                         "1",
                                         "Rows=1",
                                         "",
                                         "",
                                         "Linked=Other",
                                         "",
                                         "",
                                         "Linked=Odbc",
                                         "",
                                         "",
                                         "Table=After",
                                         "Field Cnt=1",
                                         "N 4 4",
                                         "2",
                                         "Rows=1",
                                         "",
                                         "",
                                         "Total=2 tables, 2 rows, 0 indexes"}));
    EXPECT_EQ(TreeTables(), (std::vector<std::string>{"Before", "After"}));
}

// The limits: as many table definitions as an Access file can hold
// (32,768, system and linked tables counted) and 255 fields are converted;
// a file beyond the table limit ends the conversion with its message.
TEST_F(AccessConvert, ManyTablesConvert) {
    std::vector<tfjet::Table> tables;
    for (int i = 1; i <= 120; ++i)
        tables.push_back(LongTable("T" + std::to_string(i), {i}));
    Convert(MakeMdb("many.mdb", Tables(tables)));
    const std::string strNew = StartDir() + "/many.db";
    EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM sqlite_master WHERE type='table'"), "i:120");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM T120"), "i:120");
    EXPECT_TRUE(fs::exists(DatedLogPath()));
}

TEST_F(AccessConvert, TableLimit) {
    // MSysObjects, one local table and linked ones up to the limit.
    std::vector<tfjet::Table> tables{LongTable("Local", {7})};
    while (tables.size() < 32767)
        tables.push_back(LinkedTable("L" + std::to_string(tables.size()), 6));
    Convert(MakeMdb("full.mdb", Tables(tables)));
    EXPECT_EQ(Dump(StartDir() + "/full.db", "SELECT * FROM Local"), "i:7");
    const std::string strLog = ReadFile(LogPath());
    EXPECT_EQ(std::count(strLog.begin(), strLog.end(), '\n'), 2 + 1 + 7 + 3 * 32766 + 1);
    EXPECT_NE(strLog.find("\r\nLinked=L32766\r\n\r\n\r\n"), std::string::npos);
    ASSERT_TRUE(fs::remove(DatedLogPath())); // that run went through

    tables.push_back(LinkedTable("OneMore", 4));
    const MessageBoxSeen seen = ConvertWithMessage(MakeMdb("over.mdb", Tables(tables)));
    EXPECT_EQ(seen.message.utf8_string(), kTooManyTables);
    EXPECT_EQ(seen.caption.utf8_string(), "TABFORGE");
    const std::string strNew = StartDir() + "/over.db";
    EXPECT_EQ(CurrentDb(), strNew);
    EXPECT_EQ(TableList(strNew), "");
    EXPECT_TRUE(TreeTables().empty());
    EXPECT_EQ(ReadFile(LogPath()), CrLf({"DataBase=over.db", ""}));
    EXPECT_FALSE(fs::exists(DatedLogPath()));
}

TEST_F(AccessConvert, TableOf255Fields) {
    std::vector<tfjet::Column> columns;
    std::vector<Value> row;
    std::string strFieldLine;
    for (int k = 0; k < 255; ++k) {
        columns.push_back({"C" + std::to_string(k), k % 2 ? tfjet::kText : tfjet::kLong, 10});
        row.push_back(k % 2 ? Value::Text("t" + std::to_string(k)) : Value::Int(k));
        strFieldLine += (k ? "," : "") + columns.back().name + (k % 2 ? " 10 10" : " 4 4");
    }
    Convert(MakeMdb("wide.mdb", Tables({MakeTable("W", columns, {row})})));
    const std::string strNew = StartDir() + "/wide.db";
    EXPECT_EQ(Dump(strNew, "SELECT C0, C1, C253, C254 FROM W"), "i:0,t:t1,t:t253,i:254");
    EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM pragma_table_info('W')"), "i:255");
    const std::string strLog = ReadFile(LogPath());
    EXPECT_NE(strLog.find("Field Cnt=255\r\n" + strFieldLine + "\r\n0,t1,2,"), std::string::npos);
}

// A disk that fills up in the middle (every table takes a page of its own
// in the new file): the table in hand is named and keeps no rows, the
// tables finished before stay, the log says where it stopped.
TEST_F(AccessConvert, FullDiskEndsWithMessage) {
    std::vector<tfjet::Table> tables;
    for (int i = 1; i <= 150; ++i)
        tables.push_back(LongTable("T" + std::to_string(i), {i}));
    const std::string strMdb = MakeMdb("disk.mdb", Tables(tables));
    const std::vector<std::string> treeBefore = TreeTables();
    MessageBoxSeen seen;
    {
        FileSizeLimit limit(200 * 1024);
        ASSERT_TRUE(limit.IsSet());
        seen = ConvertWithMessage(strMdb);
    }
    const std::string strMessage = seen.message.utf8_string();
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_NE(strMessage.find(u8"変換は完了していません"), std::string::npos) << strMessage;
    // The table in hand was rolled back before the message showed.
    EXPECT_TRUE(m_bDbFreeWhileShown);
    const size_t nAt = strMessage.find("'T");
    ASSERT_NE(nAt, std::string::npos) << strMessage;
    const int nStopped = std::atoi(strMessage.c_str() + nAt + 2);
    ASSERT_GT(nStopped, 1) << strMessage;
    ASSERT_LT(nStopped, 150) << strMessage;
    const std::string strStopped = "T" + std::to_string(nStopped);
    EXPECT_EQ(strMessage.substr(nAt, strStopped.size() + 2), "'" + strStopped + "'");

    const std::string strNew = StartDir() + "/disk.db";
    EXPECT_EQ(CurrentDb(), strNew);
    for (int i = 1; i < nStopped; ++i)
        EXPECT_EQ(Dump(strNew, "SELECT * FROM T" + std::to_string(i)), "i:" + std::to_string(i));
    const std::string strRest = Dump(strNew, "SELECT count(*) FROM " + strStopped);
    EXPECT_TRUE(strRest == "i:0" || strRest.rfind("<error> no such table", 0) == 0) << strRest;
    EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM sqlite_master WHERE name IN ('T" +
                               std::to_string(nStopped + 1) + "', 'T150')"),
              "i:0");
    EXPECT_EQ(Dump(strNew, "PRAGMA integrity_check"), "t:ok");
    const std::string strLog = ReadFile(LogPath());
    const std::string strTail = "\r\n\r\nTable=" + strStopped + "\r\nField Cnt=1\r\n";
    const size_t nTail = strLog.find(strTail);
    ASSERT_NE(nTail, std::string::npos) << strLog;
    EXPECT_NE(strLog.find("\r\nStopped=" + strStopped + "\r\nError=", nTail), std::string::npos)
        << strLog.substr(nTail);
    EXPECT_EQ(strLog.substr(strLog.size() - 2), "\r\n");
    EXPECT_FALSE(fs::exists(DatedLogPath()));
    EXPECT_EQ(TreeTables(), treeBefore);
}

// Each step of a table's conversion failing on its own, by SQLite's own
// refusal: making the table, beginning its transaction, preparing its
// insert, inserting a row, committing. The second of two tables fails; the
// message names it with SQLite's text, the log closes with the lines
// Stopped= and Error= of that text, the table keeps no rows, the first
// table stays whole.
struct StepFailure {
    const char* name;
    std::function<void(SqliteFaults&)> arm;
    const char* error; // SQLite's text
    bool bTableMade;   // whether the failing table is there (empty)
};

void PrintTo(const StepFailure& c, std::ostream* os) {
    *os << c.name;
}

// Refuses the statements of an action from its nth one on.
std::function<bool(int, const std::string&)> RefuseFrom(int nAction, const char* pszArg, int nth) {
    auto count = std::make_shared<int>(0);
    return [=](int nActionSeen, const std::string& strArg) {
        return nActionSeen == nAction && strArg == pszArg && ++*count >= nth;
    };
}

class AccessConvertStep : public AccessConvert,
                          public ::testing::WithParamInterface<StepFailure> {};

TEST_P(AccessConvertStep, FailureStopsAtTheTableWithSqlitesText) {
    const StepFailure& c = GetParam();
    const std::string strMdb =
        MakeMdb("steps.mdb", Tables({LongTable("T1", {1, 2}), LongTable("T2", {1, 2, 3, 4, 5})}));
    const std::vector<std::string> treeBefore = TreeTables();
    MessageBoxSeen seen;
    {
        SqliteFaults faults;
        c.arm(faults);
        const ScopedSqliteFaults armed(faults);
        seen = ConvertWithMessage(strMdb);
    }

    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_EQ(seen.message.utf8_string(),
              std::string(u8"テーブル 'T2' を書き込めませんでした。変換は完了していません。\n") +
                  c.error);
    const std::string strNew = StartDir() + "/steps.db";
    EXPECT_EQ(Dump(strNew, "SELECT * FROM T1"), "i:1|i:2");
    EXPECT_EQ(TableList(strNew), c.bTableMade ? "t:T1|t:T2" : "t:T1");
    if (c.bTableMade) {
        EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM T2"), "i:0");
    }
    EXPECT_EQ(Dump(strNew, "PRAGMA integrity_check"), "t:ok");
    const std::string strLog = ReadFile(LogPath());
    const std::string strClosing = CrLf({"Stopped=T2", std::string("Error=") + c.error});
    ASSERT_GE(strLog.size(), strClosing.size()) << strLog;
    EXPECT_EQ(strLog.substr(strLog.size() - strClosing.size()), strClosing) << strLog;
    EXPECT_NE(strLog.find(CrLf({"Table=T2", "Field Cnt=1"})), std::string::npos) << strLog;
    EXPECT_FALSE(fs::exists(DatedLogPath()));
    EXPECT_EQ(TreeTables(), treeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AccessConvertStep,
    ::testing::Values(
        StepFailure{"MakingTheTable",
                    [](SqliteFaults& f) {
                        f.refuse = [](int nAction, const std::string& strArg) {
                            return nAction == SQLITE_CREATE_TABLE && strArg != "T1";
                        };
                    },
                    "not authorized", false},
        StepFailure{"BeginningItsTransaction",
                    [](SqliteFaults& f) { f.refuse = RefuseFrom(SQLITE_TRANSACTION, "BEGIN", 2); },
                    "not authorized", true},
        StepFailure{"PreparingItsInsert",
                    [](SqliteFaults& f) {
                        f.refuse = [](int nAction, const std::string& strArg) {
                            return nAction == SQLITE_INSERT && strArg == "T2";
                        };
                    },
                    "not authorized", true},
        StepFailure{"InsertingARow",
                    [](SqliteFaults& f) {
                        f.strOnOpen = "CREATE TEMP TRIGGER refuse_row BEFORE INSERT ON main.T2 "
                                      "WHEN NEW.N = 3 BEGIN SELECT tf_fail('row 3 refused'); END";
                    },
                    "row 3 refused", true},
        StepFailure{"Committing",
                    [](SqliteFaults& f) { f.refuse = RefuseFrom(SQLITE_TRANSACTION, "COMMIT", 2); },
                    "not authorized", true}),
    [](const ::testing::TestParamInfo<StepFailure>& p) { return p.param.name; });

// A start folder that takes no file is said before the Access file is
// read: the file's wrong password never comes up, nothing changes.
TEST_F(AccessConvert, UnwritableStartFolderSaidFirst) {
    tfjet::Database db = Tables({LongTable("A", {1})});
    db.password = "pw";
    const std::string strMdb = MakeMdb("locked.mdb", db);
    const std::string strOldDb = CurrentDb();
    const std::string strGone = m_src.File("gone");
    fs::create_directory(strGone);
    fs::remove(strGone);
    View()->m_strCurDir = CString(strGone.c_str());

    const MessageBoxSeen seen = ConvertWithMessage(strMdb, "wrong");

    EXPECT_EQ(seen.message.utf8_string(),
              u8"フォルダ '" + strGone + u8"' に書き込めません。変換は完了していません。");
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_EQ(CurrentDb(), strOldDb);
    EXPECT_EQ(std::string(View()->m_strDbName), strOldDb);
    EXPECT_FALSE(fs::exists(strGone));
}

// A Japanese Access 97 file: its table names, field names and texts come
// through in Japanese, every row as the file was written; names that
// differ only in Japanese stay apart, so no table falls to form 2.
TEST_F(AccessConvert, JapaneseAccess97File) {
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 300; ++i) // more rows than a 2 KB page holds
        rows.push_back({Value::Int(i), Value::Text(u8"社員" + std::to_string(i)),
                        Value::Text(i % 7 ? u8"メモ、カンマなし" : u8"ﾊﾝｶｸ,ｶﾝﾏ")});
    tfjet::Database db;
    db.codePage = 932;
    db.sortOrder = 0x411;
    db.password = u8"秘密";
    db.tables = {
        MakeTable(
            u8"社員",
            {{u8"番号", tfjet::kLong}, {u8"氏名", tfjet::kText, 20}, {u8"備考", tfjet::kMemo}},
            rows),
        MakeTable(u8"部署", {{u8"名前", tfjet::kText, 20}, {u8"名簿", tfjet::kLong}},
                  {{Value::Text(u8"営業"), Value::Int(1)}})};
    const std::string strMdb = m_src.File(u8"名簿97.mdb");
    tfjet::WriteJet3(db, strMdb);

    Convert(strMdb, u8"秘密");

    const std::string strNew = StartDir() + u8"/名簿97.db";
    ASSERT_EQ(CurrentDb(), strNew);
    EXPECT_EQ(TableList(strNew), "t:社員|t:部署");
    EXPECT_EQ(Dump(strNew, "SELECT sql FROM sqlite_master WHERE rowid=1"),
              "t:CREATE TABLE \"社員\" (\"番号\" INTEGER, \"氏名\" VARCHAR(20), \"備考\" TEXT)");
    // Every row of the fixture.
    std::string strExpected;
    for (const std::vector<Value>& row : rows)
        strExpected += std::string(strExpected.empty() ? "" : "|") +
                       "i:" + std::to_string(row[0].n) + ",t:" + row[1].s + ",t:" + row[2].s;
    EXPECT_EQ(Dump(strNew, "SELECT * FROM \"社員\" ORDER BY rowid"), strExpected);
    EXPECT_NE(
        ReadFile(LogPath()).find("Table=部署\r\nField Cnt=2\r\n名前 10 20,名簿 4 4\r\n営業,1\r\n"),
        std::string::npos);
}

// A Jet 3 table that Access has edited: deleted rows stay out, rows moved
// to an overflow page come in their place, deleted columns are no columns.
TEST_F(AccessConvert, EditedAccess97Table) {
    tfjet::Column gone{"Gone", tfjet::kLong};
    gone.deleted = true;
    tfjet::Table t =
        MakeTable("Edited", {{"ID", tfjet::kLong}, gone, {"Name", tfjet::kText, 20}}, {});
    std::string strExpected;
    for (int i = 0; i < 400; ++i) {
        t.rows.push_back({Value::Int(i), Value::Int(-1), Value::Text(u8"行" + std::to_string(i))});
        if (i % 5 == 2) {
            t.deletedRows.push_back(static_cast<size_t>(i));
            continue;
        }
        if (i % 9 == 4)
            t.overflowRows.push_back(static_cast<size_t>(i));
        strExpected += std::string(strExpected.empty() ? "" : "|") + "i:" + std::to_string(i) +
                       ",t:" + "行" + std::to_string(i);
    }
    tfjet::Database db = Tables({t});
    db.codePage = 932;
    const std::string strMdb = m_src.File("edited97.mdb");
    tfjet::WriteJet3(db, strMdb);

    Convert(strMdb);

    const std::string strNew = StartDir() + "/edited97.db";
    EXPECT_EQ(Dump(strNew, "SELECT sql FROM sqlite_master"),
              "t:CREATE TABLE \"Edited\" (\"ID\" INTEGER, \"Name\" VARCHAR(20))");
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Edited ORDER BY rowid"), strExpected);
}

// What the sqlite3 shell reads from a database: one line a row, values as
// "typeof:quote(value)" joined by ' '.
std::string ShellRows(const std::string& strDb, const std::string& strColumns,
                      const std::string& strTable) {
    std::string strSelect;
    size_t nPos = 0;
    while (nPos <= strColumns.size()) {
        size_t nEnd = strColumns.find(',', nPos);
        if (nEnd == std::string::npos)
            nEnd = strColumns.size();
        const std::string strColumn = strColumns.substr(nPos, nEnd - nPos);
        strSelect += std::string(strSelect.empty() ? "" : " || ' ' || ") + "typeof(" + strColumn +
                     ") || ':' || quote(" + strColumn + ")";
        nPos = nEnd + 1;
    }
    return RunCommand("sqlite3 '" + strDb + "' \"SELECT " + strSelect + " FROM " + strTable +
                      " ORDER BY rowid\"");
}

// Date/Time Extended as stored: days since 1 January of the year 1, then
// seconds and 100 nanoseconds of the day.
std::string ExtDate(long long nDays, long long nSeconds, long long nTicks) {
    char sz[64];
    std::snprintf(sz, sizeof(sz), "%019lld:%012lld%07lld:7", nDays, nSeconds, nTicks);
    return std::string(sz, 42);
}

// Every Access type through the real form: each column declared for its
// kind, each value exact in its storage class as the sqlite3 shell reads
// it, NULL as NULL; the log keeps the value texts it always had.
TEST_F(AccessConvert, EveryTypeKeepsItsValue) {
    const std::string guid("\x01\x23\x45\x67\x89\xAB\xCD\xEF\x10\x32\x54\x76\x98\xBA\xDC\xFE", 16);
    tfjet::Database db = Tables({MakeTable(
        "Types",
        {{"Yes", tfjet::kBool},
         {"B", tfjet::kByte},
         {"I", tfjet::kInt},
         {"L", tfjet::kLong},
         {"C", tfjet::kMoney},
         {"S", tfjet::kFloat},
         {"D", tfjet::kDouble},
         {"T", tfjet::kDate},
         {"Bin", tfjet::kBinary, 16},
         {"Txt", tfjet::kText, 20},
         {"Ole", tfjet::kOle},
         {"Memo", tfjet::kMemo},
         {"G", tfjet::kGuid},
         {"N", tfjet::kNumeric, 0, 28, 4},
         {"Big", tfjet::kBigInt},
         {"X", tfjet::kExtDate}},
        {// Minimums, the earliest dates.
         {Value::Int(1), Value::Int(0), Value::Int(-32768), Value::Int(-2147483647 - 1),
          Value::Int(-9223372036854775807LL - 1), Value::Real(-3.4028234663852886e38),
          Value::Real(-1.7976931348623157e308), Value::Real(-657434.0),
          Value::Bytes(std::string("\x00\x00", 2)), Value::Text(""), Value::Bytes(""),
          Value::Text(""), Value::Bytes(guid), Value::Int(-9223372036854775807LL),
          Value::Int(-9223372036854775807LL - 1), Value::Text(ExtDate(0, 0, 0))},
         // Maximums, the latest dates, times with seconds.
         {Value::Int(0), Value::Int(255), Value::Int(32767), Value::Int(2147483647),
          Value::Int(9223372036854775807LL), Value::Real(0.1), Value::Real(1234.5678901234567),
          Value::Real(2958465.0 + 86399.0 / 86400.0), Value::Bytes(std::string("\xFF\x00\x01", 3)),
          Value::Text("O'Brien, 007"), Value::Bytes(std::string(5000, '\0') + "end"),
          Value::Text(u8"日本語"), Value::Bytes(std::string(16, '\xFF')), Value::Int(12345),
          Value::Int(9223372036854775807LL), Value::Text(ExtDate(3652058, 86399, 9999999))},
         // Fractions, dates before 1900 and after 2099.
         {Value::Int(1), Value::Int(10), Value::Int(-5), Value::Int(7), Value::Int(12345),
          Value::Real(0.25), Value::Real(-2.5e-300), Value::Real(-1.25),
          Value::Bytes(std::string(1, '\0')), Value::Text("a,b"), Value::Bytes("x"),
          Value::Text("line1\r\nline2"), Value::Null(), Value::Int(-5),
          Value::Int(9007199254740993LL), Value::Text(ExtDate(766644, 52200, 1234567))},
         // NULL everywhere (a Yes/No has no NULL: No).
         std::vector<Value>(16)})});
    Convert(MakeMdb("types.mdb", db));

    const std::string strNew = StartDir() + "/types.db";
    EXPECT_EQ(Dump(strNew, "SELECT sql FROM sqlite_master"),
              "t:CREATE TABLE \"Types\" (\"Yes\" BOOLEAN, \"B\" INTEGER, \"I\" INTEGER, \"L\" "
              "INTEGER, \"C\" DECIMAL(19,4), \"S\" REAL, \"D\" REAL, \"T\" DATETIME TEXT, \"Bin\" "
              "BLOB, \"Txt\" VARCHAR(20), \"Ole\" BLOB, \"Memo\" TEXT, \"G\" TEXT, \"N\" "
              "DECIMAL(28,4), \"Big\" INTEGER, \"X\" DATETIME TEXT)");
    EXPECT_EQ(ShellRows(strNew, "Yes,B,I,L,S,D,T,Txt,Memo,G,Big,X", "Types"),
              "integer:1 integer:0 integer:-32768 integer:-2147483648 "
              "real:-3.40282346638528859772e+38 real:-1.79769313486231562234e+308 "
              "text:'0100-01-01 00:00:00' text:'' text:'' "
              "text:'{67452301-AB89-EFCD-1032-547698BADCFE}' integer:-9223372036854775808 "
              "text:'0001-01-01 00:00:00.0000000'\n"
              "integer:0 integer:255 integer:32767 integer:2147483647 "
              "real:1.00000001490116119384e-01 real:1.23456789012345666376e+03 "
              "text:'9999-12-31 23:59:59' "
              "text:'O''Brien, 007' text:'日本語' text:'{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}' "
              "integer:9223372036854775807 text:'9999-12-31 23:59:59.9999999'\n"
              "integer:1 integer:10 integer:-5 integer:7 real:0.25 real:-2.5e-300 "
              "text:'1899-12-29 06:00:00' text:'a,b' text:'line1\r\nline2' null:NULL "
              "integer:9007199254740993 text:'2100-01-01 14:30:00.1234567'\n"
              "integer:0 null:NULL null:NULL null:NULL null:NULL null:NULL null:NULL "
              "null:NULL null:NULL null:NULL null:NULL null:NULL\n");
    // Every bit of the reals, every byte of the binaries.
    EXPECT_EQ(RunCommand("sqlite3 '" + strNew +
                         "' \"SELECT D = 1234.5678901234567, S = CAST(0.1 AS REAL), hex(Bin), "
                         "length(Ole), hex(substr(Ole, 5000)) FROM Types WHERE rowid = 2\""),
              "1|0|FF0001|5003|00656E64\n");
    EXPECT_EQ(ShellRows(strNew, "Bin,Ole", "Types"),
              "blob:X'0000' blob:X''\nblob:X'FF0001' blob:X'" + std::string(10000, '0') +
                  "656E64'\nblob:X'00' blob:X'78'\nnull:NULL null:NULL\n");
    // Currency and Decimal: whole values as integers, others as the nearest
    // real (-922337203685477.5808 is -922337203685477.625, 2^-3 apart from
    // its neighbours); both compare as numbers.
    EXPECT_EQ(ShellRows(strNew, "C,N", "Types"),
              "real:-9.22337203685477625015e+14 real:-9.22337203685477625015e+14\n"
              "real:9.22337203685477625015e+14 real:1.2345\n"
              "real:1.2345 real:-0.0005\n"
              "null:NULL null:NULL\n");
    EXPECT_EQ(RunCommand("sqlite3 '" + strNew +
                         "' \"SELECT C = -922337203685477.5808, N = 1.2345, typeof(C + 0) FROM "
                         "Types WHERE rowid < 3\""),
              "1|0|real\n0|1|real\n");
    EXPECT_EQ(
        RunCommand("sqlite3 '" + strNew + "' \"SELECT count(*) FROM Types WHERE C > 1 AND N < 2\""),
        "2\n");
    // SQLite's date functions read the dates.
    EXPECT_EQ(RunCommand("sqlite3 '" + strNew +
                         "' \"SELECT date(T, '+1 day'), strftime('%H:%M:%f', X) FROM Types "
                         "WHERE rowid = 3\""),
              "1899-12-30|14:30:00.123\n");

    // The log keeps the texts of the values as before.
    const std::string strLog = ReadFile(LogPath());
    EXPECT_NE(strLog.find("\r\nTRUE,0x00,-32768,-2147483648,-922337203685477.5808,"
                          "-3.402823e+038,-1.797693e+308,01 01 00,Array of VT_UI1,,"
                          "Array of VT_UI1,,Array of VT_UI1,Fish,-9223372036854775808,"
                          "Invalid DateTime\r\n"),
              std::string::npos)
        << strLog;
    EXPECT_NE(strLog.find("\r\nFALSE,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
                          "NULL,NULL,NULL\r\nRows=4\r\n"),
              std::string::npos)
        << strLog;
}

// Files in the format of each Access version, 97 to 2019, with the version
// field as Access writes it: the same table converts the same way.
TEST_F(AccessConvert, EveryAccessVersionConverts) {
    const struct {
        const char* pszName;
        int nVersion;
        int nSubVersion;
    } versions[] = {{"access97", 0, 0},   {"access2000", 1, 0}, {"access2007", 2, 0},
                    {"access2010", 3, 1}, {"access2013", 4, 1}, {"access2016", 5, 0},
                    {"access2019", 6, 0}};
    tfjet::Table t =
        MakeTable("Orders",
                  {{"ID", tfjet::kLong},
                   {"Customer", tfjet::kText, 30},
                   {"Total", tfjet::kMoney},
                   {"Placed", tfjet::kDate}},
                  {{Value::Int(1), Value::Text("Ann"), Value::Int(125000), Value::Real(38791.5)},
                   {Value::Int(2), Value::Null(), Value::Int(-12500), Value::Real(-1.25)}});
    for (const auto& v : versions) {
        tfjet::Database db = Tables({t});
        db.version = v.nVersion;
        db.subVersion = v.nSubVersion;
        const std::string strMdb = m_src.File(std::string(v.pszName) + ".mdb");
        if (v.nVersion == 0)
            tfjet::WriteJet3(db, strMdb);
        else
            tfjet::WriteJet4(db, strMdb);
        Convert(strMdb);
        const std::string strNew = StartDir() + "/" + v.pszName + ".db";
        EXPECT_EQ(Dump(strNew, "SELECT * FROM Orders ORDER BY rowid"),
                  "i:1,t:Ann,r:12.5,t:2006-03-15 12:00:00|i:2,n,r:-1.25,t:1899-12-29 06:00:00")
            << v.pszName;
    }
}

// Files of Access 2007 to 2019: calculated fields give their stored value
// typed by their result type, Large Number its number, Date/Time Extended
// the date to seven decimals. Complex fields and the tables behind them,
// system tables and the catalogue are left out and named once.
TEST_F(AccessConvert, LaterFieldsAndTablesAccessKeeps) {
    tfjet::Column total{"Total", tfjet::kLong};
    total.calculated = true;
    tfjet::Column label{"Label", tfjet::kText, 30};
    label.calculated = true;
    tfjet::Column files{"Files", tfjet::kComplex};
    files.complexId = 3;
    tfjet::Table later = MakeTable(
        "Later", {{"Big", tfjet::kBigInt}, {"When", tfjet::kExtDate}, total, label, files},
        {{Value::Int(9007199254740993LL), Value::Text(ExtDate(732384, 43200, 0)), Value::Int(42),
          Value::Text(u8"合計"), Value::Int(1)},
         {Value::Int(-7), Value::Null(), Value::Null(), Value::Null(), Value::Null()}});
    later.flags = 0x00040000;
    tfjet::Table flat = MakeTable("f_00112233445566778899AABBCCDDEEFF_Files",
                                  {{"FileName", tfjet::kText, 255}, {"_Files", tfjet::kLong}},
                                  {{Value::Text("a.txt"), Value::Int(1)}});
    flat.flags = 0x800A0000u;
    tfjet::Table type = MakeTable("MSysComplexType_Attachment",
                                  {{"FileName", tfjet::kText, 255}, {"FileData", tfjet::kOle}}, {});
    type.flags = 0x80030000u;
    tfjet::Table complexColumns =
        MakeTable("MSysComplexColumns",
                  {{"ColumnName", tfjet::kText, 64},
                   {"ComplexID", tfjet::kLong},
                   {"ComplexTypeObjectID", tfjet::kLong},
                   {"ConceptualTableID", tfjet::kLong},
                   {"FlatTableID", tfjet::kLong}},
                  {{Value::Text("Files"), Value::Int(3), Value::TableId(type.name),
                    Value::TableId("Later"), Value::TableId(flat.name)}});
    complexColumns.system = true;
    tfjet::Table system = LongTable("Switchboard", {1});
    system.flags = 0x00000002;
    tfjet::Database db = Tables({complexColumns, type, later, flat, system});
    for (int nVersion : {3, 6}) {
        db.version = nVersion;
        const std::string strName = "v" + std::to_string(nVersion);
        Convert(MakeMdb(strName + ".accdb", db));
        const std::string strNew = StartDir() + "/" + strName + ".db";
        EXPECT_EQ(TableList(strNew), "t:Later") << nVersion;
        EXPECT_EQ(Dump(strNew, "SELECT * FROM Later ORDER BY rowid"),
                  "i:9007199254740993,t:2006-03-15 12:00:00.0000000,i:42,t:合計|i:-7,n,n,n")
            << nVersion;
        EXPECT_EQ(
            ReadFile(LogPath()),
            CrLf({"DataBase=" + strName + ".db", "", "Skipped=MSysObjects",
                  "Skipped=MSysComplexColumns", "Skipped=MSysComplexType_Attachment", "Table=Later",
                  "Skipped=Later.Files", "Field Cnt=4", "Big 16 8,When 8 42,Total 4 4,Label 10 30",
                  "9007199254740993,03 15 06,42,合計", "-7,NULL,NULL,NULL", "Rows=2", "", "",
                  "Skipped=f_00112233445566778899AABBCCDDEEFF_Files", "Skipped=Switchboard",
                  "Total=1 tables, 2 rows, 0 indexes"}))
            << nVersion;
    }
}

// Keys, indexes and relationships: the primary key as the table's own,
// composite and descending indexes on the same columns in the same order,
// an enforced relationship as a foreign key with its cascades (and the
// index Access made for it on the child's column), the other named in the
// log; a unique index over rows that are not unique and the indexes of a
// table with numbered columns left out with the reason; the missing parent
// of a row named. The caption and the log give the counts.
TEST_F(AccessConvert, KeysIndexesAndRelationships) {
    tfjet::Table customers = MakeTable(
        "Customers", {{"ID", tfjet::kLong}, {"Name", tfjet::kText, 40}, {"City", tfjet::kText, 40}},
        {{Value::Int(1), Value::Text("Ann"), Value::Text("Oslo")},
         {Value::Int(2), Value::Text("Bo"), Value::Text("Oslo")}});
    customers.indexes = {{"PrimaryKey", {"ID"}, true, false},
                         {"NameCity", {"Name", "-City"}, false, true},
                         {"City", {"City"}, false, false}};
    tfjet::Table orders = MakeTable(
        "Orders",
        {{"OrderID", tfjet::kLong}, {"CustomerID", tfjet::kLong}, {"Agent", tfjet::kLong}},
        {{Value::Int(10), Value::Int(1), Value::Int(2)},
         {Value::Int(11), Value::Int(7), Value::Int(1)}, // no customer 7
         {Value::Int(12), Value::Null(), Value::Int(9)}});
    orders.indexes = {{"PrimaryKey", {"OrderID"}, true, false}};
    tfjet::Table dupes =
        MakeTable("Dupes", {{"Code", tfjet::kText, 10}}, {{Value::Text("A")}, {Value::Text("A")}});
    dupes.indexes = {{"Code", {"Code"}, false, true}};
    tfjet::Table twice = MakeTable("Twice", {{"a", tfjet::kLong}, {"A", tfjet::kLong}},
                                   {{Value::Int(1), Value::Int(2)}});
    twice.indexes = {{"PrimaryKey", {"a"}, true, false}};
    tfjet::Database db = Tables({orders, customers, dupes, twice});
    db.relationships = {{"CustomersOrders", "Customers", "Orders", {{"ID", "CustomerID"}}, 0x1100},
                        {"AgentOf", "Customers", "Orders", {{"ID", "Agent"}}, 0x2},
                        {"TwiceOrders", "Twice", "Orders", {{"a", "Agent"}}, 0}};
    Convert(MakeMdb("keys.mdb", db));

    const std::string strNew = StartDir() + "/keys.db";
    EXPECT_EQ(Dump(strNew, "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
                           "ORDER BY rowid"),
              "t:Orders_CustomersOrders,t:Orders|t:Orders_TwiceOrders,t:Orders|"
              "t:Customers_NameCity,t:Customers|t:Customers_City,t:Customers");
    EXPECT_EQ(Dump(strNew, "SELECT name, \"unique\" FROM pragma_index_list('Customers') "
                           "ORDER BY name"),
              "t:Customers_City,i:0|t:Customers_NameCity,i:1");
    EXPECT_EQ(Dump(strNew, "SELECT name, desc FROM pragma_index_xinfo('Customers_NameCity') "
                           "WHERE key ORDER BY seqno"),
              "t:Name,i:0|t:City,i:1");
    // The keys are the tables' own: a Long key is the rowid.
    EXPECT_EQ(Dump(strNew, "SELECT name, pk FROM pragma_table_info('Orders') WHERE pk"),
              "t:OrderID,i:1");
    EXPECT_EQ(Dump(strNew, "SELECT rowid FROM Orders WHERE OrderID = 11"), "i:11");
    EXPECT_EQ(Dump(strNew, "SELECT \"table\", \"from\", \"to\", on_update, on_delete FROM "
                           "pragma_foreign_key_list('Orders')"),
              "t:Customers,t:CustomerID,t:ID,t:CASCADE,t:CASCADE");
    EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM pragma_foreign_key_list('Twice')"), "i:0");
    // The rows stay as Access held them, the orphan included.
    EXPECT_EQ(Dump(strNew, "SELECT * FROM Orders ORDER BY rowid"),
              "i:10,i:1,i:2|i:11,i:7,i:1|i:12,n,i:9");
    EXPECT_EQ(Dump(strNew, "SELECT count(*) FROM Dupes"), "i:2");
    EXPECT_EQ(Dump(strNew, "SELECT sql FROM sqlite_master WHERE name = 'Twice'"),
              "t:CREATE TABLE \"Twice\" (F0, F1)");

    const std::string strLog = ReadFile(LogPath());
    for (const std::string& strPart :
         {std::string("\r\nRows=2\r\nIndexSkipped=Dupes.Code: UNIQUE constraint failed: "
                      "Dupes.Code\r\n\r\n\r\n"),
          std::string("\r\nRows=1\r\nIndexSkipped=Twice.PrimaryKey: ") +
              std::string(u8"列の名前が F0、F1 … に変わったため作れません") + "\r\n",
          std::string("\r\nRelationship=AgentOf: Orders(Agent) -> Customers(ID), ") +
              std::string(u8"参照整合性なし") +
              "\r\nRelationship=TwiceOrders: Orders(Agent) -> Twice(a), "
              "外部キーにできません\r\nForeignKeyViolation=Orders,11,Customers\r\nTotal=4 tables, "
              "8 "
              "rows, "
              "6 indexes\r\n"})
        EXPECT_NE(strLog.find(strPart), std::string::npos) << strPart << "\n" << strLog;
    EXPECT_EQ(std::string(g_pFrameWnd->GetWindowText()),
              u8"TableForge - テーブル 4、行 8、インデックス 6 を変換しました。");
}

// The window's button and the command line write the same database from
// the same Access file: schema, keys, defaults, comments and rows, byte for
// byte in sqlite3's dump, and the same log but for the database's name,
// each file with the same mode.
TEST_F(AccessConvert, CommandLineGivesTheSameDatabase) {
    tfjet::Table parent = MakeTable(
        "Parent", {{"ID", tfjet::kLong}, {"Name", tfjet::kText, 30}, {"Active", tfjet::kBool}},
        {{Value::Int(3), Value::Text("Ann"), Value::Int(1)},
         {Value::Int(8), Value::Text("Bo"), Value::Int(0)}});
    parent.columns[0].autoNumber = true;
    parent.columns[1].required = true;
    parent.columns[1].description = "Full name";
    parent.columns[2].defaultValue = "Yes";
    parent.description = "People";
    parent.indexes = {{"PrimaryKey", {"ID"}, true, false}};
    tfjet::Table child = MakeTable(
        "Child", {{"ParentID", tfjet::kLong}, {"Line", tfjet::kInt}, {"At", tfjet::kDate}},
        {{Value::Int(3), Value::Int(1), Value::Real(38792.5)}});
    child.columns[2].defaultValue = "Now()";
    child.indexes = {{"PrimaryKey", {"ParentID", "Line"}, true, false}};
    tfjet::Table empty = MakeTable("Nothing", {{"X", tfjet::kText, 5}}, {});
    tfjet::Database db = Tables({parent, child, empty});
    db.relationships = {{"ParentChild", "Parent", "Child", {{"ID", "ParentID"}}, 0x1000}};
    const std::string strMdb = MakeMdb("same.mdb", db);

    Convert(strMdb);
    const std::string strWindow = StartDir() + "/same.db";
    const std::string strCommand = m_src.File("command.db");
    EXPECT_EQ(RunCommand("env -u DISPLAY '" + std::string(TF_PROGRAM_PATH) + "' --convert '" +
                         strMdb + "' --output '" + strCommand + "' --log '" +
                         m_src.File("command.txt") + "' >/dev/null 2>&1; echo $?"),
              "0\n");

    const std::string strDump = RunCommand("sqlite3 '" + strWindow + "' .dump");
    EXPECT_NE(strDump.find("PRIMARY KEY AUTOINCREMENT"), std::string::npos) << strDump;
    EXPECT_EQ(RunCommand("sqlite3 '" + strCommand + "' .dump"), strDump);
    const std::string strLog = ReadFile(LogPath());
    const std::string strCommandLog = ReadFile(m_src.File("command.txt"));
    EXPECT_EQ(strLog.rfind("DataBase=same.db\r\n", 0), 0u);
    EXPECT_EQ(strCommandLog.rfind("DataBase=command.db\r\n", 0), 0u);
    EXPECT_EQ(strCommandLog.substr(strCommandLog.find('\n')), strLog.substr(strLog.find('\n')));
    struct stat window {
    }, command{};
    ASSERT_EQ(stat(strWindow.c_str(), &window), 0);
    ASSERT_EQ(stat(strCommand.c_str(), &command), 0);
    EXPECT_EQ(window.st_mode & 0777, command.st_mode & 0777);
}

// Encrypted files of Access 2007 to 2019 (RC4 CryptoAPI and agile, made by
// the test tool as Access makes them) convert with the password typed into
// "Pass". A wrong password, none, and a damaged or unsupported encryption
// header show their message: the current database stays, the log is empty,
// no new file is made, and the password is written nowhere.
TEST_F(AccessConvert, EncryptedAccessFiles) {
    const std::string strPassword = u8"Kagi 鍵ﾊﾟｽ";
    tfjet::Database db = Tables({MakeTable(
        "Locked", {{"N", tfjet::kLong}, {"Name", tfjet::kText, 30}},
        {{Value::Int(7), Value::Text(u8"秘密の行")}, {Value::Null(), Value::Text("O'Brien")}})});
    const struct {
        const char* pszName;
        int nVersion;
        tfjet::Encryption enc;
    } kinds[] = {{"rc4.accdb", 2, tfjet::Access2007Rc4(strPassword)},
                 {"agile.accdb", 6, tfjet::Access2013Agile(strPassword)}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.pszName);
        db.version = kind.nVersion;
        const std::vector<unsigned char> bytes =
            tfjet::EncryptAccdb(tfjet::BuildJet4(db), kind.enc);
        const std::string strMdb = m_src.File(kind.pszName);
        WriteFile(strMdb, bytes);
        const std::string strNew =
            StartDir() + "/" + fs::path(kind.pszName).stem().string() + ".db";

        for (const std::string& strWrong :
             {std::string(), std::string("Kagi"), strPassword + "x"}) {
            WriteFile(LogPath(), "earlier\r\n");
            const std::string strOldDb = CurrentDb();
            const std::vector<std::string> before = FilesIn(StartDir());
            const MessageBoxSeen seen = ConvertWithMessage(strMdb, strWrong);
            EXPECT_EQ(seen.message.utf8_string(), u8"パスワードが正しくありません。") << strWrong;
            EXPECT_TRUE(seen.style & wxICON_ERROR);
            EXPECT_EQ(CurrentDb(), strOldDb);
            EXPECT_EQ(ReadFile(LogPath()), "");
            EXPECT_EQ(FilesIn(StartDir()), before);
        }

        Convert(strMdb, strPassword);
        EXPECT_EQ(CurrentDb(), strNew);
        EXPECT_EQ(Dump(strNew, "SELECT * FROM Locked ORDER BY rowid"),
                  "i:7,t:秘密の行|n,t:O'Brien");
        EXPECT_EQ(TreeTables(), std::vector<std::string>{"Locked"});
        const std::string strLog = ReadFile(LogPath());
        EXPECT_NE(strLog.find("Table=Locked"), std::string::npos);
        for (const std::string& strName : FilesIn(StartDir())) {
            const std::string strFile = ReadFile(StartDir() + "/" + strName);
            EXPECT_EQ(strFile.find("Kagi"), std::string::npos) << strName;
            EXPECT_EQ(strFile.find(strPassword), std::string::npos) << strName;
        }
    }

    // Damaged and unsupported headers: the length of the encryption
    // information past the end of the page, a version no kind has, and a
    // descriptor cut short.
    std::vector<unsigned char> agile =
        tfjet::EncryptAccdb(tfjet::BuildJet4(db), tfjet::Access2013Agile(strPassword));
    std::vector<unsigned char> pastEnd = agile;
    pastEnd[tfjet::kEncryptionInfoOffset] = 0xFF;
    pastEnd[tfjet::kEncryptionInfoOffset + 1] = 0xFF;
    std::vector<unsigned char> unknown = agile;
    unknown[tfjet::kEncryptionInfoOffset + 2] = 9;
    std::vector<unsigned char> cut = agile;
    const std::string strXml = tfjet::AgileDescriptor(agile);
    tfjet::SetAgileDescriptor(cut, strXml.substr(0, strXml.size() - 40));
    const struct {
        const char* pszName;
        const std::vector<unsigned char>* pBytes;
        const char* pszBefore;
        const char* pszAfter;
    } damaged[] = {
        {"pastend.accdb", &pastEnd, u8"データベース '", u8"' は壊れています。"},
        {"unknown.accdb", &unknown, u8"ファイル '",
         u8"' は、対応していない方式で暗号化されています。"},
        {"cut.accdb", &cut, u8"データベース '", u8"' は壊れています。"},
    };
    for (const auto& c : damaged) {
        const std::string strMdb = m_src.File(c.pszName);
        WriteFile(strMdb, *c.pBytes);
        const std::string strOldDb = CurrentDb();
        const MessageBoxSeen seen = ConvertWithMessage(strMdb, strPassword);
        EXPECT_EQ(seen.message.utf8_string(), c.pszBefore + strMdb + c.pszAfter) << c.pszName;
        EXPECT_EQ(CurrentDb(), strOldDb);
        EXPECT_EQ(ReadFile(LogPath()), "");
    }
}

// A start folder whose path is longer than 100 characters.
class AccessConvertLongDir : public AccessConvert {
protected:
    AccessConvertLongDir() { m_bStartInSetUp = false; }
};

TEST_F(AccessConvertLongDir, LogAndDatabaseInLongStartDir) {
    std::string strDir = m_pDir->Path();
    while (strDir.size() <= 130)
        strDir += "/folder_with_a_rather_long_name";
    fs::create_directories(strDir);
    ASSERT_EQ(0, chdir(strDir.c_str()));
    ASSERT_TRUE(StartApp());
    Prepare();
    ASSERT_EQ(StartDir(), strDir);

    Convert(MakeMdb("deep.mdb", Tables({LongTable("A", {1})})));

    EXPECT_EQ(CurrentDb(), strDir + "/deep.db");
    EXPECT_EQ(Dump(strDir + "/deep.db", "SELECT * FROM A"), "i:1");
    EXPECT_EQ(ReadFile(strDir + "/AccessOut.txt"),
              CrLf({"DataBase=deep.db", "", "Skipped=MSysObjects", "Table=A", "Field Cnt=1",
                    "N 4 4", "1", "Rows=1", "", "", "Total=1 tables, 1 rows, 0 indexes"}));
    EXPECT_TRUE(fs::exists(strDir + "/AccessOut20240102030405.txt"));
}

} // namespace
