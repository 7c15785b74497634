// Access's field definitions in SQLite's words: the declared type of a
// field's column, its default value where Access's expression is one
// SQLite can say, and its description as a comment that SQLite keeps in
// the stored CREATE TABLE text. No window code here.
#pragma once

#include "platform/text/CString.h"

// The declared type of the column of a field of DAO type nDaoType, size
// lSize (characters of a Text) and, for a Decimal, its precision and scale:
// VARCHAR(n) for Text, TEXT for Memo and GUID, DATETIME TEXT for Date/Time
// (TEXT affinity: the dates are texts), BOOLEAN for Yes/No (its values 1
// and 0), INTEGER for Byte, Integer, Long and Large Number, REAL for Single
// and Double, DECIMAL(19,4) for Currency, DECIMAL(p,s) for Decimal, BLOB
// for Binary, OLE Object and any other type.
CString AccessDeclaredType(int nDaoType, long lSize, int nPrecision, int nScale);

// The SQL expression after DEFAULT for the Access default value strAccess
// of a field of DAO type nDaoType: a number, a text in quotation marks, a
// #date#, True/False/Yes/No/On/Off (1 and 0), Null, Date(), Now() and Time()
// (CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_TIME); a leading "=" counts for
// nothing. False for any other expression, which SQLite cannot compute as
// Access does.
bool AccessDefaultSql(const CString& strAccess, int nDaoType, CString& strSql);

// "/* text */", any "*/" inside broken as "* /" so that the comment ends
// where it should.
CString SqlComment(const CString& strText);
