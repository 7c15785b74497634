// Checks of a database's schema around a change of one table, run on the
// connection and inside the transaction of the change: which views and
// triggers SQLite can compile, and which foreign keys hold. No window code
// here.
#pragma once

#include "platform/text/CString.h"

#include <vector>

struct sqlite3;

// The names of the views and triggers of the main database that SQLite
// cannot compile, in the order of the schema: a view whose query names a
// table or column that is not there; a trigger whose WHEN clause or
// statements do, found by preparing (not running) a statement that fires
// it while every other trigger is put aside. Leaves the database as it was.
std::vector<CString> ViewsAndTriggersThatDoNotCompile(sqlite3* db);

// The faults that PRAGMA foreign_key_check finds in a table and in the
// tables whose foreign keys refer to it, recorded when the object is made
// (nothing when no table of the file has a foreign key).
class CForeignKeyCheck {
public:
    CForeignKeyCheck(sqlite3* db, const CString& strTable);

    // The tables that have more faults now than when the object was made,
    // or that can no longer be checked (a parent key that is gone or no
    // longer unique).
    std::vector<CString> NewFaults(sqlite3* db) const;

private:
    std::vector<CString> m_tables;
    std::vector<int> m_faults; // -1: could not be checked
};
