// tf_makemdb: writes a Jet 4 or Jet 3 database file for benchmarks, fuzzing
// and manual tests.
//
// Usage: tf_makemdb OUTPUT.mdb [--rows N] [--password PWD] [--no-sample]
//                              [--jet3] [--code-page CP]
//
//   OUTPUT.mdb   the file to write (replaced if it exists)
//   --rows N     rows of the table "Bench" (default 200000; 0 makes it empty)
//   --password P the database password (UTF-8, at most 20 characters)
//   --no-sample  leave out the table "Sample" (one column of every type)
//   --jet3       a Jet 3 (Access 97) file, Japanese (code page 932 and the
//                Japanese sort order) unless --code-page says otherwise
//   --code-page CP  the file's code page (Jet 3: the bytes of its texts)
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
    bool bJet3 = false;
    int nCodePage = 0;
    tfjet::Database db;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rows" && i + 1 < argc) {
            nRows = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "--password" && i + 1 < argc) {
            db.password = argv[++i];
        } else if (arg == "--no-sample") {
            bSample = false;
        } else if (arg == "--jet3") {
            bJet3 = true;
        } else if (arg == "--code-page" && i + 1 < argc) {
            nCodePage = std::atoi(argv[++i]);
        } else if (path.empty() && !arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr,
                     "usage: tf_makemdb OUTPUT.mdb [--rows N] [--password PWD] [--no-sample]\n"
                     "                             [--jet3] [--code-page CP]\n");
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
    if (bJet3 && nCodePage == 0) {
        nCodePage = 932;
        db.sortOrder = 0x411;
    }
    if (nCodePage != 0)
        db.codePage = nCodePage;
    try {
        if (bJet3)
            tfjet::WriteJet3(db, path);
        else
            tfjet::WriteJet4(db, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tf_makemdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
