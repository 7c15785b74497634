// The naming rules of the Access conversion: which tables it passes over,
// what the new database file and the dated copy of the log are called, and
// the limits of one conversion. No window code here.
#pragma once

#include "platform/text/CString.h"

#include <ctime>

// Table definitions of one Access file, system tables counted, and fields
// of one table: the most that Access itself allows.
constexpr int kMaxAccessTables = 32768;
constexpr int kMaxAccessFields = 255;

// Access keeps its own tables under names with "MSys" (letter case as
// written); the conversion passes over every such name.
bool IsAccessSystemTable(const CString& strName);

// The new database's file name for the chosen file strMdbPath, whose file
// name is strMdbName, in the folder strCurDir: its extension (.mdb, .accdb
// in any letter case, or another) replaced by ".db", a name without one
// with ".db" added; nothing else in the name changes. When the result would name
// the chosen file itself, a number goes before the extension ("data_1.db").
CString NewDatabaseName(const CString& strMdbName, const CString& strCurDir,
                        const CString& strMdbPath);

// The dated name that a finished log is kept under:
// folder/AccessOutYYYYMMDDhhmmss.txt of the conversion's start.
CString DatedLogPath(const CString& strCurDir, const std::tm& tmStart);
