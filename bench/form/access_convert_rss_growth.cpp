// access_convert_rss_growth: the peak resident memory (VmHWM) of the
// program converting an Access file of 200,000 rows, against converting one
// of 20,000 rows, each conversion in a process of its own (this program run
// again with --child). Limit 1.5: no table is held whole in memory. The
// detail also gives the peak before the refresh of the tree that ends the
// command.
#include "AccessConvertBench.h"
#include "BenchCommon.h"
#include "app/startenvironment.h"

#include <cstring>
#include <sys/stat.h>

namespace {

const double kLimit = 1.5;

// Child: converts MDB in START as button 1030 does (the conversion, then
// the tree of the new file) and prints the rows of the new database NEWDB,
// the peak memory after the conversion itself and after the whole command.
int Child(const std::string& strMdb, const std::string& strStart, const std::string& strNewDb,
          int argc, char** argv) {
    long long nRows = 0;
    long kbConversion = 0;
    {
        bench::ProgramRun run(strStart, argc, argv);
        wxTEST_DIALOG(run.View()->ConvertAccessDatabase(),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(strMdb)));
        kbConversion = bench::PeakResidentKb();
        run.View()->RefreshTableTree();
        nRows = bench::CountRows(strStart + "/" + strNewDb, "Bench");
    }
    std::printf("%lld %ld %ld\n", nRows, kbConversion, bench::PeakResidentKb());
    return 0;
}

// Runs this program as a child converting nRows rows; false on failure.
bool Measure(const char* pszSelf, const std::string& strDir, std::size_t nRows, long& kbConversion,
             long& kb) {
    const std::string strName = "rows" + std::to_string(nRows);
    const std::string strMdb = strDir + "/" + strName + ".mdb";
    const std::string strStart = strDir + "/start" + std::to_string(nRows);
    mkdir(strStart.c_str(), 0700);
    bench::WriteBenchMdb(strMdb, nRows);
    const std::string strCommand = std::string("'") + pszSelf + "' --child '" + strMdb + "' '" +
                                   strStart + "' " + strName + ".db";
    FILE* p = popen(strCommand.c_str(), "r");
    if (p == nullptr)
        return false;
    long long nGot = -1;
    kb = -1;
    const int nRead = std::fscanf(p, "%lld %ld %ld", &nGot, &kbConversion, &kb);
    const int nStatus = pclose(p);
    if (nRead != 3 || nStatus != 0 || nGot != static_cast<long long>(nRows) || kb <= 0) {
        std::fprintf(stderr, "access_convert_rss_growth: %zu rows: got %lld rows, %ld kB\n", nRows,
                     nGot, kb);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    SetStartEnvironment();
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], argv[3], argv[4], 1, argv);

    const std::string strDir = bench::MakeTempDir("tf_access_rss");
    long kbSmall = 0, kbLarge = 0, kbSmallConversion = 0, kbLargeConversion = 0;
    const bool bOk = Measure(argv[0], strDir, 20000, kbSmallConversion, kbSmall) &&
                     Measure(argv[0], strDir, 200000, kbLargeConversion, kbLarge);
    std::system(("rm -rf '" + strDir + "'").c_str());
    if (!bOk)
        return 1;
    char szDetail[240];
    std::snprintf(szDetail, sizeof(szDetail),
                  "VmHWM %ld kB at 200000 rows, %ld kB at 20000 rows; conversion before the tree "
                  "refresh %ld kB and %ld kB",
                  kbLarge, kbSmall, kbLargeConversion, kbSmallConversion);
    bench::PrintRow("access_convert_rss_growth", static_cast<double>(kbLarge) / kbSmall, kLimit,
                    szDetail);
    return 0;
}
