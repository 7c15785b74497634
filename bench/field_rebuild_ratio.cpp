// field_rebuild_ratio: time to add a field to a table of 34,999 rows and 10
// fields (the table rebuilt with every row carried across), against the
// time of "INSERT INTO copy SELECT * FROM t" of the same rows into a table
// of the same definition (the faster of a run with the connection's default
// cache and one with the rebuild's larger cache), both measured in this run
// on the same file.
// Prints one tab-separated row: name, measure, limit, detail.
#include "BenchCommon.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "db/tablerebuild.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 34999;
constexpr int kFields = 10;
constexpr int kRounds = 11;
constexpr double kLimit = 2.0;

bool Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "");
        sqlite3_free(err);
        return false;
    }
    return true;
}

std::string Definition() {
    // Integers, reals and texts, as a table of the program typically holds.
    std::string def = "(\"No\" int";
    for (int c = 1; c < kFields; ++c)
        def += ", \"f" + std::to_string(c) +
               (c % 3 == 1   ? "\" int"
                : c % 3 == 2 ? "\" FLOAT"
                             : "\" TEXT");
    return def + ")";
}

bool Fill(sqlite3* db) {
    if (!Exec(db, "CREATE TABLE t " + Definition()) || !Exec(db, "BEGIN"))
        return false;
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "INSERT INTO t VALUES (?1";
    for (int c = 2; c <= kFields; ++c)
        sql += ", ?" + std::to_string(c);
    sql += ")";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    for (int r = 1; r <= kRows; ++r) {
        sqlite3_bind_int(stmt, 1, r);
        for (int c = 1; c < kFields; ++c) {
            if (c % 3 == 1) {
                sqlite3_bind_int64(stmt, c + 1, static_cast<long long>(r) * 1000 + c);
            } else if (c % 3 == 2) {
                sqlite3_bind_double(stmt, c + 1, r * 0.25 + c);
            } else {
                std::string text = "row " + std::to_string(r) + " field " + std::to_string(c);
                sqlite3_bind_text(stmt, c + 1, text.c_str(), -1, SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return Exec(db, "COMMIT");
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    std::filesystem::path dir = bench::MakeTempDir("tf_rebuild_bench");
    CString path((dir / "rebuild.db").c_str());

    sqlite3* db = OpenDatabase(path).release();
    int status = 2;
    if (db && Fill(db)) {
        std::vector<double> baseline;
        std::vector<double> rebuild;
        // The kept fields as the form writes them: the declared type after
        // the first row's value, checked against the values it would change.
        std::vector<RebuildField> fields;
        for (int c = 0; c < kFields; ++c) {
            RebuildField f;
            f.strName = c == 0 ? CString("No") : CString(("f" + std::to_string(c)).c_str());
            f.strSource = f.strName;
            f.bFromOld = true;
            f.bKept = true;
            f.strType = c == 0 || c % 3 == 1 ? "int" : c % 3 == 2 ? "FLOAT" : "TEXT";
            fields.push_back(f);
        }
        bool bOk = true;
        for (int round = 0; round < kRounds && bOk; ++round) {
            // The copy with the connection's own cache, and with the cache
            // that the rebuild gives itself; the faster is the baseline.
            for (const char* cache : {"PRAGMA cache_size = -2000", "PRAGMA cache_size = -65536"}) {
                bOk = bOk && Exec(db, "DROP TABLE IF EXISTS copy") &&
                      Exec(db, "CREATE TABLE copy " + Definition()) && Exec(db, cache);
                auto start = std::chrono::steady_clock::now();
                bOk = bOk && Exec(db, "INSERT INTO copy SELECT * FROM t");
                baseline.push_back(Seconds(start));
                bOk = bOk && Exec(db, "PRAGMA cache_size = -2000");
            }

            // Add a field, then take it away again (not timed), so that
            // every round adds to the same table of 10 fields.
            std::vector<RebuildField> added = fields;
            RebuildField extra;
            extra.strName = "Price";
            extra.strType = "char";
            added.push_back(extra);
            auto start = std::chrono::steady_clock::now();
            bOk = bOk && RebuildTable(db, "t", true, kFields, added);
            rebuild.push_back(Seconds(start));
            bOk = bOk && RebuildTable(db, "t", true, kFields + 1, fields);
        }
        if (bOk) {
            double b = *std::min_element(baseline.begin(), baseline.end());
            double m = *std::min_element(rebuild.begin(), rebuild.end());
            double ratio = m / b;
            char detail[200];
            std::snprintf(detail, sizeof detail,
                          "add field %.4f s, insert-select %.4f s (best of %d rounds, default or "
                          "64 MiB cache; %d rows x %d fields)",
                          m, b, kRounds, kRows, kFields);
            bench::PrintRow("field_rebuild_ratio", ratio, kLimit, detail);
            status = ratio <= kLimit ? 0 : 1;
        }
    }
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
