// query_table_ratio: QueryTable of a 34,999-row x 10-column table, the
// second time in a row (the table shown again after a command, the path
// users take most), against a bare sqlite3_get_table of the same query
// (open, get_table, free_table, close), both measured in this run, best of
// several runs each, in CPU time of the thread.
// query_table_second_ratio: the same second query against the first one of
// the table (after a query that emptied the result table): showing a table
// again is no slower than showing it the first time.
#include "BenchCommon.h"
#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace {

const int kRows = 34999;
const int kRuns = bench::Rounds(15);
const char* const kQuery = "SELECT * FROM bench";

int BareGetTable(const std::string& pathUtf8) {
    sqlite3* db = nullptr;
    sqlite3_open(pathUtf8.c_str(), &db);
    char** azResult = nullptr;
    int nRows = 0;
    int nCols = 0;
    sqlite3_get_table(db, kQuery, &azResult, &nRows, &nCols, nullptr);
    sqlite3_free_table(azResult);
    sqlite3_close(db);
    return nRows;
}

} // namespace

int main() {
    const std::string tmpl = bench::MakeTempDir("tf_query_bench");
    std::string pathUtf8 = tmpl + "/bench.db";
    theSqlite.m_strDbPath = pathUtf8.c_str();

    // Ten columns of integers, reals and texts (some of them Japanese).
    CString sql;
    sql.Format("CREATE TABLE bench(no, name, price, qty, code, note, ratio, kana, stamp, flag);"
               "WITH RECURSIVE n(r) AS (SELECT 1 UNION ALL SELECT r + 1 FROM n WHERE r < %d) "
               "INSERT INTO bench SELECT r, '商品' || r, r * 1.25, r %% 97, "
               "printf('%%08d', r * 7919 %% 100000000), 'ﾒﾓ テキスト ' || (r %% 13), "
               "r / 3.0, 'ｶﾀｶﾅ', '2024-01-' || (r %% 28 + 10), r %% 2 FROM n;",
               kRows);
    CString err = theSqlite.ExecSql(sql);
    if (!err.IsEmpty()) {
        std::fprintf(stderr, "query_table_ratio: %s\n", err.GetString());
        return 1;
    }

    // Warm the page cache and the result table once each.
    int nBare = BareGetTable(pathUtf8);
    int nQuery = theSqlite.QueryTable(kQuery);
    if (nBare != kRows || nQuery != kRows || theSqlite.m_nColCount != 10) {
        std::fprintf(stderr, "query_table_ratio: unexpected result %d/%d rows, %d columns\n", nBare,
                     nQuery, theSqlite.m_nColCount);
        return 1;
    }

    // Interleaved, so that all three see the same machine. "Again" is the
    // same query once more (the table shown again after an edit: the cells
    // keep their buffers); "fresh" follows a query that emptied the result
    // table (every cell allocates its text).
    double bestBare = 1e300;
    double bestAgain = 1e300;
    double bestFresh = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        double t = bench::BestOfCpu(1, [&] { BareGetTable(pathUtf8); });
        bestBare = t < bestBare ? t : bestBare;
        t = bench::BestOfCpu(1, [&] { theSqlite.QueryTable(kQuery); });
        bestAgain = t < bestAgain ? t : bestAgain;
        theSqlite.QueryTable("SELECT 1 WHERE 0");
        t = bench::BestOfCpu(1, [&] { theSqlite.QueryTable(kQuery); });
        bestFresh = t < bestFresh ? t : bestFresh;
    }
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);

    char detail[200];
    std::snprintf(detail, sizeof detail,
                  "query_table_again_ms=%.2f query_table_fresh_ms=%.2f get_table_ms=%.2f "
                  "rows=%d cols=10",
                  bestAgain * 1e3, bestFresh * 1e3, bestBare * 1e3, kRows);
    bench::PrintRow("query_table_ratio", bestAgain / bestBare, 1.0, detail);
    bench::PrintRow("query_table_second_ratio", bestAgain / bestFresh, 1.0, detail);
    return 0;
}
