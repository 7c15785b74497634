// field_add_ratio: time to add a field to a table of 1,000,000 rows and 10
// fields through the add command (its own connection to the file, SQLite's
// ALTER TABLE ADD COLUMN, the checks of views, triggers and foreign keys,
// the commit), against the sqlite3 shell running "ALTER TABLE t ADD COLUMN"
// on the same file, best of several runs each, measured in this run. Each
// run adds a field of its own, so that no row is touched in between.
// Prints one tab-separated row: name, measure, limit, detail.
#include "BenchCommon.h"
#include "TextBench.h"
#include "db/tablerebuild.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kRows = 1000000;
const int kRounds = bench::Rounds(7);
constexpr double kLimit = 2.0;

bool AddField(const CString& strPath, const std::string& name) {
    FieldCommand command;
    command.kind = FieldCommandKind::kAdd;
    command.strName = name.c_str();
    command.strType = "char";
    CFieldChange change(strPath, "t", command);
    return change.IsDone() && change.GetReport().way == FieldCommandWay::kAlterTable &&
           change.Commit();
}

// The number of rows and of columns of table t.
std::string Shape(const std::string& path) {
    sqlite3* db = nullptr;
    std::string shape;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT count(*) FROM t), (SELECT count(*) FROM "
                           "pragma_table_info('t'))",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        shape = std::to_string(sqlite3_column_int(stmt, 0)) + " rows x " +
                std::to_string(sqlite3_column_int(stmt, 1)) + " fields";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return shape;
}

} // namespace

int main() {
    const std::string dir = bench::MakeTempDir("tf_field_add_bench");
    const std::string path = dir + "/add.db";
    const CString strPath = CString(path.c_str());

    int status = 2;
    bool bOk = textbench::MakeTable(path, kRows);
    double best = 1e300, baseline = 1e300;
    for (int round = 0; round < kRounds && bOk; ++round) {
        const std::string suffix = std::to_string(round);
        best =
            std::min(best, bench::BestOf(1, [&] { bOk = bOk && AddField(strPath, "o" + suffix); }));
        baseline =
            std::min(baseline, bench::BestOf(1, [&] {
                         bOk = bOk && textbench::RunShell(
                                          {path, "ALTER TABLE t ADD COLUMN s" + suffix + " char"});
                     }));
    }
    const std::string expected = std::to_string(kRows) + " rows x " +
                                 std::to_string(textbench::kFields + 2 * kRounds) + " fields";
    if (bOk && Shape(path) == expected) {
        const double ratio = best / baseline;
        bench::PrintRow("field_add_ratio", ratio, kLimit,
                        "add field " + std::to_string(best) +
                            " s, sqlite3 ALTER TABLE ADD COLUMN " + std::to_string(baseline) +
                            " s (best of " + std::to_string(kRounds) + ", " +
                            std::to_string(kRows) + " rows x " +
                            std::to_string(textbench::kFields) + " fields)");
        status = 0; // measured; tools/bench judges the figure
    } else {
        std::fprintf(stderr, "field_add_ratio: a step failed (%s)\n", Shape(path).c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
