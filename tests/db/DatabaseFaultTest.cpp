// A database that other programs use too: every connection waits for their
// locks, and every failure says whether it was the statement's or the
// database's own (locked, read-only file or folder, full disk, damaged
// file, missing folder), with nothing half-written.
#include "FileSizeLimit.h"
#include "LockHolder.h"
#include "ReadOnlyPath.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/tablerebuild.h"
#include "db/textimport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// steady_clock is used, so a change to the wall clock cannot shorten or stretch the measured wait.
long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count();
}

// Errors in the statement itself are the statement's fault, while locks, permissions, disk, file
// damage and memory are the database's. Extended codes such as SQLITE_BUSY_SNAPSHOT are sorted by
// their primary code.
TEST(SqlResult, SaysWhoseFailureItIs) {
    struct Case {
        int nCode;
        SqlFault fault;
    };
    const Case cases[] = {
        {SQLITE_OK, SqlFault::None},
        {SQLITE_ERROR, SqlFault::Statement},
        {SQLITE_CONSTRAINT_UNIQUE, SqlFault::Statement},
        {SQLITE_MISMATCH, SqlFault::Statement},
        {SQLITE_TOOBIG, SqlFault::Statement},
        {SQLITE_RANGE, SqlFault::Statement},
        {SQLITE_BUSY, SqlFault::Database},
        {SQLITE_BUSY_SNAPSHOT, SqlFault::Database},
        {SQLITE_LOCKED, SqlFault::Database},
        {SQLITE_READONLY, SqlFault::Database},
        {SQLITE_READONLY_DBMOVED, SqlFault::Database},
        {SQLITE_IOERR_WRITE, SqlFault::Database},
        {SQLITE_FULL, SqlFault::Database},
        {SQLITE_CANTOPEN, SqlFault::Database},
        {SQLITE_CORRUPT, SqlFault::Database},
        {SQLITE_NOTADB, SqlFault::Database},
        {SQLITE_NOMEM, SqlFault::Database},
        {SQLITE_PERM, SqlFault::Database},
    };
    for (const Case& c : cases) {
        // An empty error text is given, so any text Error() returns must come from SQLite's own
        // message for the code.
        SqlResult result(c.nCode, CString());
        EXPECT_EQ(result.Fault(), c.fault) << c.nCode;
        EXPECT_EQ(result.Ok(), c.nCode == SQLITE_OK) << c.nCode;
        // A failure always has a text, SQLite's own when none was given.
        EXPECT_EQ(result.Error().IsEmpty(), c.nCode == SQLITE_OK) << c.nCode;
    }
}

// Counts the calls of the long-wait handler.
int g_nLongWaits = 0;
void CountLongWait() {
    ++g_nLongWaits;
}

// A database file t(No, v) with two rows, the access object on it, and the
// long-wait handler counting.
class DatabaseFault : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is made through testdb, not through the access object under test.
        m_strDb = m_dir.File("t.db");
        ASSERT_EQ(testdb::ExecSql(m_strDb, "CREATE TABLE t(No int, v text);"
                                           "INSERT INTO t VALUES (1, 'a'), (2, 'b')"),
                  "");
        m_acc = std::make_unique<CSqliteAccess>();
        m_acc->m_strDbPath = CString(m_strDb.c_str());
        g_nLongWaits = 0;
        // The counter is reset before the handler is installed, so each test starts from zero.
        SetLongLockWaitHandler(CountLongWait);
    }
    // Removing the handler keeps later tests from calling into this fixture's counter.
    void TearDown() override { SetLongLockWaitHandler(nullptr); }

    // Each row as "No|v", for example "1|a".
    std::vector<std::string> Rows() { return testdb::TableRows(m_strDb, "t"); }

    TestTempDir m_dir;
    std::string m_strDb;
    std::unique_ptr<CSqliteAccess> m_acc;
};

