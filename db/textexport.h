// Writing a table to a dated text file: the file's name, and the file
// itself. No window code here.
#pragma once

#include "platform/text/CString.h"

#include <ctime>

class CSqliteAccess;

// A table name made usable as a part of a file name in the start
// directory: every path separator ('/', '\\') and every control byte is
// replaced by '_', and a name made of dots alone ("." or "..") has each dot
// replaced as well.
CString FileNamePartOf(const CString& strName);

// The export file of a table: the directory, '/', the table name made
// usable, the local date and time of t as YYYYMMDDhhmmss, and ".txt".
// The path has no length limit.
CString ExportFilePath(const CString& strDir, const CString& strTable, std::time_t t);

// Writes the table to the text file strPath, replacing a file of that name:
// the line "Database Name=" and strDbName, then, when the table has at
// least one row, the line of column names and one line per row, fields
// joined by ",", every line ending in CR LF. The file is in the database's
// encoding, names and values as SQLite holds them: a UTF-8 database's file
// begins with a byte-order mark, a CP932 database's has none (and in its
// first line, a character that CP932 cannot hold is '?').
// Each value is written in the form that reads back as the same value
// (db/textvalue.h): a NULL is the empty field; an integer is SQLite's text
// of it; a REAL is SQLite's text of 15 digits when that reads back as the
// same number, else the shortest text of 16 or 17 digits that does; a BLOB
// is X'…' in hex; a text is its bytes up to the first zero byte, between
// quotation marks (each one inside doubled) when it would read back as
// anything else. Column names follow the rule of texts. Every row and
// column is written, however large the table, in one reading of it; the
// result table of access is not touched. Returns false when the file
// cannot be created or written, or the table cannot be read to its end.
bool ExportTableToText(CSqliteAccess& access, const CString& strTable, const CString& strDbName,
                       const CString& strPath);
