// Runs a shell command for a test and gives what it printed: for checking
// files against what other programs (mdbtools, sqlite3) read from them.
#pragma once

#include <cstdio>
#include <string>

// Runs a command and gives what it printed on standard output.
inline std::string RunCommand(const std::string& strCommand) {
    std::string strOut;
    FILE* pipe = popen(strCommand.c_str(), "r");
    if (pipe == nullptr)
        return strOut;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0)
        strOut.append(buf, n);
    pclose(pipe);
    return strOut;
}
