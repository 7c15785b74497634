// tf_makemdb: writes a Jet 4 database file for benchmarks and manual tests.
//
// Usage: tf_makemdb OUTPUT.mdb [--rows N] [--password PWD] [--no-sample]
//
//   OUTPUT.mdb   the file to write (replaced if it exists)
//   --rows N     rows of the table "Bench" (default 200000; 0 makes it empty)
//   --password P the database password (UTF-8, at most 20 characters)
//   --no-sample  leave out the table "Sample" (one column of every type)
//
// The tables, in catalogue order: MSysObjects (system), MSysACEs (system,
// empty), Sample (unless --no-sample), Bench. See JetSamples.h for their
// columns and values. Exit status 0 on success, 2 on a usage error, 1 when
// the file cannot be written.
#include "JetSamples.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    std::string path;
    std::size_t nRows = 200000;
    bool bSample = true;
    tfjet::Database db;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rows" && i + 1 < argc) {
            nRows = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "--password" && i + 1 < argc) {
            db.password = argv[++i];
        } else if (arg == "--no-sample") {
            bSample = false;
        } else if (path.empty() && !arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr,
                     "usage: tf_makemdb OUTPUT.mdb [--rows N] [--password PWD] [--no-sample]\n");
        return 2;
    }
    tfjet::Table aces;
    aces.name = "MSysACEs";
    aces.system = true;
    aces.columns = {{"ACM", tfjet::kLong},
                    {"FInheritable", tfjet::kBool},
                    {"ObjectId", tfjet::kLong},
                    {"SID", tfjet::kBinary, 255}};
    db.tables.push_back(aces);
    if (bSample)
        db.tables.push_back(tfjet::SampleTable());
    db.tables.push_back(tfjet::BenchTable(nRows));
    try {
        tfjet::WriteJet4(db, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tf_makemdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
