// SQL run on a database file (UTF-8 path) on a connection of the test's
// own, for setting up and checking what the program stored.
#pragma once

#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace testdb {

// Runs the SQL; SQLite's error text, empty on success.
inline std::string ExecSql(const std::string& strDb, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string strError;
    if (sqlite3_open(strDb.c_str(), &db) != SQLITE_OK) {
        strError = std::string("cannot open ") + strDb + ": " + sqlite3_errmsg(db);
    } else {
        char* pszError = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &pszError);
        if (rc != SQLITE_OK)
            strError = pszError ? pszError : sqlite3_errstr(rc);
        sqlite3_free(pszError);
    }
    sqlite3_close(db);
    return strError;
}

// Runs the SQL through the sqlite3 shell, another program writing the file
// as the user's other tools do; true when the shell ended without error.
inline bool ShellSql(const std::string& strDb, const std::string& sql) {
    std::string strQuoted = "'";
    for (char ch : strDb)
        strQuoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    strQuoted += "'";
    FILE* pipe = popen(("sqlite3 -bail " + strQuoted).c_str(), "w");
    if (!pipe)
        return false;
    const bool bWritten = std::fwrite(sql.data(), 1, sql.size(), pipe) == sql.size();
    return pclose(pipe) == 0 && bWritten;
}

using Rows = std::vector<std::vector<std::string>>;

// The rows of a query, each value as text; NULL reads "<null>". No rows
// when the query cannot be prepared.
inline Rows QueryRows(const std::string& strDb, const std::string& sql) {
    Rows rows;
    sqlite3* db = nullptr;
    sqlite3_open(strDb.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* p = sqlite3_column_text(stmt, c);
                row.push_back(p ? std::string(reinterpret_cast<const char*>(p),
                                              static_cast<size_t>(sqlite3_column_bytes(stmt, c)))
                                : std::string("<null>"));
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The rows of a table in rowid order, each row's values joined by '|'.
inline std::vector<std::string> TableRows(const std::string& strDb, const std::string& strTable) {
    std::string strName = "\"";
    for (char ch : strTable)
        strName += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    strName += '"';
    std::vector<std::string> joined;
    for (const std::vector<std::string>& row :
         QueryRows(strDb, "SELECT * FROM " + strName + " ORDER BY rowid")) {
        std::string strRow;
        for (size_t i = 0; i < row.size(); ++i)
            strRow += (i > 0 ? "|" : "") + row[i];
        joined.push_back(strRow);
    }
    return joined;
}

} // namespace testdb
