// The error that the DAO classes raise, thrown as a pointer and deleted by
// whoever catches it:
//
//     try { db.Open(path); }
//     catch (CDaoException* e) { Show(e->GetDescription()); e->Delete(); }
//
// The description is a short Japanese text (CP932).
#pragma once

#include "platform/dao/DaoInfo.h"
#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

// DAO's error numbers that this layer reports.
enum {
    AFX_DAO_ERR_FILE_NOT_FOUND = 3024,
    AFX_DAO_ERR_CANNOT_OPEN = 3051,
    AFX_DAO_ERR_FILE_IN_USE = 3045,
    AFX_DAO_ERR_BAD_FORMAT = 3343,
    AFX_DAO_ERR_BAD_PASSWORD = 3031,
    AFX_DAO_ERR_CORRUPT = 3049,
    AFX_DAO_ERR_NO_TABLE = 3078,
    AFX_DAO_ERR_BAD_TABLE = 3011,
    AFX_DAO_ERR_SQL_SYNTAX = 3131,
    AFX_DAO_ERR_NO_CURRENT_RECORD = 3021,
    AFX_DAO_ERR_ITEM_NOT_FOUND = 3265,
    AFX_DAO_ERR_NOT_OPEN = 3420,
    AFX_DAO_ERR_ALREADY_OPEN = 3219,
};

class CDaoException {
public:
    CDaoException(long lErrorCode, const CString& strDescription);
    ~CDaoException();
    CDaoException(const CDaoException&) = delete;
    CDaoException& operator=(const CDaoException&) = delete;

    // Throws a new exception with the text, or with the text made by
    // formatting pszFormat (one %s) with strArg.
    [[noreturn]] static void Throw(long lErrorCode, const char* pszText);
    [[noreturn]] static void Throw(long lErrorCode, const char* pszFormat, const CString& strArg);

    // Ends an exception caught as a pointer.
    void Delete() { delete this; }

    const CString& GetDescription() const { return m_pErrorInfo->m_strDescription; }
    long GetErrorCode() const { return m_pErrorInfo->m_lErrorCode; }
    short GetErrorCount() const { return 1; }
    // Copies the description (cut to fit, always terminated); FALSE when
    // there is no room at all.
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

    CDaoErrorInfo* m_pErrorInfo;
    long m_scode;
    int m_nAfxDaoError; // 0: the error came from the engine
};
