// idle_rss_extra_mb: resident memory of the idle program with sample.db,
// less that of a bare wxWidgets frame program, both started in the same run
// (under Xvfb) and measured once their windows are up and idle.
#include "BenchCommon.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long ResidentKbOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Starts prog in dir, lets it settle, and returns its resident memory once
// two readings a second apart agree within 1 MB (or after 20 s).
long IdleResidentKb(const std::string& prog, const std::filesystem::path& dir) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    long last = -1;
    long now = -1;
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        now = ResidentKbOf(pid);
        if (i >= 3 && last > 0 && now > 0 && std::labs(now - last) < 1024)
            break;
        last = now;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return now;
}

} // namespace

int main(int, char** argv) {
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::string bare = (self / "tf_bare_frame").string();
    std::string app = TF_PROGRAM_PATH;
    std::filesystem::path dir = bench::MakeTempDir("tf_idle_rss");

    long bareKb = IdleResidentKb(bare, dir);
    long appKb = IdleResidentKb(app, dir);
    std::filesystem::remove_all(dir);
    if (bareKb <= 0 || appKb <= 0) {
        std::fprintf(stderr, "%s: could not measure (bare %ld kB, program %ld kB)\n", argv[0],
                     bareKb, appKb);
        return 1;
    }
    double extraMb = static_cast<double>(appKb - bareKb) / 1024.0;
    bench::PrintRow("idle_rss_extra_mb", extraMb, 40,
                    "program " + std::to_string(appKb) + " kB, bare frame " +
                        std::to_string(bareKb) + " kB");
    return 0;
}
