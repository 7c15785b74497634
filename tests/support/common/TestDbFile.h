// SQL run on a database file (UTF-8 path) on a connection of the test's
// own, for setting up and checking what the program stored, and the rows
// of a query as text or with their storage classes.
#pragma once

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

// Every row of a query on a database file (opened read-only), each value
// as its storage class, the initial of its typeof ("i", "r", "t", "b",
// "n"), and its exact bytes: "i:0", "t:Buf1Data", "n:"; values joined by
// ',', each row ended by '|'. Separators inside values are not escaped.
// Equal dumps before and after a command show that every value kept its
// storage class and bytes. Errors read "<cannot open: ...>" or
// "<error: ...>".
inline std::string DumpRows(const std::string& strDb, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(strDb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string strError = "<cannot open: " + std::string(sqlite3_errmsg(db)) + ">";
        sqlite3_close(db);
        return strError;
    }
    static const char* const kClasses[] = {"?", "i", "r", "t", "b", "n"};
    std::string out;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int nColumns = sqlite3_column_count(stmt);
            for (int c = 0; c < nColumns; ++c) {
                const int nClass = sqlite3_column_type(stmt, c);
                out += kClasses[nClass >= 1 && nClass <= 5 ? nClass : 0];
                out += ':';
                // Blobs as they are, every other value as SQLite's text of it.
                const void* p = nClass == SQLITE_BLOB ? sqlite3_column_blob(stmt, c)
                                                      : sqlite3_column_text(stmt, c);
                if (p)
                    out.append(static_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                out += c + 1 < nColumns ? "," : "";
            }
            out += '|';
        }
    }
    if (rc != SQLITE_DONE)
        out = "<error: " + std::string(sqlite3_errmsg(db)) + ">";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

} // namespace testdb
