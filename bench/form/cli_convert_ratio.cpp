// cli_convert_ratio and cli_convert_rss_ratio: the same Access file of
// 200,000 rows x 8 columns with two indexes converted by the command line
// (tabforge --convert, started without a display) and by the window's
// conversion (button 1030 on the form, the program started in a process of
// its own with --child).
//
// cli_convert_ratio: CPU seconds of the whole command-line process (its
// start included), best of 5, against the CPU seconds of the window's
// whole command of button 1030 (the conversion and the tree of the new
// file, as access_convert_ratio measures it), best of 3. Limit 0.9. The
// detail also gives the window's conversion alone.
// cli_convert_rss_ratio: the peak resident memory of the command-line
// process (the largest of its runs) against that of the window's process
// after its conversions. Limit 0.7: no toolkit is initialised.
#include "AccessConvertBench.h"
#include "BenchCommon.h"

#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const std::size_t kRows = 200000;
const int kCliRuns = bench::Rounds(5);
const int kWindowRuns = bench::Rounds(3);

// Child: the window's command in START and its conversion alone, best of
// kWindowRuns each; prints their CPU seconds, the peak memory and the rows
// of the new database.
int Child(const std::string& strMdb, const std::string& strStart, int argc, char** argv) {
    double dCommand = 0, dConversion = 0;
    long long nRows = 0;
    {
        bench::ProgramRun run(strStart, argc, argv);
        dConversion = bench::BestOfCpu(kWindowRuns, [&] { run.ConvertOnly(strMdb); });
        dCommand = bench::BestOfCpu(kWindowRuns, [&] { run.Convert(strMdb); });
        nRows = bench::CountRows(strStart + "/bench.db", "Bench");
    }
    std::printf("%.6f %.6f %ld %lld\n", dCommand, dConversion, bench::PeakResidentKb(), nRows);
    return 0;
}

// One run of the command line without a display: its CPU seconds and its
// peak memory (kB); false when it failed.
bool RunCommandLine(const std::string& strMdb, const std::string& strOut, double& dCpu,
                    long& kbPeak) {
    const std::string strDb = strOut + "/cli.db";
    const std::string strLog = strOut + "/cli.txt";
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const char* apszArgs[] = {TF_PROGRAM_PATH, "--convert",   strMdb.c_str(),
                                  "--output",      strDb.c_str(), "--log",
                                  strLog.c_str(),  "--force",     nullptr};
        unsetenv("DISPLAY");
        unsetenv("TABFORGE_PASSWORD");
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        execv(TF_PROGRAM_PATH, const_cast<char**>(apszArgs));
        _exit(127);
    }
    int nStatus = 0;
    struct rusage ru {};
    if (wait4(pid, &nStatus, 0, &ru) != pid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
        return false;
    dCpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    kbPeak = ru.ru_maxrss;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], argv[3], 1, argv);

    const std::string strDir = bench::MakeTempDir("tf_cli_bench");
    const std::string strMdb = strDir + "/bench.mdb";
    const std::string strStart = strDir + "/start";
    mkdir(strStart.c_str(), 0700);
    bench::WriteBenchMdb(strMdb, kRows);

    double dCli = 1e300;
    long kbCli = 0;
    bool bOk = true;
    for (int i = 0; i < kCliRuns && bOk; ++i) {
        double d = 0;
        long kb = 0;
        bOk = RunCommandLine(strMdb, strDir, d, kb);
        dCli = d < dCli ? d : dCli;
        kbCli = kb > kbCli ? kb : kbCli;
    }
    const long long nCliRows = bench::CountRows(strDir + "/cli.db", "Bench");
    const long long nCliIndexes = bench::CountIndexes(strDir + "/cli.db");

    double dWindow = 0, dWindowConversion = 0;
    long kbWindow = -1;
    long long nWindowRows = -1;
    const std::string strCommand =
        std::string("'") + argv[0] + "' --child '" + strMdb + "' '" + strStart + "'";
    if (FILE* p = popen(strCommand.c_str(), "r")) {
        if (std::fscanf(p, "%lf %lf %ld %lld", &dWindow, &dWindowConversion, &kbWindow,
                        &nWindowRows) != 4)
            kbWindow = -1;
        bOk = pclose(p) == 0 && bOk;
    }
    std::system(("rm -rf '" + strDir + "'").c_str());
    if (!bOk || kbWindow <= 0 || nCliRows != static_cast<long long>(kRows) ||
        nWindowRows != static_cast<long long>(kRows) || nCliIndexes != 2) {
        std::fprintf(stderr,
                     "cli_convert_ratio: command line %lld rows, %lld indexes; window %lld "
                     "rows\n",
                     nCliRows, nCliIndexes, nWindowRows);
        return 1;
    }
    char szDetail[240];
    std::snprintf(szDetail, sizeof szDetail,
                  "command line %.3fs (process, best of %d), window's command %.3fs "
                  "(conversion alone %.3fs, best of %d), %zu rows x 8, 2 indexes",
                  dCli, kCliRuns, dWindow, dWindowConversion, kWindowRuns, kRows);
    bench::PrintRow("cli_convert_ratio", dCli / dWindow, 0.9, szDetail);
    std::snprintf(szDetail, sizeof szDetail,
                  "peak memory: command line %ld kB, window's process %ld kB", kbCli, kbWindow);
    bench::PrintRow("cli_convert_rss_ratio", static_cast<double>(kbCli) / kbWindow, 0.7, szDetail);
    return 0;
}
