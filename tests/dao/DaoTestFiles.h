// Generated Access files for the DAO tests, and what mdbtools' programs
// read from them.
#pragma once

#include "TestTempDir.h"
#include "jet/JetWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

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

// CSV as mdb-export writes it: fields separated by ',', quoted fields with
// doubled quotation marks and line breaks inside.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& s) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool bQuoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (bQuoted) {
            if (ch == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                bQuoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            bQuoted = true;
        } else if (ch == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (ch == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += ch;
        }
    }
    if (!rows.back().empty() || !field.empty())
        rows.back().push_back(field);
    else
        rows.pop_back();
    return rows;
}
