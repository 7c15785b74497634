// The program's few ways into SQLite: open a connection on a CP932 path,
// run statements with an error text, prepare one statement into an owning
// handle. Every operation of the program opens its connection, does its one
// job and closes it again. No window code here.
#pragma once

#include "db/sqlitehandle.h"
#include "db/sqlresult.h"
#include "platform/text/CString.h"

#include <vector>

// How long a statement waits for a lock that another program holds on the
// database before it fails with SQLITE_BUSY, and how long such a wait lasts
// before the program shows that it is waiting.
constexpr int kLockWaitMs = 5000;
constexpr int kLongLockWaitMs = 500;

// Called once in every wait for another program's lock that lasts
// kLongLockWaitMs, on the thread that waits, while it waits. The window
// layer sets it at start-up (the busy cursor); none is set by default.
void SetLongLockWaitHandler(void (*pfnHandler)());

// Opens (or creates) the database file at a CP932 path, handed to SQLite in
// UTF-8. Every connection of the program is opened here: it waits for
// another program's lock up to kLockWaitMs, reads as well as writes. The
// handle may be non-null when the open failed (as with sqlite3_open); it is
// closed when its owner goes out of scope. When pResult is given it tells
// whether the open succeeded (a missing folder, or one that takes no new
// file, gives SQLITE_CANTOPEN).
SqliteDb OpenDatabase(const CString& path, SqlResult* pResult = nullptr);

// Runs one or more statements; what the first failing one came to, success
// when every statement ran.
SqlResult SqliteRun(sqlite3* db, const char* pszSql);

// Runs one or more statements; returns SQLite's error text, empty when
// every statement ran. A failure without a message of its own gives
// SQLite's text for the result code, so a failure never reads as success.
CString SqliteExec(sqlite3* db, const char* pszSql);

// Prepares the first statement of a text. A statement that cannot be
// prepared gives an empty handle and, when pError is given, the error text.
SqliteStmt SqlitePrepare(sqlite3* db, const CString& strSql, CString* pError = nullptr);

// The text of column i of the current row of a statement; a NULL gives the
// empty text.
CString SqliteColumnText(sqlite3_stmt* stmt, int i);

// Runs a statement with its parameters bound to the texts in order and
// gives its rows, each as the texts of its columns. No rows when the
// statement cannot be prepared; pbDone (when given) says whether it ran to
// its end.
std::vector<std::vector<CString>> SqliteQueryTexts(sqlite3* db, const CString& strSql,
                                                   const std::vector<CString>& params = {},
                                                   bool* pbDone = nullptr);
