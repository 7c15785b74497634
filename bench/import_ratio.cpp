// import_ratio: time of the text import of a 100,000-line file into a
// table of 10 fields (old rows deleted, every line split and inserted as
// the value its form says), against the sqlite3 shell's ".import --csv" of the
// same file into a table of the same definition, both measured in this run.
// Prints one tab-separated row: name, measure, limit, detail.
#include "BenchCommon.h"
#include "TextBench.h"
#include "db/sqliteaccess.h"
#include "db/textimport.h"

#include <filesystem>
#include <fstream>

using namespace textbench;

namespace {

constexpr int kLines = 100000;
const int kRounds = bench::Rounds(5);
constexpr double kLimit = 1.5;

} // namespace

int main() {
    const std::string dir = bench::MakeTempDir("tf_import_bench");
    const std::string file = dir + "/rows.txt";
    const std::string ours = dir + "/ours.db";
    const std::string shell = dir + "/shell.db";
    {
        std::ofstream out(file, std::ios::binary);
        for (int r = 1; r <= kLines; ++r) {
            for (int c = 0; c < kFields; ++c)
                out << (c ? "," : "") << Field(r, c);
            out << "\r\n";
        }
    }

    int status = 2;
    bool bOk = true;
    double best = 1e300, baseline = 1e300;
    for (int round = 0; round < kRounds && bOk; ++round) {
        // Fresh files each round: one row, so that the columns have their
        // storage classes, and an empty table for the shell.
        bOk = MakeTable(ours, 1) && MakeTable(shell, 0);
        if (!bOk)
            break;
        theSqlite.m_strDbPath = ours.c_str();
        best = std::min(best, bench::BestOf(1, [&] {
                            const int nCols = theSqlite.ReadColumns("t");
                            TextImportReport report;
                            CString strError;
                            bOk = bOk &&
                                  ImportTextFile(theSqlite.m_strDbPath, "t", nCols, file.c_str(),
                                                 report, strError) == TextImportResult::Done;
                        }));
        baseline = std::min(baseline, bench::BestOf(1, [&] {
                                bOk = bOk && RunShell({shell, ".import --csv " + file + " t"});
                            }));
    }
    if (bOk) {
        theSqlite.m_strDbPath = ours.c_str();
        const bool bAll = theSqlite.QueryTable("select count(*) from t") == 1 &&
                          theSqlite.m_strCell[0][1] == std::to_string(kLines).c_str();
        if (bAll) {
            const double ratio = best / baseline;
            bench::PrintRow("import_ratio", ratio, kLimit,
                            "import " + std::to_string(best) + " s, sqlite3 .import --csv " +
                                std::to_string(baseline) + " s (best of " +
                                std::to_string(kRounds) + ", " + std::to_string(kLines) +
                                " lines x " + std::to_string(kFields) + " fields)");
            status = 0; // measured; tools/bench judges the figure
        } else {
            std::fprintf(stderr, "import_ratio: the import did not store every line\n");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