// Another program's lock: a write (or, under an exclusive lock, a read)
// waits up to 5 s for it. A lock released within the wait lets the work
// through when it goes; one held past it fails as the database's fault
// after the whole wait, the file unchanged. A wait past half a second is
// told to the window once.
TEST_F(DatabaseFault, WaitsFiveSecondsForAnotherProgramsLock) {
    struct Case {
        const char* pszName;
        LockHolder::Kind kind;
        long long nHoldMs; // 0: held until the work has failed
        bool bRead;
        long long nMinWaitMs, nMaxWaitMs;
        int nLongWaits;
    };
    const Case cases[] = {
        {"released at 4.5 s", LockHolder::Kind::Immediate, 4500, false, 4450, 5000, 1},
        {"released at once", LockHolder::Kind::Immediate, 150, false, 50, 450, 0},
        {"read, exclusive lock for 1 s", LockHolder::Kind::Exclusive, 1000, true, 950, 1400, 1},
        {"held past the wait", LockHolder::Kind::Immediate, 0, false, 4900, 6000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        g_nLongWaits = 0;
        const std::string before = ReadFile(m_strDb);
        LockHolder other(m_strDb, c.kind);
        // Given a time, the holder lets go by itself after that time. Without one, it holds until
        // Release below, after the work has failed.
        ASSERT_TRUE(c.nHoldMs > 0 ? other.Hold(milliseconds(c.nHoldMs)) : other.Hold())
            << other.Error();
        // The clock starts only after the other program's lock is in place, so the measured time
        // is the wait alone.
        const auto tStart = Clock::now();
        CString strError;
        if (c.bRead)
            EXPECT_EQ(m_acc->QueryTable("SELECT * FROM t"), 2);
        else
            strError = m_acc->ExecSql("INSERT INTO t VALUES (3, 'c')");
        const long long nWaited = MsSince(tStart);
        other.Release();
        // For example, a lock released at 4500 ms must give a wait between 4450 and 5000 ms. It
        // passes half a second, so the handler runs once. A lock held for 150 ms stays under half
        // a second and calls it zero times.
        EXPECT_GE(nWaited, c.nMinWaitMs);
        EXPECT_LT(nWaited, c.nMaxWaitMs);
        EXPECT_EQ(g_nLongWaits, c.nLongWaits);
        if (c.nHoldMs > 0) {
            EXPECT_STREQ(strError, "");
            EXPECT_TRUE(m_acc->LastResult().Ok());
            EXPECT_EQ(Rows(), c.bRead ? (std::vector<std::string>{"1|a", "2|b"})
                                      : (std::vector<std::string>{"1|a", "2|b", "3|c"}));
        } else {
            EXPECT_STREQ(strError, "database is locked");
            // Masking with 0xFF takes the primary result code out of an extended one, so any
            // SQLITE_BUSY variant passes.
            EXPECT_EQ(m_acc->LastResult().Code() & 0xFF, SQLITE_BUSY);
            EXPECT_TRUE(m_acc->LastResult().IsDatabaseFault());
            EXPECT_EQ(ReadFile(m_strDb), before);
        }
        // Removes the row that a successful insert added, so the next case starts with two rows
        // again. It does nothing after a failed insert.
        testdb::ExecSql(m_strDb, "DELETE FROM t WHERE No = 3");
    }
}

// A read-only file or folder: writes are refused as the database's fault
// (the folder takes no journal), reads go on, the file is unchanged.
TEST_F(DatabaseFault, ReadOnlyFileOrFolderRefusesWritesButReads) {
    struct Case {
        const char* pszName;
        bool bFolder;
        int nCode;
    };
    const Case cases[] = {
        {"file", false, SQLITE_READONLY},
        {"folder", true, SQLITE_CANTOPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string before = ReadFile(m_strDb);
        ReadOnlyPath readOnly(c.bFolder ? m_dir.Path() : m_strDb);
        // When ReadOnlyPath could not make the path read-only, the rest of the test is skipped
        // with its reason.
        if (!readOnly.IsSet())
            GTEST_SKIP() << readOnly.Why();
        EXPECT_NE(m_acc->ExecSql("INSERT INTO t VALUES (3, 'c')"), "");
        EXPECT_EQ(m_acc->LastResult().Code() & 0xFF, c.nCode);
        EXPECT_TRUE(m_acc->LastResult().IsDatabaseFault());
        // Reads still work under the read-only file or folder: both columns, the table lookup and
        // both rows.
        EXPECT_EQ(m_acc->ReadColumns("t"), 2);
        EXPECT_EQ(m_acc->FindTable("t"), CSqliteAccess::TableLookup::Found);
        EXPECT_EQ(m_acc->QueryTable("SELECT * FROM t"), 2);
        EXPECT_EQ(ReadFile(m_strDb), before);
    }
}

TEST_F(DatabaseFault, DamagedFileAndMissingFolderAreTheDatabasesFault) {
    // 4096 bytes of 'x' carry no SQLite header, so each open reads as SQLITE_NOTADB.
    WriteFile(m_strDb, std::string(4096, 'x'));
    EXPECT_EQ(m_acc->ReadColumns("t"), 0);
    EXPECT_EQ(m_acc->LastResult().Code() & 0xFF, SQLITE_NOTADB);
    EXPECT_TRUE(m_acc->LastResult().IsDatabaseFault());
    EXPECT_EQ(m_acc->TableExists("t"), 0);
    EXPECT_TRUE(m_acc->LastResult().IsDatabaseFault());
    // FindTable tells a file it could not read apart from a table that is missing.
    EXPECT_EQ(m_acc->FindTable("t"), CSqliteAccess::TableLookup::Unreadable);
    EXPECT_EQ(m_acc->QueryTable("SELECT * FROM t"), 0);
    EXPECT_TRUE(m_acc->LastResult().IsDatabaseFault());

    // The folder "gone" does not exist, so SQLite cannot create the file there.
    m_acc->m_strDbPath = CString((m_dir.File("gone/t.db")).c_str());
    EXPECT_EQ(m_acc->ExecSql("CREATE TABLE x(a)"), "unable to open database file");
    EXPECT_EQ(m_acc->LastResult().Code() & 0xFF, SQLITE_CANTOPEN);
    EXPECT_TRUE(m_acc->LastResult().IsDatabaseFault());
}

TEST_F(DatabaseFault, TableThatIsNotThereIsTheStatementsFailure) {
    EXPECT_EQ(m_acc->ReadColumns("gone"), 0);
    EXPECT_EQ(m_acc->LastResult().Fault(), SqlFault::Statement);
    EXPECT_EQ(m_acc->FindTable("gone"), CSqliteAccess::TableLookup::Missing);
    // SQLite finds a table whatever the case of its ASCII letters.
    EXPECT_EQ(m_acc->FindTable("T"), CSqliteAccess::TableLookup::Found);
    EXPECT_EQ(m_acc->TableExists("T"), 0);
    EXPECT_TRUE(m_acc->LastResult().Ok());
    // A column-count mismatch is SQLite's own message, and it is counted as the statement's fault.
    EXPECT_EQ(m_acc->ExecSql("INSERT INTO t VALUES (1)"),
              "table t has 2 columns but 1 values were supplied");
    EXPECT_EQ(m_acc->LastResult().Fault(), SqlFault::Statement);
}

TEST_F(DatabaseFault, StatementsInOneTransactionAreAllOrNothing) {
    // The third statement fails, so the CREATE and the first INSERT are rolled back with it.
    SqlResult result = ExecInTransaction(
        m_acc->m_strDbPath,
        "CREATE TABLE u(a); INSERT INTO u VALUES (1); INSERT INTO nosuch VALUES (2)");
    EXPECT_EQ(result.Fault(), SqlFault::Statement);
    EXPECT_EQ(m_acc->FindTable("u"), CSqliteAccess::TableLookup::Missing);

    // The same two statements now succeed. CREATE TABLE u would fail if the first call had left u
    // behind.
    result = ExecInTransaction(m_acc->m_strDbPath, "CREATE TABLE u(a); INSERT INTO u VALUES (1)");
    EXPECT_TRUE(result.Ok()) << result.Error();
    EXPECT_EQ(testdb::TableRows(m_strDb, "u"), std::vector<std::string>{"1"});
}

// A field command that the file refuses says why, with nothing changed:
// the retype rebuilds the table, whose first write needs the journal.
FieldCommand Retype(const char* pszName) {
    // Changes field v to INTEGER, under the name given. "v" keeps the name, while another name
    // renames the field as well.
    FieldCommand command;
    command.kind = FieldCommandKind::kChange;
    command.strField = "v";
    command.strName = pszName;
    command.strType = "INTEGER";
    command.typeChoice = FieldTypeChoice::kNewType;
    return command;
}

TEST_F(DatabaseFault, FieldCommandInAReadOnlyFolderSaysWhyAndChangesNothing) {
    ASSERT_EQ(testdb::ExecSql(m_strDb, "CREATE INDEX t_v ON t(v)"), "");
    const std::string before = ReadFile(m_strDb);
    ReadOnlyPath readOnly(m_dir.Path());
    if (!readOnly.IsSet())
        GTEST_SKIP() << readOnly.Why();
    // A retype that keeps the name and one that renames the field must fail in the same way.
    for (const char* pszName : {"v", "Memo"}) {
        // The work runs when CFieldChange is constructed; IsDone reports whether it got through.
        CFieldChange change(m_acc->m_strDbPath, "t", Retype(pszName));
        EXPECT_FALSE(change.IsDone()) << pszName;
        EXPECT_EQ(change.GetReport().failure.Code() & 0xFF, SQLITE_CANTOPEN) << pszName;
        EXPECT_TRUE(change.GetReport().failure.IsDatabaseFault()) << pszName;
    }
    EXPECT_EQ(ReadFile(m_strDb), before);
}

TEST_F(DatabaseFault, FieldCommandOnAFullDiskSaysWhyAndLeavesNoHalfTable) {
    // Enough rows that the rebuilt table does not fit beside them.
    ASSERT_EQ(testdb::ExecSql(m_strDb, "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 "
                                       "FROM n WHERE i < 3000) INSERT INTO t SELECT i, "
                                       "printf('%0100d', i) FROM n"),
              "");
    const std::string before = ReadFile(m_strDb);
    const auto nSize = std::filesystem::file_size(m_strDb);
    bool bDone = true;
    FieldCommandReport report;
    {
        // The file may grow at most 8192 bytes past its present size while the limit is in scope,
        // which is too little for the rebuilt table.
        FileSizeLimit limit(nSize + 8192);
        ASSERT_TRUE(limit.IsSet());
        CFieldChange change(m_acc->m_strDbPath, "t", Retype("v"));
        // Commit is only tried when the change got through, because of the short-circuit.
        bDone = change.IsDone() && change.Commit();
        // The report is copied out before the change object and the size limit end with the block.
        report = change.GetReport();
    }
    EXPECT_FALSE(bDone);
    EXPECT_TRUE(report.failure.IsDatabaseFault()) << report.failure.Error();
    EXPECT_EQ(ReadFile(m_strDb), before);
    // Only table t is listed, so no rebuilt copy of the table is left behind.
    EXPECT_EQ(testdb::DumpRows(m_strDb, "SELECT name FROM sqlite_master ORDER BY name"), "t:t|");
    EXPECT_EQ(testdb::DumpRows(m_strDb, "PRAGMA integrity_check"), "t:ok|");
}

TEST_F(DatabaseFault, FieldCommandOnATableThatIsGoneIsNoFaultOfTheDatabase) {
    ASSERT_EQ(testdb::ExecSql(m_strDb, "DROP TABLE t"), "");
    CFieldChange change(m_acc->m_strDbPath, "t", Retype("v"));
    EXPECT_FALSE(change.IsDone());
    // The report still names the way the command took, even though the table was gone, and the
    // failure is not counted as the database's.
    EXPECT_EQ(change.GetReport().way, FieldCommandWay::kCreateTable);
    EXPECT_FALSE(change.GetReport().failure.IsDatabaseFault());
    EXPECT_EQ(m_acc->FindTable("t"), CSqliteAccess::TableLookup::Missing);
}

TEST_F(DatabaseFault, ImportIntoAReadOnlyFileIsNotWritten) {
    WriteFile(m_dir.File("in.txt"), "5,five\r\n");
    const std::string before = ReadFile(m_strDb);
    ReadOnlyPath readOnly(m_strDb);
    if (!readOnly.IsSet())
        GTEST_SKIP() << readOnly.Why();
    TextImportReport report;
    CString strError;
    // The 2 is the table's column count, passed to ImportTextFile together with the table name and
    // the input file.
    EXPECT_EQ(ImportTextFile(m_acc->m_strDbPath, "t", 2, CString((m_dir.File("in.txt")).c_str()),
                             report, strError),
              TextImportResult::NotWritten);
    // SQLite's own message is passed through unchanged.
    EXPECT_STREQ(strError, "attempt to write a readonly database");
    EXPECT_EQ(ReadFile(m_strDb), before);
}

TEST_F(DatabaseFault, ImportIntoATableThatIsGoneFails) {
    WriteFile(m_dir.File("in.txt"), "5,five\r\n");
    ASSERT_EQ(testdb::ExecSql(m_strDb, "DROP TABLE t"), "");
    TextImportReport report;
    CString strError;
    EXPECT_EQ(ImportTextFile(m_acc->m_strDbPath, "t", 2, CString((m_dir.File("in.txt")).c_str()),
                             report, strError),
              TextImportResult::Failed);
    // A failed import does not create the missing table.
    EXPECT_EQ(m_acc->FindTable("t"), CSqliteAccess::TableLookup::Missing);
}

} // namespace
