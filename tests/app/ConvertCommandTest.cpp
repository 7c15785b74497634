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
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

// What a database holds, in one line: its tables with their row counts and
// the verdict of integrity_check ("old: 1|ok", "new: 2|2000|ok"), or what
// is wrong with it.
std::string Contents(const std::string& strDb) {
    const testdb::Rows check = testdb::QueryRows(strDb, "PRAGMA integrity_check");
    const std::string strCheck = check.empty() ? "unreadable" : check[0][0];
    const testdb::Rows tables =
        testdb::QueryRows(strDb, "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                                 "WHERE type = 'table' ORDER BY name)");
    const std::string strTables = tables.empty() ? "" : tables[0][0];
    if (strTables == "Old")
        return "old: " + Count(strDb, "Old") + "|" + strCheck;
    if (strTables == "Customers,Orders")
        return "new: " + Count(strDb, "Customers") + "|" + Count(strDb, "Orders") + "|" + strCheck;
    return "tables " + strTables + ": " + strCheck;
}

// An earlier database under the output's name, made by another program:
// one table Old of one row.
void WriteOldDatabase(const std::string& strPath) {
    ASSERT_EQ(testdb::ExecSql(strPath, "CREATE TABLE Old(x); INSERT INTO Old VALUES ('kept')"), "");
}

// The program running on its own (not waited for), its standard input a
// pipe that the test holds open, its output in files.
class RunningProgram {
public:
    RunningProgram(const std::string& strFolder, const std::vector<std::string>& args,
                   const std::string& strOutFile) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[0], STDIN_FILENO);
            const int fdOut = open(strOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fdOut, STDOUT_FILENO);
            dup2(fdOut, STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            if (chdir(strFolder.c_str()) != 0)
                _exit(127);
            unsetenv("DISPLAY");
            unsetenv("TABFORGE_PASSWORD");
            std::vector<char*> argv{const_cast<char*>(TF_PROGRAM_PATH)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(TF_PROGRAM_PATH, argv.data());
            _exit(127);
        }
        close(fds[0]);
        m_fdInput = fds[1];
    }
    ~RunningProgram() {
        if (m_pid > 0 && !m_bEnded) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_fdInput >= 0)
            close(m_fdInput);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    // Writes to its standard input and closes it.
    void Input(const std::string& strText) {
        if (!strText.empty() && write(m_fdInput, strText.data(), strText.size()) < 0)
            ADD_FAILURE() << "cannot write to the program";
        close(m_fdInput);
        m_fdInput = -1;
    }
    // Stops it where it is; false when it has ended already.
    bool Stop() {
        kill(m_pid, SIGSTOP);
        int nWait = 0;
        if (waitpid(m_pid, &nWait, WUNTRACED) != m_pid || !WIFSTOPPED(nWait)) {
            m_bEnded = true;
            m_nWait = nWait;
            return false;
        }
        return true;
    }
    // Whether it holds the given signal back, or has a handler for it (its
    // signal sets in /proc).
    bool Blocks(int nSignal) const { return HasSignal("SigBlk:", nSignal); }
    bool Catches(int nSignal) const { return HasSignal("SigCgt:", nSignal); }
    // Waits until it has its handler for the signal (its start, which
    // loads the libraries, takes a while); false when it never came.
    bool WaitUntilItCatches(int nSignal) const {
        for (int i = 0; i < 10000 && !Catches(nSignal); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Catches(nSignal);
    }
    void Signal(int nSignal) { kill(m_pid, nSignal); }
    void Continue() { kill(m_pid, SIGCONT); }
    // Its exit status; -1 when a signal ended it.
    int Wait() {
        if (!m_bEnded) {
            waitpid(m_pid, &m_nWait, 0);
            m_bEnded = true;
        }
        return WIFEXITED(m_nWait) ? WEXITSTATUS(m_nWait) : -1;
    }

private:
    bool HasSignal(const char* pszSet, int nSignal) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string strLine;
        while (std::getline(status, strLine)) {
            if (strLine.rfind(pszSet, 0) == 0)
                return (std::stoull(strLine.substr(7), nullptr, 16) >> (nSignal - 1)) & 1;
        }
        return false;
    }

    pid_t m_pid = -1;
    int m_fdInput = -1;
    int m_nWait = 0;
    bool m_bEnded = false;
};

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
    EXPECT_NE(strLog.find("\r\nForeignKeyViolation=Orders,2,Customers\r\n"), std::string::npos);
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

