// Work that the program's start would otherwise wait for on its one GUI
// thread, done beforehand on a second thread while the toolkit starts:
// loading the font configuration (which Pango starts only when the first
// window measures a text, and which the window then waits for). It does
// not touch the toolkit, and its result is the one the GUI thread would
// make itself: of two font configurations loaded at once fontconfig keeps
// the first.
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
