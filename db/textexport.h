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
// joined by "," without quoting, NULL as empty text, every line ending in
// CR LF, bytes as SQLite holds them: the file is in the database's
// encoding (in the first line, a character that it cannot hold is '?').
// Every row and column is written, however large the table. The query also
// runs through access.QueryTable, so the result table and its counts are
// left as a query of the table leaves them. Returns false when the file
// cannot be created or written; the result table is then untouched when
// the file could not be created.
bool ExportTableToText(CSqliteAccess& access, const CString& strTable, const CString& strDbName,
                       const CString& strPath);