// --force replaces the old database wholly: a write-ahead log or a hot
// journal that another program left beside it (which SQLite would apply
// to the new file) goes with it. The new file gets the mode that the umask
// gives, as any new file.
TEST_F(ConvertCommand, ForceReplacesTheOldFileWithItsSideFiles) {
    const std::string strMdb = Mdb("shop.mdb", Shop());
    struct Case {
        const char* pszName;
        const char* pszPython; // leaves OUT.db with a side file, in the work folder
        const char* pszSideFile;
    };
    const Case cases[] = {
        {"wal",
         "import sqlite3, os, shutil\n"
         "c = sqlite3.connect('made.db')\n"
         "c.execute('PRAGMA journal_mode=WAL')\n"
         "c.execute('CREATE TABLE Old(x)')\n"
         "c.executemany('INSERT INTO Old VALUES (?)', [('x' * 500,)] * 300)\n"
         "c.commit()\n"
         "shutil.copy('made.db', 'shop.db'); shutil.copy('made.db-wal', 'shop.db-wal')\n"
         "os._exit(0)\n",
         "shop.db-wal"},
        {"hot journal",
         "import sqlite3, os\n"
         "c = sqlite3.connect('shop.db', isolation_level=None)\n"
         "c.execute('CREATE TABLE Old(x)')\n"
         "c.execute('PRAGMA cache_size=2')\n"
         "c.execute('BEGIN')\n"
         "c.executemany('INSERT INTO Old VALUES (?)', [('x' * 500,)] * 300)\n"
         "os._exit(0)\n",
         "shop.db-journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteFile(m_tmp.File("leave.py"), c.pszPython);
        RunCommand("cd " + Quote(m_work.Path()) + " && python3 " + Quote(m_tmp.File("leave.py")));
        ::unlink(Work("made.db").c_str());
        ::unlink(Work("made.db-wal").c_str());
        ::unlink(Work("made.db-shm").c_str());
        ASSERT_TRUE(fs::exists(Work(c.pszSideFile)));

        const Outcome run = Program("--convert " + Quote(strMdb) + " --force",
                                    "sh -c 'umask 027; exec \"$0\" \"$@\"'");
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(Contents(Work("shop.db")), "new: 2|2000|ok");
        EXPECT_FALSE(fs::exists(Work(c.pszSideFile)));
        struct stat st {};
        ASSERT_EQ(stat(Work("shop.db").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        ::unlink(Work("shop.db").c_str());
    }
}

// A run that was killed leaves its pending file and journal behind; the
// next run for the same output clears them, but not the pending file of a
// run that is still going (it holds a lock on it), nor files of another
// output.
TEST_F(ConvertCommand, NextRunClearsWhatAKilledRunLeft) {
    const std::string strMdb = Mdb("shop.mdb", Shop());
    for (const char* pszName :
         {"shop.db.Ab12Cd", "shop.db.Ab12Cd-journal", "shop.db.Zz99zz-wal", "shop.db.Live01",
          "shop.db.Live01-journal", "other.db.Ab12Cd", "shop.db.notes"})
        WriteFile(Work(pszName), "left");
    const int fdLive = open(Work("shop.db.Live01").c_str(), O_RDONLY);
    ASSERT_EQ(flock(fdLive, LOCK_EX), 0);

    const Outcome run = Program("--convert " + Quote(strMdb));
    close(fdLive);
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    std::vector<std::string> files = WorkFiles();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const std::string& s) { return s.rfind("AccessOut", 0) == 0; }),
                files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"other.db.Ab12Cd", "shop.db", "shop.db.Live01",
                                               "shop.db.Live01-journal", "shop.db.notes"}));
}

