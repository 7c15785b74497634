// The constants of the DAO classes: open types, information levels, field
// types and attributes; no wx here.
#pragma once

#include "platform/text/WinTypes.h"

// Levels of the Get...Info calls.
#ifndef AFX_DAO_PRIMARY_INFO
#define AFX_DAO_PRIMARY_INFO 0x00000001
#define AFX_DAO_SECONDARY_INFO 0x00000002
#define AFX_DAO_ALL_INFO 0x00000004
#endif

// Record set types.
enum {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
};

// Field types (DAO's numbers).
enum {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,
    dbBigInt = 16,
    dbDecimal = 20,
    // Complex fields (Access 2007 and later): attachments and multivalued
    // fields of each value type.
    dbAttachment = 101,
    dbComplexByte = 102,
    dbComplexInteger = 103,
    dbComplexLong = 104,
    dbComplexSingle = 105,
    dbComplexDouble = 106,
    dbComplexGUID = 107,
    dbComplexDecimal = 108,
    dbComplexText = 109,
};

// Field attributes.
#define dbAutoIncrField 0x0010L // a Long that Jet numbers itself (AutoNumber)

// Table definition attributes.
#define dbSystemObject (static_cast<long>(static_cast<int>(0x80000002u)))
#define dbHiddenObject 1L           // hidden in Access's list of tables
#define dbAttachedTable 0x40000000L // linked to a table of another Access file
#define dbAttachedODBC 0x20000000L  // linked to a table of an ODBC source

// Relation attributes (the grbit of MSysRelationships).
#define dbRelationUnique 0x00000001L
#define dbRelationDontEnforce 0x00000002L
#define dbRelationUpdateCascade 0x00000100L
#define dbRelationDeleteCascade 0x00001000L
#define dbRelationDeleteSetNull 0x00002000L // on delete, set the foreign key to NULL
