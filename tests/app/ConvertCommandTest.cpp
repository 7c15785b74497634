// The conversion on the command line through the real program, with no
// display: exit status, standard output and error, the new database and
// the log; nothing left half-written under the output's name.
#include "FileSizeLimit.h"
#include "TestCommand.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "jet/JetEncrypt.h"
#include "jet/JetWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using tfjet::Value;

namespace {

struct Outcome {
    int nStatus = -1;
    std::string strOut, strErr;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char ch : s)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

class ConvertCommand : public ::testing::Test {
protected:
    // Runs the program in the work folder without a display; strEnv goes
    // before it (VAR=value ...), strInput to its standard input.
    Outcome Program(const std::string& strArgs, const std::string& strEnv = "",
                    const std::string& strInput = "") {
        WriteFile(m_tmp.File("in"), strInput);
        const std::string strCommand =
            "cd " + Quote(m_work.Path()) + " && env -u DISPLAY -u TABFORGE_PASSWORD " + strEnv +
            " " + Quote(TF_PROGRAM_PATH) + " " + strArgs + " <" + Quote(m_tmp.File("in")) + " >" +
            Quote(m_tmp.File("out")) + " 2>" + Quote(m_tmp.File("err"));
        Outcome run;
        const int nWait = std::system(strCommand.c_str());
        run.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
        run.strOut = ReadFile(m_tmp.File("out"));
        run.strErr = ReadFile(m_tmp.File("err"));
        return run;
    }
    std::string Mdb(const std::string& strName, const tfjet::Database& db) {
        const std::string strPath = m_src.File(strName);
        tfjet::WriteJet4(db, strPath);
        return strPath;
    }
    // Names in the work folder, sorted.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_work.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Work(const std::string& strName) const { return m_work.File(strName); }

    TestTempDir m_work, m_src, m_tmp;
};

tfjet::Database Shop(const std::string& strPassword = "") {
    tfjet::Table customers;
    customers.name = "Customers";
    customers.columns = {{"ID", tfjet::kLong}, {"Name", tfjet::kText, 40}};
    customers.indexes = {{"PrimaryKey", {"ID"}, true, false}};
    customers.rows = {{Value::Int(1), Value::Text("Ann")}, {Value::Int(2), Value::Text("Bo")}};
    tfjet::Table orders;
    orders.name = "Orders";
    orders.columns = {{"OrderID", tfjet::kLong}, {"CustomerID", tfjet::kLong}};
    orders.indexes = {{"PrimaryKey", {"OrderID"}, true, false}};
    for (int i = 0; i < 2000; ++i)
        orders.rows.push_back({Value::Int(i), Value::Int(1 + i % 3)}); // 3: no such customer
    tfjet::Database db;
    db.tables = {customers, orders};
    db.relationships = {{"CustomersOrders", "Customers", "Orders", {{"ID", "CustomerID"}}, 0x1000}};
    db.password = strPassword;
    return db;
}

std::string Count(const std::string& strDb, const std::string& strTable) {
    const testdb::Rows rows = testdb::QueryRows(strDb, "SELECT count(*) FROM " + strTable);
    return rows.empty() ? std::string() : rows[0][0];
}

// The same conversion as the window's: the new database named after the
// Access file in the work folder, its log and dated copy there, the counts
// on standard output, nothing on standard error (no terminal).
TEST_F(ConvertCommand, ConvertsWithoutADisplay) {
    const std::string strMdb = Mdb("shop.mdb", Shop());
    const Outcome run = Program("--convert " + Quote(strMdb));
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    EXPECT_EQ(run.strOut, u8"テーブル 2、行 2002、インデックス 3 を変換しました。\n");
    const std::vector<std::string> files = WorkFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "AccessOut.txt");
    EXPECT_EQ(files[1].rfind("AccessOut2", 0), 0u);
    EXPECT_EQ(files[2], "shop.db");
    EXPECT_EQ(Count(Work("shop.db"), "Orders"), "2000");
    EXPECT_EQ(
        testdb::QueryRows(Work("shop.db"),
                          "SELECT \"table\", on_delete FROM pragma_foreign_key_list('Orders')"),
        (testdb::Rows{{"Customers", "CASCADE"}}));
    const std::string strLog = ReadFile(Work("AccessOut.txt"));
    EXPECT_EQ(strLog.rfind("DataBase=shop.db\r\n\r\nSkipped=MSysObjects\r\nTable=Customers\r\n", 0),
              0u);
    EXPECT_NE(strLog.find("\r\nForeignKeyViolation=Orders,3,Customers\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(Work(files[1])), strLog);

    // --output and --log put them elsewhere, without a dated copy.
    const Outcome other =
        Program("--convert " + Quote(strMdb) + " --output " + Quote(m_tmp.File("named.db")) +
                " --log " + Quote(m_tmp.File("named.txt")));
    EXPECT_EQ(other.nStatus, 0) << other.strErr;
    EXPECT_EQ(Count(m_tmp.File("named.db"), "Customers"), "2");
    EXPECT_EQ(ReadFile(m_tmp.File("named.txt")).rfind("DataBase=named.db\r\n", 0), 0u);
    EXPECT_EQ(WorkFiles(), files);
}

// On a terminal, standard error shows the table in hand, its records and
// how far it has come, one line rewritten in place. (script(1) gives the
// program a terminal.)
TEST_F(ConvertCommand, ProgressOnATerminal) {
    const std::string strMdb = Mdb("shop.mdb", Shop());
    const std::string strInner = "env -u DISPLAY " + Quote(TF_PROGRAM_PATH) + " --convert " +
                                 Quote(strMdb) + " 2>&1 >/dev/null";
    const std::string strCommand = "cd " + Quote(m_work.Path()) + " && script -qfec " +
                                   Quote(strInner) + " /dev/null </dev/null";
    const std::string strTerminal = RunCommand(strCommand);
    EXPECT_NE(strTerminal.find("Customers: 2 / 2 (100%)"), std::string::npos) << strTerminal;
    EXPECT_NE(strTerminal.find("\r\033[KOrders: 1 / 2000 (0%)"), std::string::npos) << strTerminal;
    EXPECT_NE(strTerminal.find("Orders: 2000 / 2000 (100%)"), std::string::npos) << strTerminal;
    EXPECT_EQ(Count(Work("shop.db"), "Orders"), "2000");
}

// The password comes from the environment or the first line of standard
// input, never from the command line; a wrong one is DAO's message.
TEST_F(ConvertCommand, PasswordFromEnvironmentOrStandardInput) {
    const std::string strMdb = Mdb("locked.mdb", Shop("s3cret"));
    const Outcome wrong = Program("--convert " + Quote(strMdb), "TABFORGE_PASSWORD=nope");
    EXPECT_EQ(wrong.nStatus, 1);
    EXPECT_EQ(wrong.strErr, u8"パスワードが正しくありません。\n");
    EXPECT_FALSE(fs::exists(Work("locked.db")));

    const Outcome byEnv = Program("--convert " + Quote(strMdb), "TABFORGE_PASSWORD=s3cret");
    EXPECT_EQ(byEnv.nStatus, 0) << byEnv.strErr;
    const Outcome byStdin =
        Program("--convert " + Quote(strMdb) + " --force --password-stdin", "", "s3cret\r\nmore\n");
    EXPECT_EQ(byStdin.nStatus, 0) << byStdin.strErr;
    EXPECT_EQ(Count(Work("locked.db"), "Orders"), "2000");
    for (const std::string& strName : WorkFiles())
        EXPECT_EQ(ReadFile(Work(strName)).find("s3cret"), std::string::npos) << strName;

    const Outcome onLine = Program("--convert " + Quote(strMdb) + " --password s3cret");
    EXPECT_EQ(onLine.nStatus, 2);
    EXPECT_EQ(onLine.strErr.rfind(u8"使えない引数です: --password\n", 0), 0u) << onLine.strErr;
}

// Failures: exit status 1 and the message; bad usage: 2. An existing
// output is kept unless --force; a failed conversion leaves nothing under
// the output's name and no file beside it.
TEST_F(ConvertCommand, FailuresAndBadUsage) {
    const std::string strMissing = m_src.File("missing.mdb");
    Outcome run = Program("--convert " + Quote(strMissing));
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strErr, u8"ファイル '" + strMissing + u8"' が見つかりません。\n");

    // An encrypted file (agile, Access 2010): no password, then its own.
    tfjet::Database plain = Shop();
    plain.version = 3;
    const std::string strLocked = m_src.File("locked.accdb");
    WriteFile(strLocked,
              tfjet::EncryptAccdb(tfjet::BuildJet4(plain), tfjet::Access2010Agile("Kagi")));
    run = Program("--convert " + Quote(strLocked));
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strErr, u8"パスワードが正しくありません。\n");
    EXPECT_FALSE(fs::exists(Work("locked.db")));
    run = Program("--convert " + Quote(strLocked), "TABFORGE_PASSWORD=Kagi");
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(Count(Work("locked.db"), "Orders"), "2000");

