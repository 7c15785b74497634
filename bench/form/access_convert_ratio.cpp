// access_convert_ratio: converting a generated Access file of 200,000 rows
// x 8 columns with a primary key and an index through the form (log, new
// database with typed values, bound inserts, the two indexes), against
// mdbtools' own route to SQLite in the same run: mdb-schema for sqlite,
// then mdb-export -I sqlite of each table, piped into sqlite3 inside one
// transaction, then the same two indexes (mdb-schema writes none for
// SQLite). CPU seconds, best of 5. Limit 0.5. The figure is the whole
// command of button 1030, the refresh of the tree included; the detail also
// gives the conversion alone.
//
// Built a second time with TF_BENCH_JET3 as access_convert_jet3_ratio: the
// same table in a Jet 3 (Access 97) file, Japanese, of 2 KB pages.
#include "AccessConvertBench.h"
#include "BenchCommon.h"
#include "app/startenvironment.h"

#include <sys/stat.h>

namespace {

const std::size_t kRows = 200000;
const double kLimit = 0.5;
const int kRuns = bench::Rounds(5); // best of: the machine may be busy with others
#ifdef TF_BENCH_JET3
const char kName[] = "access_convert_jet3_ratio";
const bool kJet3 = true;
#else
const char kName[] = "access_convert_ratio";
const bool kJet3 = false;
#endif

} // namespace

int main(int argc, char** argv) {
    SetStartEnvironment();
    const std::string strDir = bench::MakeTempDir("tf_access_bench");
    const std::string strMdb = strDir + "/bench.mdb";
    const std::string strStart = strDir + "/start";
    mkdir(strStart.c_str(), 0700);
    bench::WriteBenchMdb(strMdb, kRows, kJet3);

    // mdbtools' route: every process of the pipeline counted.
    const std::string strMdbDb = strDir + "/mdbtools.db";
    const std::string strCommand = "export MDB_JET3_CHARSET=CP932; { echo 'BEGIN;'; mdb-schema '" +
                                   strMdb + "' sqlite; mdb-tables -1 '" + strMdb +
                                   "' | while IFS= read -r t; do mdb-export -I sqlite '" + strMdb +
                                   "' \"$t\"; done; echo 'CREATE UNIQUE INDEX Bench_PrimaryKey ON "
                                   "Bench (ID); CREATE INDEX Bench_Name ON Bench (Name); COMMIT;'; "
                                   "} | sqlite3 '" +
                                   strMdbDb + "'";
    double dMdbTools = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        std::remove(strMdbDb.c_str());
        const double t0 = bench::ChildCpuSeconds();
        if (std::system(strCommand.c_str()) != 0) {
            std::fprintf(stderr, "%s: the mdbtools route failed\n", kName);
            return 1;
        }
        const double d = bench::ChildCpuSeconds() - t0;
        if (d < dMdbTools)
            dMdbTools = d;
    }
    const long long nMdbRows = bench::CountRows(strMdbDb, "Bench");
    const long long nMdbIndexes = bench::CountIndexes(strMdbDb);

    double dConvert = 0;
    double dCommand = 0;
    long long nRows = 0;
    long long nIndexes = 0;
    {
        bench::ProgramRun run(strStart, argc, argv);
        dConvert = bench::BestOfCpu(kRuns, [&] { run.ConvertOnly(strMdb); });
        dCommand = bench::BestOfCpu(kRuns, [&] { run.Convert(strMdb); });
        nRows = bench::CountRows(strStart + "/bench.db", "Bench");
        nIndexes = bench::CountIndexes(strStart + "/bench.db");
    }
    std::system(("rm -rf '" + strDir + "'").c_str());
    if (nRows != static_cast<long long>(kRows) || nMdbRows != static_cast<long long>(kRows) ||
        nIndexes != 2 || nMdbIndexes != 2) {
        std::fprintf(stderr, "%s: %lld rows and %lld indexes converted, mdbtools %lld and %lld\n",
                     kName, nRows, nIndexes, nMdbRows, nMdbIndexes);
        return 1;
    }
    char szDetail[240];
    std::snprintf(szDetail, sizeof(szDetail),
                  "command %.3fs (conversion alone %.3fs), mdb-schema + mdb-export | "
                  "sqlite3 %.3fs, %zu rows x 8, 2 indexes",
                  dCommand, dConvert, dMdbTools, kRows);
    bench::PrintRow(kName, dCommand / dMdbTools, kLimit, szDetail);
    return 0;
}
