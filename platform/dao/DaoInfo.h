// The information records of the DAO classes: a table definition, a field
// and an error; no wx here.
#pragma once

#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

#include <vector>

struct CDaoTableDefInfo {
    CString m_strName;
    BOOL m_bUpdatable = FALSE;
    long m_lAttributes = 0; // dbSystemObject, dbAttachedTable, dbAttachedODBC
};

struct CDaoFieldInfo {
    CString m_strName;
    short m_nType = 0;      // dbBoolean ... dbDecimal
    long m_lSize = 0;       // bytes; characters for Text; 0 for Memo and Long Binary
    long m_lAttributes = 0; // dbAutoIncrField
    short m_nOrdinalPosition = 0;
    BOOL m_bRequired = FALSE;
    BOOL m_bAllowZeroLength = FALSE;
    short m_nPrecision = 0; // Decimal: digits in all and after the point
    short m_nScale = 0;
    // The field's properties as Access keeps them: expressions in Access's
    // own syntax, as typed; empty when the field has none.
    CString m_strDefaultValue;
    CString m_strValidationRule;
    CString m_strValidationText;
    CString m_strDescription;
};

struct CDaoErrorInfo {
    long m_lErrorCode = 0;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    long m_lHelpContext = 0;
};

struct CDaoIndexFieldInfo {
    CString m_strName;
    BOOL m_bDescending = FALSE;
};

// An index of a table. The fields are kept by the record (a vector rather
// than MFC's array of m_nFields pointers).
struct CDaoIndexInfo {
    CString m_strName;
    std::vector<CDaoIndexFieldInfo> m_fieldInfos;
    short m_nFields = 0;
    BOOL m_bPrimary = FALSE;
    BOOL m_bUnique = FALSE;
    BOOL m_bIgnoreNulls = FALSE;
    BOOL m_bRequired = FALSE;
    BOOL m_bForeign = FALSE; // made by Access for a relationship
};

struct CDaoRelationFieldInfo {
    CString m_strName;        // the field of the primary table
    CString m_strForeignName; // the field of the foreign table
};

// A relationship between two tables: the foreign table's fields refer to
// those of the primary table.
struct CDaoRelationInfo {
    CString m_strName;
    CString m_strTable;        // the primary table
    CString m_strForeignTable; // the table whose rows refer to it
    long m_lAttributes = 0;    // dbRelationDontEnforce, dbRelationUpdateCascade ...
    std::vector<CDaoRelationFieldInfo> m_fieldInfos;
    short m_nFields = 0;
};
