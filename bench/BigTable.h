// The tables of the large-table benchmarks: table t of nRows rows x 10
// columns (No INTEGER, then nine short texts, c1 indexed), the shape of
// SampleTable.h. The file of the 10,000,000-row table is made once and kept
// in the build folder, since making it takes tens of seconds; a quick run
// (tools/bench --quick) uses 100,000 rows instead.
#pragma once

#include "BenchCommon.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

// Rows of the big table: 10,000,000, or 100,000 in a quick run.
inline int BigTableRows() {
    return Rounds(2) == 1 ? 100000 : 10000000;
}

// Whether the file at path holds the table of nRows rows made below (its
// user_version says so once the table is complete).
inline bool HoldsBigTable(const std::string& path, int nRows) {
    sqlite3* db = nullptr;
    bool ok = std::filesystem::exists(path) &&
              sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == nRows;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// Writes table t of nRows rows into a new file at path with one INSERT of
// a recursive common table expression, in one transaction; false on any
// error. Prints how long it took on standard error.
inline bool MakeBigTable(const std::string& path, int nRows) {
    const auto t0 = std::chrono::steady_clock::now();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    std::string sql = "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;"
                      "CREATE TABLE t (No INTEGER";
    for (int c = 1; c < 10; ++c)
        sql += ", c" + std::to_string(c) + " TEXT";
    sql += "); WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < " +
           std::to_string(nRows) + ") INSERT INTO t SELECT i";
    for (int c = 1; c < 10; ++c)
        sql += ", 'value ' || (i * 7 % 1000) || '-" + std::to_string(c) + "'";
    sql += " FROM r; CREATE INDEX t_c1 ON t (c1); PRAGMA user_version = " + std::to_string(nRows) +
           "; COMMIT;";
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    std::fprintf(stderr, "made the %d-row table in %.1f s\n", nRows, d.count());
    return ok;
}

// The file of the big table in the build folder, made when it is missing.
// Empty when it cannot be made.
inline std::string BigTableFile() {
    const int nRows = BigTableRows();
    std::filesystem::create_directories(TF_BENCH_DATA_DIR);
    const std::string path =
        std::string(TF_BENCH_DATA_DIR) + "/big_" + std::to_string(nRows) + ".db";
    if (HoldsBigTable(path, nRows) || MakeBigTable(path, nRows))
        return path;
    return std::string();
}

} // namespace bench
