// mdb_read_ratio: reading every value of a 200,000-row, 8-column table
// through CDaoRecordset, against mdb-export of the same table to /dev/null,
// both timed in this run (CPU seconds, best of 3). Limit 1: the DAO layer
// is to be no slower than mdbtools' own export.
#include "BenchCommon.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "tests/support/jet/JetSamples.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::size_t kRows = 200000;

} // namespace

int main() {
    const std::string strDir = bench::MakeTempDir("tf_mdb_bench");
    const std::string strPath = strDir + "/bench.mdb";
    tfjet::Database db;
    db.tables.push_back(tfjet::BenchTable(kRows));
    tfjet::WriteJet4(db, strPath);

    // mdb-export, its CPU time as a child process.
    const std::string strCommand = "mdb-export '" + strPath + "' Bench > /dev/null";
    double dExport = 1e300;
    for (int i = 0; i < bench::Rounds(3); ++i) {
        const double t0 = bench::ChildCpuSeconds();
        if (std::system(strCommand.c_str()) != 0) {
            std::fprintf(stderr, "mdb_read_ratio: mdb-export failed\n");
            return 1;
        }
        const double d = bench::ChildCpuSeconds() - t0;
        if (d < dExport)
            dExport = d;
    }

    long long nValues = 0, nCheck = 0;
    bool bFailed = false;
    const double dDao = bench::BestOfCpu(3, [&] {
        nValues = 0;
        try {
            CDaoDatabase database;
            database.Open(strPath.c_str(), TRUE, FALSE, ";PWD=");
            CDaoRecordset rs(&database);
            rs.Open(dbOpenDynaset, "SELECT * FROM [Bench]");
            const int nFields = rs.GetFieldCount();
            for (; !rs.IsEOF(); rs.MoveNext()) {
                for (int k = 0; k < nFields; ++k) {
                    const COleVariant v = rs.GetFieldValue(k);
                    nCheck += v.vt;
                    ++nValues;
                }
            }
            rs.Close();
            database.Close();
        } catch (CDaoException* e) {
            std::fprintf(stderr, "mdb_read_ratio: %s\n", e->GetDescription().GetString());
            e->Delete();
            bFailed = true;
        }
    });
    std::remove(strPath.c_str());
    rmdir(strDir.c_str());
    if (bFailed || nValues != static_cast<long long>(kRows) * 8) {
        std::fprintf(stderr, "mdb_read_ratio: read %lld values\n", nValues);
        return 1;
    }
    char szDetail[160];
    std::snprintf(szDetail, sizeof(szDetail),
                  "dao %.3fs, mdb-export %.3fs, %zu rows x 8 (check %lld)", dDao, dExport, kRows,
                  nCheck);
    bench::PrintRow("mdb_read_ratio", dDao / dExport, 1, szDetail);
    return 0;
}
