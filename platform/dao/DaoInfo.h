// The information records of the DAO classes: a table definition, a field
// and an error; no wx here.
#pragma once

#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

struct CDaoTableDefInfo {
    CString m_strName;
    BOOL m_bUpdatable = FALSE;
    long m_lAttributes = 0; // dbSystemObject, dbAttachedTable, dbAttachedODBC
};

struct CDaoFieldInfo {
    CString m_strName;
    short m_nType = 0; // dbBoolean ... dbDecimal
    long m_lSize = 0;  // bytes; characters for Text; 0 for Memo and Long Binary
    long m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    BOOL m_bRequired = FALSE;
    BOOL m_bAllowZeroLength = FALSE;
};

struct CDaoErrorInfo {
    long m_lErrorCode = 0;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    long m_lHelpContext = 0;
};
