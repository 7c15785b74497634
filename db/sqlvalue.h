// Helpers shared by every statement builder: quoted identifiers, the
// integer value of a text, the storage-class names, the check of a declared
// type, and the two value forms in which a typed or imported value enters
// an SQL statement. No window code here.
#pragma once

#include "platform/text/CString.h"

struct sqlite3;
struct sqlite3_stmt;

// A table or field name as an SQL identifier: enclosed in double quotation
// marks, every double quotation mark inside it doubled.
CString QuoteIdent(const CString& name);

// The value of the leading blanks (space, tab), optional sign and decimal
// digits of a text; 0 without digits ("12ab" is 12, "ab" is 0, "-3" is -3).
// A value beyond the range of int gives INT_MAX or INT_MIN.
int IntValueOfText(const char* psz);

// Name shown for a storage-class code: 1 "INTEGER", 2 "FLOAT", 3 "TEXT",
// 4 "BLOB", 5 "NULL", any other code "  " (two blanks).
const char* StorageClassName(int nCode);

// True when a declared type typed by the user has the form of an SQL type
// name: one or more words of ASCII letters, digits and underscores, each
// beginning with a letter or an underscore and none of them an SQL keyword
// (a keyword would end the type and begin a constraint such as NOT NULL or
// PRIMARY KEY), separated by blanks, optionally followed by one or two
// signed numbers in parentheses separated by a comma. Blanks are allowed
// around the words, the parentheses, the comma and the numbers.
bool IsTypeName(const CString& type);

// A value in the form in which it enters a statement.
struct SqlValue {
    enum Kind { Integer, Real, Text } kind = Text;
    long long nInt = 0;
    double dReal = 0;
    CString strText;
};

// Decides the form of a value by the storage class of its column.
// Classes 1 and 2 (INTEGER, FLOAT) take the number form: the text, blanks
// around it allowed, must be a decimal number; a whole number with an
// optional sign gives an Integer (a Real when it is beyond 64 bits), one
// with a fraction or an exponent gives a Real. Any other text, the empty
// text included, is no number: the result is false and `out` is left as it
// was, and the caller then stores and changes nothing. Every other class
// takes the text form: a Text holding the text unchanged.
bool MakeSqlValue(const CString& text, int nStorageClass, SqlValue& out);

// Binds a value to parameter nIndex (1-based) of a prepared statement; a
// text is bound as its CP932 bytes (copied by SQLite). Returns the result
// of the sqlite3_bind_* call.
int BindSqlValue(sqlite3_stmt* stmt, int nIndex, const SqlValue& v);
