// idle_rss_extra_mb: resident memory of the idle program, less that of a
// bare wxWidgets frame program, both started in the same run on the
// benchmarks' X server and measured once their windows are up and idle.
#include "BenchCommon.h"
#include "ProcessBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Starts prog in dir as a first GTK program on the X server, lets it settle,
// and returns its resident memory once two readings a second apart agree
// within 1 MB (or after 20 s).
long IdleResidentKb(const std::string& prog, const std::filesystem::path& dir) {
    if (!bench::ForgetCachedVisuals())
        return -1;
    pid_t pid = bench::Spawn({prog}, dir.string());
    if (pid <= 0)
        return -1;
    long last = -1;
    long now = -1;
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        now = bench::ResidentKbOf(pid);
        if (i >= 3 && last > 0 && now > 0 && std::labs(now - last) < 1024)
            break;
        last = now;
    }
    bench::Stop(pid);
    return now;
}

} // namespace

int main(int, char** argv) {
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::string bare = (self / "tf_bare_frame").string();
    std::string app = TF_PROGRAM_PATH;
    std::filesystem::path dir = bench::MakeTempDir("tf_idle_rss");

    // The program switches GDK's OpenGL off for itself; the bare frame gets
    // the same, so the figure is what the program adds to wxWidgets.
    setenv("GDK_GL", "disable", 1);
    long bareKb = IdleResidentKb(bare, dir);
    long appKb = IdleResidentKb(app, dir);
    std::filesystem::remove_all(dir);
    if (bareKb <= 0 || appKb <= 0) {
        std::fprintf(stderr, "%s: could not measure (bare %ld kB, program %ld kB)\n", argv[0],
                     bareKb, appKb);
        return 1;
    }
    double extraMb = static_cast<double>(appKb - bareKb) / 1024.0;
    bench::PrintRow("idle_rss_extra_mb", extraMb, 15,
                    "program " + std::to_string(appKb) + " kB, bare frame " +
                        std::to_string(bareKb) + " kB");
    return 0;
}
