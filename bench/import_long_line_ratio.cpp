// import_long_line_ratio: time of the text import of a file whose one line
// is a single field of 100 MB (no line feed), against the import of a file
// of the same size in ordinary lines of about 100 bytes, both into a table
// of two fields and measured in this run. Prints one tab-separated row:
// name, measure, limit, detail.
#include "BenchCommon.h"
#include "db/sqliteaccess.h"
#include "db/textimport.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr size_t kFileBytes = 100u << 20;
const int kRounds = bench::Rounds(3);
constexpr double kLimit = 2.0;

bool MakeTable(const std::string& path) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    const bool bOk =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "CREATE TABLE t(No int, v text)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return bOk;
}

bool Import(const std::string& db, const std::string& file, int nRows) {
    TextImportReport report;
    CString strError;
    return ImportTextFile(db.c_str(), "t", 2, file.c_str(), report, strError) ==
               TextImportResult::Done &&
           report.nRowsWritten == nRows;
}

} // namespace

int main() {
    const std::string dir = bench::MakeTempDir("tf_import_long_bench");
    const std::string longFile = dir + "/long.txt";
    const std::string linesFile = dir + "/lines.txt";
    const std::string db = dir + "/t.db";
    int nLines = 0;
    {
        std::ofstream out(longFile, std::ios::binary);
        out << "1,";
        const std::string piece(1 << 20, 'L');
        for (size_t n = 2; n < kFileBytes; n += piece.size())
            out.write(piece.data(),
                      static_cast<std::streamsize>(std::min(piece.size(), kFileBytes - n)));
    }
    {
        std::ofstream out(linesFile, std::ios::binary);
        const std::string text(90, 'o');
        for (size_t n = 0; n < kFileBytes;) {
            const std::string line = std::to_string(++nLines) + "," + text + "\r\n";
            out << line;
            n += line.size();
        }
    }

    int status = 2;
    bool bOk = MakeTable(db);
    theSqlite.m_strDbPath = db.c_str();
    double best = 1e300, baseline = 1e300;
    for (int round = 0; round < kRounds && bOk; ++round) {
        best = std::min(best, bench::BestOf(1, [&] { bOk = bOk && Import(db, longFile, 1); }));
        baseline = std::min(baseline,
                            bench::BestOf(1, [&] { bOk = bOk && Import(db, linesFile, nLines); }));
    }
    if (bOk) {
        bench::PrintRow("import_long_line_ratio", best / baseline, kLimit,
                        "one 100 MB field " + std::to_string(best) + " s, " +
                            std::to_string(nLines) + " ordinary lines of the same size " +
                            std::to_string(baseline) + " s (best of " + std::to_string(kRounds) +
                            ")");
        status = 0; // measured; tools/bench judges the figure
    } else {
        std::fprintf(stderr, "import_long_line_ratio: an import did not store its rows\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
