// Helpers for the benchmarks that start whole programs on the benchmarks'
// X server: launching in a folder, waiting for a visible window, resident
// memory and mapped libraries of another process.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

// VmRSS of process pid in kB, -1 when it cannot be read.
inline long ResidentKbOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// CPU time (user and system) of process pid in clock ticks, -1 when it
// cannot be read.
inline long CpuTicksOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string::size_type pos = stat.rfind(')');
    if (pos == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(pos + 2));
    std::string field;
    long utime = -1;
    long stime = -1;
    // Fields after the name: state is the 3rd of the line, utime the 14th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::strtol(field.c_str(), nullptr, 10);
        if (i == 15)
            stime = std::strtol(field.c_str(), nullptr, 10);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// Waits until process pid has used no CPU time for half a second (it has
// done what its start asked for), at most timeoutSeconds.
inline void WaitUntilIdle(pid_t pid, double timeoutSeconds = 30) {
    long last = CpuTicksOf(pid);
    for (int i = 0; i < static_cast<int>(timeoutSeconds * 2); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        long now = CpuTicksOf(pid);
        if (now == last)
            return;
        last = now;
    }
}

// Names of the mapped files of process pid that belong to OpenGL (libGL,
// GLX, Mesa's drivers, LLVM), one a line; empty when there are none.
inline std::string MappedGlLibraries(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    std::string found;
    for (const char* key : {"libGL", "libGLX", "libLLVM", "mesa", "_dri.so", "libgallium"}) {
        in.clear();
        in.seekg(0);
        while (std::getline(in, line)) {
            std::string::size_type slash = line.rfind('/');
            if (slash != std::string::npos && line.find(key, slash) != std::string::npos &&
                found.find(line.substr(slash)) == std::string::npos) {
                found += line.substr(slash) + "\n";
            }
        }
    }
    return found;
}

// Runs argv (argv[0] a path) with its output discarded, in dir when one is
// given; returns the child's pid, or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir = "") {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(127);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Runs a command line to its end; true when it exited with 0.
inline bool Run(const std::vector<std::string>& argv) {
    pid_t pid = Spawn(argv);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Ends process pid: SIGTERM, then SIGKILL when it is still there after 5 s.
inline void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Removes the list of visuals that GTK caches on the root window, so that
// the next GTK program starts as the first one on this X server does.
inline bool ForgetCachedVisuals() {
    return Run({"xprop", "-root", "-remove", "GDK_VISUALS"});
}

} // namespace bench
