// The program's few ways into SQLite: open a connection on a file in the
// encoding of its texts, run statements with an error text, prepare one
// statement into an owning handle, bind and read texts. Every operation of
// the program opens its connection, does its one job and closes it again.
//
// A connection reads and writes its file's texts in one encoding (UTF-8 or
// CP932), and the functions here convert at that boundary: the SQL text of
// a statement and a bound text are encoded, a result text, a column name
// and an error message are decoded. The program's own texts are UTF-8. No
// window code here.
#pragma once

#include "db/sqlitehandle.h"
#include "db/sqlresult.h"
#include "platform/text/CString.h"
#include "platform/text/TextEncoding.h"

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

// Opens (or creates) the database file at path (the system's bytes of its
// name), reading and writing its texts in enc. Every connection of the
// program is opened here: it waits for another program's lock up to
// kLockWaitMs, reads as well as writes. The handle may be non-null when the
// open failed (as with sqlite3_open); it is closed when its owner goes out
// of scope, which also forgets the connection's encoding. When pResult is
// given it tells whether the open succeeded (a missing folder, or one that
// takes no new file, gives SQLITE_CANTOPEN).
SqliteDb OpenDatabase(const CString& path, TextEncoding enc, SqlResult* pResult = nullptr);
// The same in the encoding of the file's texts: for the current database
// (theSqlite's), the one decided for it; for another file, the one its
// contents show (DetectEncoding).
SqliteDb OpenDatabase(const CString& path, SqlResult* pResult = nullptr);

// Runs one or more statements; what the first failing one came to, success
// when every statement ran. A statement with a character that the
// connection's encoding cannot write is not run: SQLITE_MISMATCH.
SqlResult SqliteRun(sqlite3* db, const char* pszSql);

// The encoding of a connection's texts: the one it was opened with, UTF-8
// for a connection not opened by OpenDatabase.
TextEncoding ConnectionEncoding(sqlite3* db);

// The encoding of the texts of a database, decided from what it holds:
// CP932 when more of its names and texts are byte sequences that are valid
// CP932 but not UTF-8 than are UTF-8 with other characters than ASCII,
// else UTF-8 (all ASCII, an empty or a new file included). Looks at the
// schema and at most a few dozen rows of each table, so that it stays fast
// on a file of many large tables. A file that cannot be read is UTF-8.
TextEncoding DetectEncoding(sqlite3* db);
TextEncoding DetectEncoding(const CString& path);

// Runs one or more statements; returns the error text, empty when every
// statement ran. A failure without a message of its own gives SQLite's
// text for the result code, so a failure never reads as success. A
// statement with a character that the connection's encoding cannot write
// is not run.
CString SqliteExec(sqlite3* db, const char* pszSql);

// Prepares the first statement of a text. A statement that cannot be
// prepared (or written in the connection's encoding) gives an empty handle
// and, when pError is given, the error text.
SqliteStmt SqlitePrepare(sqlite3* db, const CString& strSql, CString* pError = nullptr);
// The same with what the preparation came to in result; an empty handle
// with success for a text of blanks or a comment alone.
SqliteStmt SqlitePrepare(sqlite3* db, const CString& strSql, SqlResult& result);

// Binds a text to parameter nIndex (1-based) in the connection's encoding
// (copied by SQLite). Returns the result of sqlite3_bind_text, or
// SQLITE_MISMATCH, with nothing bound, when the text holds a character the
// encoding cannot write.
int SqliteBindText(sqlite3_stmt* stmt, int nIndex, const CString& text);

// The text of column i of the current row of a statement (a NULL gives the
// empty text), its name and its declared type, each as the program's text.
CString SqliteColumnText(sqlite3_stmt* stmt, int i);
CString SqliteColumnName(sqlite3_stmt* stmt, int i);
CString SqliteColumnDecltype(sqlite3_stmt* stmt, int i);

// Runs a statement with its parameters bound to the texts in order and
// gives its rows, each as the texts of its columns. No rows when the
// statement cannot be prepared or a text cannot be written in the
// connection's encoding; pbDone (when given) says whether it ran to its
// end.
std::vector<std::vector<CString>> SqliteQueryTexts(sqlite3* db, const CString& strSql,
                                                   const std::vector<CString>& params = {},
                                                   bool* pbDone = nullptr);

// SQLite's message about the last failure on the connection.
CString SqliteErrorText(sqlite3* db);

// The first character of a text that a database of encoding enc cannot
// hold, empty when it can hold every one; and the failure of a statement
// or value with that text (SQLITE_MISMATCH, the character named).
CString UnwritableChar(const CString& text, TextEncoding enc);
SqlResult UnwritableResult(const CString& text, TextEncoding enc);