// A stop signal (SIGTERM, SIGINT, SIGHUP) at any moment before the new
// file takes the output's name stops the run: exit status 1, the message,
// the old database as it was and nothing left beside it. The program is
// stopped (SIGSTOP) at moments spread over its run and given the signal
// there; when it was stopped after the rename, or inside it (the signal
// held back), the new database is whole instead.
TEST_F(ConvertCommand, StopSignalsBeforeTheRenameReplaceNothing) {
    const std::string strMdb = Mdb("shop.mdb", Shop());
    const std::vector<std::string> args = {"--convert", strMdb, "--force", "--password-stdin"};

    // While it waits for the password.
    {
        WriteOldDatabase(Work("shop.db"));
        RunningProgram program(m_work.Path(), args, m_tmp.File("out"));
        ASSERT_TRUE(program.WaitUntilItCatches(SIGTERM));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 1);
        EXPECT_EQ(ReadFile(m_tmp.File("out")), u8"変換を中止しました。変換は完了していません。\n");
        EXPECT_EQ(Contents(Work("shop.db")), "old: 1|ok");
    }

    // How long a whole run takes here, from its handlers on.
    std::chrono::steady_clock::duration whole{};
    {
        RunningProgram program(m_work.Path(), args, m_tmp.File("out"));
        ASSERT_TRUE(program.WaitUntilItCatches(SIGTERM));
        const auto start = std::chrono::steady_clock::now();
        program.Input("\n");
        ASSERT_EQ(program.Wait(), 0) << ReadFile(m_tmp.File("out"));
        whole = std::chrono::steady_clock::now() - start;
    }

    const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    int nStopped = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        ::unlink(Work("shop.db").c_str());
        WriteOldDatabase(Work("shop.db"));
        RunningProgram program(m_work.Path(), args, m_tmp.File("out"));
        ASSERT_TRUE(program.WaitUntilItCatches(SIGTERM));
        program.Input("\n");
        std::this_thread::sleep_for(whole * (i + 1) / 10);
        bool bBeforeRename = false;
        if (program.Stop()) {
            const std::vector<std::string> files = WorkFiles();
            const bool bPending = std::any_of(files.begin(), files.end(), [](const std::string& s) {
                return s.size() == 14 && s.rfind("shop.db.", 0) == 0;
            });
            bBeforeRename = bPending && !program.Blocks(SIGTERM);
            program.Signal(kSignals[i % 3]);
            program.Continue();
        }
        const int nStatus = program.Wait();
        if (bBeforeRename) {
            ++nStopped;
            EXPECT_EQ(nStatus, 1);
            EXPECT_EQ(ReadFile(m_tmp.File("out")),
                      u8"変換を中止しました。変換は完了していません。\n");
            EXPECT_EQ(Contents(Work("shop.db")), "old: 1|ok");
        } else {
            EXPECT_EQ(nStatus, 0);
            EXPECT_EQ(Contents(Work("shop.db")), "new: 2|2000|ok");
        }
        for (const std::string& strName : WorkFiles())
            EXPECT_TRUE(strName == "shop.db" || strName.rfind("AccessOut", 0) == 0) << strName;
    }
    // The moments are spread over the run: at least one falls before the
    // rename however busy the machine is.
    EXPECT_GE(nStopped, 1);
}

// SIGKILL at random moments: the output is wholly the old database or
// wholly the new one, never a mixture; the next run clears what the
// killed ones left.
TEST_F(ConvertCommand, KilledAnywhereTheOutputIsOldOrNew) {
    const std::string strMdb = Mdb("shop.mdb", Shop());
    const std::vector<std::string> args = {"--convert", strMdb, "--force"};
    // The shorter of two whole runs: the kills fall inside a run however
    // fast the machine is at the moment.
    auto whole = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        RunningProgram program(m_work.Path(), args, m_tmp.File("out"));
        ASSERT_EQ(program.Wait(), 0) << ReadFile(m_tmp.File("out"));
        whole = std::min(whole, std::chrono::steady_clock::now() - start);
    }

    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> moment(0, 999);
    int nOld = 0;
    for (int i = 0; i < 20; ++i) {
        ::unlink(Work("shop.db").c_str());
        WriteOldDatabase(Work("shop.db"));
        RunningProgram program(m_work.Path(), args, m_tmp.File("out"));
        std::this_thread::sleep_for(whole * moment(random) / 1000);
        program.Signal(SIGKILL);
        program.Wait();
        const std::string strContents = Contents(Work("shop.db"));
        EXPECT_TRUE(strContents == "old: 1|ok" || strContents == "new: 2|2000|ok")
            << "run " << i << ": " << strContents;
        nOld += strContents == "old: 1|ok" ? 1 : 0;
    }
    EXPECT_GE(nOld, 5);

    const Outcome run = Program("--convert " + Quote(strMdb) + " --force");
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    for (const std::string& strName : WorkFiles())
        EXPECT_TRUE(strName == "shop.db" || strName.rfind("AccessOut", 0) == 0) << strName;
}

} // namespace
