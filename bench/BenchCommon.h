// Small helpers for the benchmark programs: best-of-N timing, resident
// memory, and the TSV row that tools/bench reads.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <time.h>

namespace bench {

// The number of rounds to take of a measure of nRounds: one in a quick run
// (tools/bench --quick sets TF_BENCH_QUICK), which does the same work once.
inline int Rounds(int nRounds) {
    static const bool bQuick = std::getenv("TF_BENCH_QUICK") != nullptr;
    return bQuick ? 1 : nRounds;
}

// Seconds taken by the fastest of nRuns calls of fn (of one, in a quick run).
template <class Fn> double BestOf(int nRuns, Fn&& fn) {
    nRuns = Rounds(nRuns);
    double best = 1e300;
    for (int i = 0; i < nRuns; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        fn();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        if (d.count() < best)
            best = d.count();
    }
    return best;
}

// CPU seconds of the calling thread taken by the fastest of nRuns calls of
// fn: steadier than the wall clock on a machine that is busy with others.
template <class Fn> double BestOfCpu(int nRuns, Fn&& fn) {
    nRuns = Rounds(nRuns);
    auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    };
    double best = 1e300;
    for (int i = 0; i < nRuns; ++i) {
        double t0 = now();
        fn();
        double d = now() - t0;
        if (d < best)
            best = d;
    }
    return best;
}

// CPU seconds (user and system) of the finished child processes so far.
inline double ChildCpuSeconds() {
    struct rusage ru {};
    getrusage(RUSAGE_CHILDREN, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// A "Vm...:" field of /proc/self/status in kB, -1 when it cannot be read.
inline long StatusKb(const char* pszField) {
    const std::size_t nField = std::strlen(pszField);
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, pszField, nField) == 0) {
                kb = std::strtol(line + nField, nullptr, 10);
                break;
            }
        }
        std::fclose(f);
    }
    return kb;
}

// VmRSS of this process in kB, -1 when it cannot be read.
inline long ResidentKb() {
    return StatusKb("VmRSS:");
}

// The peak VmRSS (VmHWM) of this process in kB, -1 when it cannot be read.
inline long PeakResidentKb() {
    return StatusKb("VmHWM:");
}

// A new private folder under the system's temporary folder, named after the
// benchmark; the program ends when none can be made.
inline std::string MakeTempDir(const char* pszPrefix) {
    std::string strTemplate =
        (std::filesystem::temp_directory_path() / (std::string(pszPrefix) + "_XXXXXX")).string();
    if (mkdtemp(strTemplate.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return strTemplate;
}

// One figure: name, measure, limit, detail (no tabs in the detail).
inline void PrintRow(const char* name, double measure, double limit, const std::string& detail) {
    std::printf("%s\t%.3f\t%g\t%s\n", name, measure, limit, detail.c_str());
    std::fflush(stdout);
}

} // namespace bench
