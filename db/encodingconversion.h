// The conversion of a database whose texts are CP932 into one whose texts
// are UTF-8, in place, for users who move their files to other tools; and
// the other way, for a database the program has just made in UTF-8 that
// the user wants in CP932. No window code here.
#pragma once

#include "db/sqlresult.h"
#include "platform/text/CString.h"

#include <optional>
#include <string>

// The UTF-8 bytes of a CP932 text, appended to nothing: each character as
// itself. A character read from another of its CP932 codes (the NEC and
// IBM rows) becomes the plain character: which code it had is a matter of
// CP932 alone. False when a byte is no CP932 character (a stray byte, a cut
// sequence): UTF-8 has no place for it that would read as the same thing,
// so the text cannot be converted; *pStray then tells that byte.
bool Cp932ToUtf8(const char* pch, int nLength, std::string& out, unsigned char* pStray);

// The CP932 bytes of a UTF-8 text, appended to nothing: each character
// that CP932 cannot hold as '?', as the texts of a CP932 file made from
// texts of any character always were. False when a byte is no UTF-8
// character; *pStray then tells that byte.
bool Utf8ToCp932Marked(const char* pch, int nLength, std::string& out, unsigned char* pStray);

// Where the conversion found a byte that is no character of the encoding
// it converts from.
struct StrayByte {
    // The table whose value holds it, or the table, index, view or trigger
    // whose name or definition does (as the program shows it).
    CString strObject;
    // The field of the value; empty for a name or definition.
    CString strField;
    // The value's row; 0 for a name or definition, or a table without
    // rowid.
    long long nRowid = 0;
    unsigned char byte = 0;
};

struct EncodingConversion {
    // Success when committed.
    SqlResult result;
    // Set when a byte that is no character stopped the conversion.
    std::optional<StrayByte> stray;
    // After a failure: false when the file could not be put back at once
    // (a full disk, say); the journal beside it then restores it when the
    // file is next opened, and must be kept.
    bool bFileAsItWas = true;
};

// Converts every name and text of the database file at strPath (its texts
// CP932) to UTF-8, in one transaction: the names and definitions of its
// tables, indexes, views and triggers, and every TEXT value of its tables
// (virtual tables through their own UPDATE; their shadow tables are
// theirs). Nothing else changes: other values keep their bytes and storage
// class, each object keeps its definition and its place in the schema, no
// trigger fires and no CHECK constraint is applied halfway. The result
// must pass PRAGMA integrity_check and find no foreign key broken that was
// not broken before, else nothing is kept; so is it when a name or text
// holds a byte that is no CP932 character, or two values that CP932 told
// apart become one where a key wants them apart.
EncodingConversion ConvertDatabaseToUtf8(const CString& strPath);
// The same from UTF-8 to CP932, each character that CP932 cannot hold
// written as '?' (Utf8ToCp932Marked); names that become one name fail.
EncodingConversion ConvertDatabaseToCp932(const CString& strPath);
