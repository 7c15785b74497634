// field_rebuild_ratio: time to change the type of a field of a table of
// 34,999 rows and 10 fields (a type change is the command that rebuilds the
// table: every row copied with its rowid into a table of the new
// definition, which then takes the old one's place), against the time of
// "INSERT INTO copy SELECT * FROM t" of the same rows into a table of the
// new definition (the faster of a run with the connection's default cache
// and one with the command's larger cache), both measured in this run on
// the same file.
// Prints one tab-separated row: name, measure, limit, detail.
#include "BenchCommon.h"
#include "TextBench.h"
#include "db/tablerebuild.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

using textbench::Exec;

namespace {

constexpr int kRows = 34999;
const int kRounds = bench::Rounds(11);
constexpr double kLimit = 2.0;

// The field whose type changes: integers, first declared "int" (INTEGER
// affinity), then "NUMERIC" (NUMERIC affinity), under which every value
// stays as it is.
constexpr const char* kField = "f1";

FieldCommand Retype(const char* pszType) {
    FieldCommand command;
    command.kind = FieldCommandKind::kChange;
    command.strField = kField;
    command.strName = kField;
    command.strType = pszType;
    command.typeChoice = FieldTypeChoice::kNewType;
    return command;
}

bool RunCommand(sqlite3* db, const FieldCommand& command) {
    CFieldChange change(db, "t", command);
    return change.IsDone() && change.GetReport().way == FieldCommandWay::kRebuild &&
           change.Commit();
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    std::filesystem::path dir = bench::MakeTempDir("tf_rebuild_bench");
    const std::string path = (dir / "rebuild.db").string();

    int status = 2;
    sqlite3* db = nullptr;
    if (textbench::MakeTable(path, kRows) && sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        std::string copyDefinition = textbench::Definition();
        copyDefinition.replace(copyDefinition.find("\"f1\" int"), 8, "\"f1\" NUMERIC");
        std::vector<double> baseline;
        std::vector<double> rebuild;
        bool bOk = true;
        for (int round = 0; round < kRounds && bOk; ++round) {
            for (const char* cache : {"PRAGMA cache_size = -2000", "PRAGMA cache_size = -65536"}) {
                bOk = bOk && Exec(db, "DROP TABLE IF EXISTS copy") &&
                      Exec(db, "CREATE TABLE copy " + copyDefinition) && Exec(db, cache);
                auto start = std::chrono::steady_clock::now();
                bOk = bOk && Exec(db, "INSERT INTO copy SELECT * FROM t");
                baseline.push_back(Seconds(start));
                bOk = bOk && Exec(db, "PRAGMA cache_size = -2000");
            }
            bOk = bOk && Exec(db, "DROP TABLE copy");

            // Change the type, then change it back (not timed), so that
            // every round starts from the same table.
            auto start = std::chrono::steady_clock::now();
            bOk = bOk && RunCommand(db, Retype("NUMERIC"));
            rebuild.push_back(Seconds(start));
            bOk = bOk && RunCommand(db, Retype("int"));
        }
        if (bOk) {
            double b = *std::min_element(baseline.begin(), baseline.end());
            double m = *std::min_element(rebuild.begin(), rebuild.end());
            double ratio = m / b;
            char detail[200];
            std::snprintf(detail, sizeof detail,
                          "type change %.4f s, insert-select %.4f s (best of %d rounds, default or "
                          "64 MiB cache; %d rows x %d fields)",
                          m, b, kRounds, kRows, textbench::kFields);
            bench::PrintRow("field_rebuild_ratio", ratio, kLimit, detail);
            status = 0; // measured; tools/bench judges the figure
        } else {
            std::fprintf(stderr, "field_rebuild_ratio: a step failed\n");
        }
    }
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
