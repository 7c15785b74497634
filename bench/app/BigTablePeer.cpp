// big_table_peer: the whole program started on the file of the 10,000,000-
// row table (BigTable.h), which it shows at start, against DB Browser for
// SQLite started on the same table (sqlitebrowser -t t FILE), measured the
// same way as the start-up benchmark measures both: from the launch until
// the X server maps the program's window. The two are started in turn,
// five rounds (one in a quick run, on 100,000 rows); figures are medians.
#include "BigTable.h"
#include "ProcessBench.h"
#include "VisibleWindowWaiter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds from the launch of argv in dir until its window titled `title`
// is mapped; -1 when it shows none.
double SecondsUntilVisible(const std::vector<std::string>& argv, const std::string& dir,
                           const std::string& title) {
    if (!bench::ForgetCachedVisuals())
        return -1;
    bench::VisibleWindowWaiter waiter(title);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = bench::Spawn(argv, dir);
    if (pid <= 0)
        return -1;
    const double seconds = waiter.SecondsUntilVisible(pid, t0);
    bench::Stop(pid);
    return seconds;
}

} // namespace

int main(int, char** argv) {
    const std::string big = bench::BigTableFile();
    if (big.empty())
        return 1;
    std::filesystem::path root = bench::MakeTempDir("tf_big_table_peer");
    std::filesystem::path config = root / "config";
    std::filesystem::create_directories(config);
    // No program finds settings of an earlier run.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("GDK_GL", "disable", 1);

    std::vector<double> program;
    std::vector<double> peer;
    bool ok = true;
    for (int i = 0; ok && i < bench::Rounds(5); ++i) {
        const double a = SecondsUntilVisible({TF_PROGRAM_PATH, big}, root.string(), "TableForge");
        const double b = SecondsUntilVisible({"sqlitebrowser", "-t", "t", big}, root.string(),
                                             "DB Browser for SQLite");
        ok = a >= 0 && b >= 0;
        program.push_back(a);
        peer.push_back(b);
    }
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "%s: a program did not show its window\n", argv[0]);
        return 1;
    }
    char szDetail[160];
    std::snprintf(szDetail, sizeof szDetail, "%d rows: program %.3f s, peer %.3f s",
                  bench::BigTableRows(), Median(program), Median(peer));
    bench::PrintRow("big_table_peer_ratio", Median(program) / Median(peer), 0.5, szDetail);
    return 0;
}
