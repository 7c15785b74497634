// Owning handles for a database connection, a prepared statement and an
// open C file: each is closed (sqlite3_close, sqlite3_finalize, fclose)
// when its owner goes out of scope. No window code here.
#pragma once

#include <cstdio>
#include <memory>
#include <sqlite3.h>

// Closes the connection and forgets the encoding it was opened with
// (db/sqliteconnection.cpp).
struct SqliteDbCloser {
    void operator()(sqlite3* db) const;
};

struct SqliteStmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

struct CFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using SqliteDb = std::unique_ptr<sqlite3, SqliteDbCloser>;
using SqliteStmt = std::unique_ptr<sqlite3_stmt, SqliteStmtFinalizer>;
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;
