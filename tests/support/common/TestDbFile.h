// SQL run on a database file (UTF-8 path) on a connection of the test's
// own or through the sqlite3 shell, for setting up and checking what the
// program stored: the rows of a query as text or with their storage classes.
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

using Rows = std::vector<std::vector<std::string>>;

// Each row's values joined by '|', one string a row.
inline std::vector<std::string> JoinRows(const Rows& rows) {
    std::vector<std::string> joined;
    for (const std::vector<std::string>& row : rows) {
        std::string strRow;
        for (size_t i = 0; i < row.size(); ++i)
            strRow += (i > 0 ? "|" : "") + row[i];
        joined.push_back(strRow);
    }
    return joined;
}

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

// A table or field name as an SQL identifier: in double quotation marks,
// each one inside it doubled.
inline std::string QuoteName(const std::string& strName) {
    std::string strQuoted = "\"";
    for (char ch : strName)
        strQuoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return strQuoted + '"';
}

// The rows of a table in rowid order, each row's values joined by '|'.
inline std::vector<std::string> TableRows(const std::string& strDb, const std::string& strTable) {
    return JoinRows(QueryRows(strDb, "SELECT * FROM " + QuoteName(strTable) + " ORDER BY rowid"));
}

// A file name as one word of a shell command.
inline std::string ShellQuoted(const std::string& strName) {
    std::string strQuoted = "'";
    for (char ch : strName)
        strQuoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return strQuoted + "'";
}

// Runs an SQL script through the sqlite3 command-line shell on the file, so
// that the file is written by another program than this one. Gives the
// shell's messages and its exit status when it fails, empty on success.
inline std::string ShellSql(const std::string& strDb, const std::string& sql) {
    std::string strCommand = "sqlite3 -bail -batch " + ShellQuoted(strDb) + " 2>&1";
    FILE* pipe = popen(strCommand.c_str(), "w");
    if (!pipe)
        return "cannot start the sqlite3 shell";
    std::fwrite(sql.data(), 1, sql.size(), pipe);
    const int nStatus = pclose(pipe);
    return nStatus == 0 ? std::string() : "sqlite3 shell ended with " + std::to_string(nStatus);
}

// Runs Python code on the file with python3's sqlite3 module, so that the
// file is written by another program than this one: the code finds the
// connection in `db`, which is committed and closed after it. Gives
// Python's exit status when it fails, empty on success.
inline std::string PythonSql(const std::string& strDb, const std::string& code) {
    FILE* pipe = popen(("python3 - " + ShellQuoted(strDb) + " 2>&1").c_str(), "w");
    if (!pipe)
        return "cannot start python3";
    const std::string strScript = "import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n" +
                                  code + "\ndb.commit()\ndb.close()\n";
    std::fwrite(strScript.data(), 1, strScript.size(), pipe);
    const int nStatus = pclose(pipe);
    return nStatus == 0 ? std::string() : "python3 ended with " + std::to_string(nStatus);
}

// The rows of a query with every value exactly as stored, each value as
// its storage class and its bytes: "i:7", "r:0.30000000000000004" (all 17
// digits), "t:caf\xc3\xa9" as bytes, "b:" and the bytes in hex, "n". One
// row with the error text when the query cannot be prepared or fails.
inline std::vector<std::vector<std::string>> TypedValues(const std::string& strDb,
                                                         const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(strDb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                std::string strValue;
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    strValue = "i:" + std::to_string(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT: {
                    char sz[40];
                    std::snprintf(sz, sizeof sz, "r:%.17g", sqlite3_column_double(stmt, c));
                    strValue = sz;
                    break;
                }
                case SQLITE_TEXT: {
                    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    strValue =
                        "t:" + std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                    break;
                }
                case SQLITE_BLOB: {
                    strValue = "b:";
                    const unsigned char* p =
                        static_cast<const unsigned char*>(sqlite3_column_blob(stmt, c));
                    for (int i = 0; i < sqlite3_column_bytes(stmt, c); ++i) {
                        char sz[3];
                        std::snprintf(sz, sizeof sz, "%02X", p[i]);
                        strValue += sz;
                    }
                    break;
                }
                default:
                    strValue = "n";
                }
                row.push_back(strValue);
            }
            rows.push_back(row);
        }
    }
    if (rc != SQLITE_DONE)
        rows.push_back({std::string("<error> ") + sqlite3_errmsg(db)});
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The typed values of each row joined by '|', one string a row.
inline std::vector<std::string> TypedRows(const std::string& strDb, const std::string& sql) {
    return JoinRows(TypedValues(strDb, sql));
}

// All rows in one string for short expectations: the typed values joined
// by ',', each row ended by '|' ("i:0,t:Buf1Data,n|"). Separators inside
// values are not escaped.
inline std::string DumpRows(const std::string& strDb, const std::string& sql) {
    std::string out;
    for (const std::vector<std::string>& values : TypedValues(strDb, sql)) {
        for (size_t i = 0; i < values.size(); ++i)
            out += (i > 0 ? "," : "") + values[i];
        out += '|';
    }
    return out;
}

} // namespace testdb
