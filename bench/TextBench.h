// Shared by the text export and import benchmarks: the table of 10 fields
// that both use, and a run of the sqlite3 shell as the baseline.
#pragma once

#include <cstdio>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace textbench {

constexpr int kFields = 10;

inline bool Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Integers, reals and texts, as a table of the program typically holds.
inline std::string Definition() {
    std::string def = "(\"No\" int";
    for (int c = 1; c < kFields; ++c)
        def += ", \"f" + std::to_string(c) +
               (c % 3 == 1   ? "\" int"
                : c % 3 == 2 ? "\" FLOAT"
                             : "\" TEXT");
    return def + ")";
}

// Field c of row r, as text.
inline std::string Field(int r, int c) {
    if (c == 0)
        return std::to_string(r);
    if (c % 3 == 1)
        return std::to_string(static_cast<long long>(r) * 1000 + c);
    if (c % 3 == 2) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", r * 0.25 + c);
        return buf;
    }
    return "row " + std::to_string(r) + " field " + std::to_string(c);
}

// Creates table t with rows 1 to nRows in a new database file.
inline bool MakeTable(const std::string& path, int nRows) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    bool bOk = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
               Exec(db, "CREATE TABLE t " + Definition()) && Exec(db, "BEGIN");
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "INSERT INTO t VALUES (?";
    for (int c = 1; c < kFields; ++c)
        sql += ",?";
    sql += ")";
    bOk = bOk && sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    for (int r = 1; bOk && r <= nRows; ++r) {
        for (int c = 0; c < kFields; ++c) {
            const std::string text = Field(r, c);
            sqlite3_bind_text(stmt, c + 1, text.c_str(), -1, SQLITE_TRANSIENT);
        }
        bOk = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    bOk = bOk && Exec(db, "COMMIT");
    sqlite3_close(db);
    return bOk;
}

// Runs the sqlite3 shell with these arguments; true when it exits with 0.
inline bool RunShell(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string name = "sqlite3";
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace textbench
