// peer_startup: the whole program against the peer program that users would
// otherwise pick (DB Browser for SQLite, installed by tools/bench), both
// started in turn, seven times each, on the same X server:
//   startup_visible_ratio  launch to a visible main window, empty folder
//                          against the peer on an empty database;
//   startup_floor_ratio    the same launches against a bare wx frame
//                          (tf_bare_frame), the floor that any program on
//                          the toolkit stands on;
//   startup_form_ratio     the same launches against the program's menus
//                          and form made with plain wx calls and shown
//                          (tf_plain_form): what the program adds to what
//                          the toolkit takes for such a window;
//   startup_rss_ratio      resident memory 3 s after the window is up (or
//                          once the program is idle, when that is later),
//                          same runs;
//   large_table_rss_ratio  the same with the 34,999 x 10 sample.db, which the
//                          program shows at start, the peer opened on it;
//   startup_gl_libraries   runs of the program that mapped an OpenGL library.
// The programs are started in turn, each once a round, seven rounds. GTK's
// cached visual list is removed from the root window before every launch,
// so that each launch is a first launch. Figures are medians.
#include "BenchCommon.h"
#include "ProcessBench.h"
#include "SampleTable.h"
#include "VisibleWindowWaiter.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kRuns = bench::Rounds(7);
constexpr const char* kProgramTitle = "^TableForge$";
constexpr const char* kPeer = "sqlitebrowser";
constexpr const char* kPeerTitle = "DB Browser for SQLite";
constexpr const char* kBareTitle = "^bare$";
constexpr const char* kPlainFormTitle = "^plain form$";

struct Launch {
    double visibleSeconds = -1;
    long residentKb = -1;
    std::string glLibraries;
};

struct Series {
    std::vector<double> seconds;
    std::vector<double> kb;
    int nGlRuns = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Starts argv in dir, waits for its window, lets it settle for 3 s, reads
// its memory and libraries and ends it.
bool Measure(const std::vector<std::string>& argv, const std::string& dir, const std::string& title,
             Launch& out) {
    if (!bench::ForgetCachedVisuals()) {
        std::fprintf(stderr, "peer_startup: xprop cannot reach the X server\n");
        return false;
    }
    bench::VisibleWindowWaiter waiter(title);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = bench::Spawn(argv, dir);
    if (pid <= 0)
        return false;
    out.visibleSeconds = waiter.SecondsUntilVisible(pid, t0);
    if (out.visibleSeconds < 0) {
        std::fprintf(stderr, "peer_startup: no window \"%s\" from %s\n", title.c_str(),
                     argv[0].c_str());
        bench::Stop(pid);
        return false;
    }
    // 3 s, and longer on a busy machine until the program has finished its
    // start (shown the rows of a large table), so that the memory of what
    // it shows is counted.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    bench::WaitUntilIdle(pid);
    out.residentKb = bench::ResidentKbOf(pid);
    out.glLibraries = bench::MappedGlLibraries(pid);
    bench::Stop(pid);
    return out.residentKb > 0;
}

bool Add(Series& s, const Launch& l) {
    s.seconds.push_back(l.visibleSeconds);
    s.kb.push_back(static_cast<double>(l.residentKb));
    s.nGlRuns += l.glLibraries.empty() ? 0 : 1;
    return true;
}

std::string Detail(const char* what, const Series& prog, const Series& peer, bool bKb) {
    char buf[200];
    if (bKb)
        std::snprintf(buf, sizeof buf, "%s: program %.0f kB, peer %.0f kB", what, Median(prog.kb),
                      Median(peer.kb));
    else
        std::snprintf(buf, sizeof buf, "%s: program %.3f s, peer %.3f s", what,
                      Median(prog.seconds), Median(peer.seconds));
    return buf;
}

bool MakeEmptyDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "PRAGMA user_version = 0; VACUUM;", nullptr, nullptr, nullptr) ==
                  SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int, char** argv) {
    const std::string prog = TF_PROGRAM_PATH;
    const std::string kBareFrame = TF_BARE_FRAME_PATH;
    const std::string kPlainForm = TF_PLAIN_FORM_PATH;
    std::filesystem::path root = bench::MakeTempDir("tf_peer_startup");
    std::filesystem::path emptyDir = root / "empty";
    std::filesystem::path largeDir = root / "large";
    std::filesystem::path config = root / "config";
    std::filesystem::create_directories(emptyDir);
    std::filesystem::create_directories(largeDir);
    std::filesystem::create_directories(config);
    std::string emptyDb = (root / "empty.db").string();
    std::string largeDb = (largeDir / "sample.db").string();
    // No program finds settings of an earlier run. The bare frame draws
    // without OpenGL, as the program does (the peer's toolkit ignores it).
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("GDK_GL", "disable", 1);

    Series progEmpty, peerEmpty, progLarge, peerLarge, bare, plainForm;
    std::string glSeen;
    bool ok = MakeEmptyDatabase(emptyDb) && bench::MakeSampleTable(largeDb);
    for (int i = 0; ok && i < kRuns; ++i) {
        Launch a, b, c, d, e, f;
        ok = Measure({prog}, emptyDir.string(), kProgramTitle, a) && Add(progEmpty, a) &&
             Measure({kBareFrame}, emptyDir.string(), kBareTitle, e) && Add(bare, e) &&
             Measure({kPlainForm}, emptyDir.string(), kPlainFormTitle, f) && Add(plainForm, f) &&
             Measure({kPeer, emptyDb}, root.string(), kPeerTitle, b) && Add(peerEmpty, b) &&
             Measure({prog}, largeDir.string(), kProgramTitle, c) && Add(progLarge, c) &&
             Measure({kPeer, largeDb}, root.string(), kPeerTitle, d) && Add(peerLarge, d);
        glSeen += a.glLibraries + c.glLibraries;
    }
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "%s: a program did not start or show its window\n", argv[0]);
        return 1;
    }

    bench::PrintRow("startup_visible_ratio", Median(progEmpty.seconds) / Median(peerEmpty.seconds),
                    0.6, Detail("empty", progEmpty, peerEmpty, false));
    char szFloor[120];
    std::snprintf(szFloor, sizeof szFloor, "empty: program %.3f s, bare wx frame %.3f s",
                  Median(progEmpty.seconds), Median(bare.seconds));
    bench::PrintRow("startup_floor_ratio", Median(progEmpty.seconds) / Median(bare.seconds), 1.25,
                    szFloor);
    char szForm[120];
    std::snprintf(szForm, sizeof szForm, "empty: program %.3f s, plain wx form %.3f s",
                  Median(progEmpty.seconds), Median(plainForm.seconds));
    bench::PrintRow("startup_form_ratio", Median(progEmpty.seconds) / Median(plainForm.seconds),
                    1.15, szForm);
    bench::PrintRow("startup_rss_ratio", Median(progEmpty.kb) / Median(peerEmpty.kb), 0.5,
                    Detail("empty", progEmpty, peerEmpty, true));
    bench::PrintRow("large_table_rss_ratio", Median(progLarge.kb) / Median(peerLarge.kb), 0.7,
                    Detail("sample.db", progLarge, peerLarge, true) + ", " +
                        Detail("visible", progLarge, peerLarge, false));
    std::string libs = glSeen.substr(0, glSeen.find('\n'));
    bench::PrintRow("startup_gl_libraries", progEmpty.nGlRuns + progLarge.nGlRuns, 0,
                    "runs of the program with an OpenGL library mapped" +
                        (libs.empty() ? std::string() : ", e.g. " + libs));
    return 0;
}
