// Work that the program's start would otherwise wait for on its one GUI
// thread, done on a second thread while the first window is made: loading
// the font configuration (which Pango starts only when the window measures
// its first text) and reading the CP932 table that the first text shown
// needs. Started once the toolkit is up, after the environment and the
// locale have been set for good. Neither touches the toolkit, and both
// results are the ones the GUI thread would make itself: a first use of
// the table waits until it is complete, and of two font configurations
// loaded at once fontconfig keeps the first.
#pragma once

#include <thread>

class CStartupWarmup {
public:
    CStartupWarmup();
    ~CStartupWarmup(); // waits for the thread
    CStartupWarmup(const CStartupWarmup&) = delete;
    CStartupWarmup& operator=(const CStartupWarmup&) = delete;

private:
    std::thread m_thread;
};
