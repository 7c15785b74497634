// The Access conversion itself, shared by the window's button and the
// command line: every table of an open Access database into a new SQLite
// file, with its rows, its indexes and its relationships, and the log of
// everything copied. No window code here.
#pragma once

#include "platform/text/CString.h"

class CConversionLog;
class CDaoDatabase;

// Where the conversion says how far it is.
class CAccessConvertProgress {
public:
    virtual ~CAccessConvertProgress() = default;
    // After each record: the table in hand (its Access name), the records
    // copied so far and the records its definition counts. False cancels.
    virtual bool Step(const CString& strTable, long nRecords, long nTableRecords) = 0;
};

// What a conversion wrote.
struct AccessConvertCounts {
    int nTables = 0;
    long long nRows = 0;
    int nIndexes = 0;
};

enum class AccessConvertEnd {
    kDone,
    kCancelled,
    kTooManyTables, // ended before any table, with kAccessTooManyTables
    kTooManyFields, // ended at a table, with kAccessTooManyFields
};

// A failure of the new database that ends the conversion: its message
// names the table in hand and SQLite's error. The DAO classes raise their
// own errors as CDaoException*.
struct AccessConvertFailure {
    CString strMessage;
};

extern const char kAccessTooManyTables[];
extern const char kAccessTooManyFields[];

// Converts every table definition of db, in catalogue order, into the
// SQLite file strDbPath (CP932 path), which holds nothing of its own, and
// writes the log from the line after "DataBase=": for each table its
// lines, its rows' values and "Rows="; its indexes after its rows in its
// transaction ("IndexSkipped=" for one that cannot be made); enforced
// relationships as foreign keys of the tables made under their own names
// and fields (the others as "Relationship=" lines), checked at the end
// ("ForeignKeyViolation=" for each row without its parent); and a "Total="
// line with the counts, which `counts` holds too.
AccessConvertEnd ConvertAccessTables(CDaoDatabase& db, const CString& strDbPath,
                                     CConversionLog& log, CAccessConvertProgress& progress,
                                     AccessConvertCounts& counts);

// "テーブル 3、行 1200、インデックス 5 を変換しました。"
CString AccessConvertSummary(const AccessConvertCounts& counts);
