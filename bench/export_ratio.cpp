// export_ratio: time of the text export of a table of 34,999 rows and 10
// fields (the table read once, every row written to the file), against the
// sqlite3 shell's ".mode csv" output of the same table to a file, both
// measured in this run on the same database file.
// Prints one tab-separated row: name, measure, limit, detail.
#include "BenchCommon.h"
#include "TextBench.h"
#include "db/sqliteaccess.h"
#include "db/textexport.h"

#include <filesystem>

using namespace textbench;

namespace {

constexpr int kRows = 34999;
const int kRounds = bench::Rounds(5);
constexpr double kLimit = 1.2;

long CountLines(const std::string& path) {
    long n = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int ch; (ch = std::fgetc(f)) != EOF;)
            n += ch == '\n';
        std::fclose(f);
    }
    return n;
}

} // namespace

int main() {
    const std::string dir = bench::MakeTempDir("tf_export_bench");
    const std::string db = dir + "/export.db";
    const std::string ours = dir + "/ours.txt";
    const std::string shell = dir + "/shell.csv";

    int status = 2;
    bool bOk = MakeTable(db, kRows);
    theSqlite.m_strDbPath = db.c_str();
    double best = 1e300, baseline = 1e300;
    for (int round = 0; round < kRounds && bOk; ++round) {
        best = std::min(best, bench::BestOf(1, [&] {
                            bOk =
                                bOk && ExportTableToText(theSqlite, "t", db.c_str(), ours.c_str());
                        }));
        baseline =
            std::min(baseline, bench::BestOf(1, [&] {
                         bOk = bOk && RunShell({"-csv", db, ".output " + shell, "select * from t"});
                     }));
    }
    if (bOk) {
        // Same rows out: the shell's lines, plus our database and header
        // lines.
        const long nOurs = CountLines(ours);
        const long nShell = CountLines(shell);
        if (nShell == kRows && nOurs == kRows + 2) {
            const double ratio = best / baseline;
            bench::PrintRow("export_ratio", ratio, kLimit,
                            "export " + std::to_string(best) + " s, sqlite3 .mode csv " +
                                std::to_string(baseline) + " s (best of " +
                                std::to_string(kRounds) + ", " + std::to_string(kRows) +
                                " rows x " + std::to_string(kFields) + " fields)");
            status = 0; // measured; tools/bench judges the figure
        } else {
            std::fprintf(stderr, "export_ratio: the export is incomplete (%ld lines, shell %ld)\n",
                         nOurs, nShell);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
