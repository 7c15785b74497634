// The walk over a view on its own thread: the first rows at once, the
// count and checkpoints, and a stop in the middle of a long statement.
#include "db/viewscan.h"
#include "db/sqliteconnection.h"

#include "TestDbFile.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The reports of a scan, gathered from its thread.
class Reports {
public:
    ViewScan::Listener Listener() {
        return [this](ViewScanReport&& r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back(std::move(r));
            m_cv.notify_all();
        };
    }
    // Waits up to 60 s for a report that satisfies pred.
    template <class Pred> bool WaitFor(Pred pred) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(60), [&] {
            for (const ViewScanReport& r : m_reports)
                if (pred(r))
                    return true;
            return false;
        });
    }
    std::vector<ViewScanReport> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_reports);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<ViewScanReport> m_reports;
};

// A table of nRows rows written by the sqlite3 shell: rowid i, n = i % 7,
// name 'row i'.
std::string MakeTable(const TestTempDir& dir, int nRows) {
    const std::string strDb = dir.File("scan.db");
    EXPECT_EQ(testdb::ShellSql(strDb, "CREATE TABLE t(n INTEGER, name TEXT);"
                                      "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM c WHERE i < " +
                                          std::to_string(nRows) +
                                          ") INSERT INTO t(rowid, n, name) SELECT i, i % 7, "
                                          "'row ' || i FROM c;"),
              "");
    return strDb;
}

TEST(ViewScan, ReportsTheFirstRowsTheCountAndACheckpointEveryStride) {
    TestTempDir dir;
    const std::string strDb = MakeTable(dir, 5000);
    RowView view("t", {"rowid"});
    view.SetFilter("n", "=3"); // rowids 3, 10, 17, ...: 714 rows
    view.SetOrder("name", SortDirection::Descending);
    Reports reports;
    {
        ViewScan scan(strDb.c_str(), TextEncoding::kUtf8, view, {5, 100, 100}, reports.Listener());
        ASSERT_TRUE(reports.WaitFor([](const ViewScanReport& r) { return r.bDone; }));
    }
    std::vector<std::string> firstNames;
    std::vector<long long> checkpoints;
    long long nCount = -1;
    for (const ViewScanReport& r : reports.Take()) {
        for (const ViewRow& row : r.rows)
            firstNames.push_back(row.values[1].bytes);
        for (const RowPosition& p : r.checkpoints)
            checkpoints.push_back(p.key[0].nInt);
        nCount = r.nRowsSoFar;
        EXPECT_TRUE(r.result.Ok()) << r.result.Error().GetString();
    }
    EXPECT_EQ(nCount, 714);
    EXPECT_EQ(firstNames,
              (std::vector<std::string>{"row 997", "row 990", "row 983", "row 976", "row 969"}));
    // Rows 0, 100, ... 700 of the view in its order (names descending).
    EXPECT_EQ(checkpoints, (std::vector<long long>{997, 486, 423, 360, 2971, 2341, 171, 108}));
}

TEST(ViewScan, AFilterMatchingNothingEndsWithNoRows) {
    TestTempDir dir;
    const std::string strDb = MakeTable(dir, 100);
    RowView view("t", {"rowid"});
    view.SetFilter("name", "no such row");
    Reports reports;
    ViewScan scan(strDb.c_str(), TextEncoding::kUtf8, view, {}, reports.Listener());
    ASSERT_TRUE(reports.WaitFor([](const ViewScanReport& r) { return r.bDone; }));
    std::vector<ViewScanReport> got = reports.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].nRowsSoFar, 0);
    EXPECT_TRUE(got[0].rows.empty());
    EXPECT_TRUE(got[0].result.Ok());
}

TEST(ViewScan, TheFirstMatchComesBeforeTheWalkEndsAndAStopEndsItAtOnce) {
    TestTempDir dir;
    const std::string strDb = MakeTable(dir, 300000);
    // Sorted by an unindexed column of random texts: SQLite sorts them all
    // before the first row, so the scan is in its statement when it is
    // stopped below.
    ASSERT_EQ(testdb::ShellSql(strDb, "CREATE TABLE r AS SELECT rowid AS i, hex(randomblob(50)) "
                                      "AS name FROM t; INSERT INTO r SELECT * FROM r;"),
              "");
    RowView slow("r", {"rowid"});
    slow.SetOrder("name", SortDirection::Ascending);
    RowView quick("t", {"rowid"});
    quick.SetFilter("name", "row");

    Reports first;
    {
        ViewScan scan(strDb.c_str(), TextEncoding::kUtf8, quick, {}, first.Listener());
        ASSERT_TRUE(first.WaitFor([](const ViewScanReport& r) { return !r.rows.empty(); }));
    }
    std::vector<ViewScanReport> got = first.Take();
    ASSERT_FALSE(got.empty());
    EXPECT_FALSE(got[0].bDone);
    EXPECT_EQ(got[0].rows.size(), 1u);
    EXPECT_EQ(got[0].rows[0].values[1].bytes, "row 1");

    Reports stopped;
    auto scan = std::make_unique<ViewScan>(strDb.c_str(), TextEncoding::kUtf8, slow,
                                           ViewScan::Options{}, stopped.Listener());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto t0 = Clock::now();
    scan->Stop();
    const auto stopMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    EXPECT_LT(stopMs, 100);
    EXPECT_TRUE(stopped.Take().empty());
}

} // namespace
