// The large table of the GUI benchmarks: table t of 34,999 rows x 10
// columns (No INTEGER, then nine short texts), the most the result table
// holds.
#pragma once

#include <sqlite3.h>
#include <string>

namespace bench {

constexpr int kSampleRows = 34999;
constexpr int kSampleCols = 10;

// The text of column c (1 to 9) of row r: short ASCII texts.
inline std::string AsciiText(int r, int c) {
    return "value " + std::to_string(r * 7 % 1000) + "-" + std::to_string(c);
}

// Writes table t into the database file at path, its texts as text(r, c)
// gives their bytes; false on any error.
inline bool MakeSampleTable(const std::string& path,
                            std::string (*text)(int r, int c) = AsciiText) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    std::string create = "CREATE TABLE t (No INTEGER";
    for (int c = 1; c < kSampleCols; ++c)
        create += ", c" + std::to_string(c) + " TEXT";
    create += ")";
    ok = ok && sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &st,
                                  nullptr) == SQLITE_OK;
    for (int r = 1; ok && r <= kSampleRows; ++r) {
        sqlite3_bind_int(st, 1, r);
        for (int c = 1; c < kSampleCols; ++c) {
            const std::string v = text(r, c);
            sqlite3_bind_text(st, c + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace bench