    const std::string strMdb = Mdb("shop.mdb", Shop());
    WriteFile(Work("shop.db"), "mine");
    run = Program("--convert " + Quote(strMdb));
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strErr, u8"'" + Work("shop.db") +
                              u8"' は既にあります。置き換えるときは --force を付けてください。\n");
    EXPECT_EQ(ReadFile(Work("shop.db")), "mine");
    run = Program("--convert " + Quote(strMdb) + " --force");
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(Count(Work("shop.db"), "Customers"), "2");

    for (const char* pszArgs : {"--convert", "--output x.db", "--convert a.mdb --frobnicate"}) {
        run = Program(pszArgs);
        EXPECT_EQ(run.nStatus, 2) << pszArgs;
        EXPECT_NE(run.strErr.find(u8"使い方: tabforge --convert FILE"), std::string::npos)
            << pszArgs << ": " << run.strErr;
    }
    run = Program("--help");
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strOut.rfind(u8"使い方: tabforge --convert FILE", 0), 0u);
    EXPECT_NE(run.strOut.find("TABFORGE_PASSWORD"), std::string::npos);

    // The disk fills up: the message names the table, the old output stays,
    // no half-written file is left.
    WriteFile(Work("shop.db"), "mine");
    {
        FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.IsSet());
        run = Program("--convert " + Quote(strMdb) + " --force --log " +
                      Quote(m_tmp.File("full.txt")));
    }
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strErr.find(u8"を書き込めませんでした。変換は完了していません。"),
              std::string::npos)
        << run.strErr;
    EXPECT_EQ(ReadFile(Work("shop.db")), "mine");
    for (const std::string& strName : WorkFiles())
        EXPECT_TRUE(strName == "shop.db" || strName == "locked.db" ||
                    strName.rfind("AccessOut", 0) == 0)
            << strName;
}

} // namespace
