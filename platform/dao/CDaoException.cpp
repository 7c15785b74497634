/*
 * Builds the error that the DAO layer throws as a pointer: the constructor fills a new error info
 * with the code, a fixed source and the description; the Throw overloads make the text and throw;
 * GetErrorMessage copies the description into a caller's buffer.
 */
#include "platform/dao/CDaoException.h"

#include <cstring>

CDaoException::CDaoException(long lErrorCode, const CString& strDescription)
    : m_pErrorInfo(new CDaoErrorInfo), m_scode(lErrorCode), m_nAfxDaoError(0) {
    m_pErrorInfo->m_lErrorCode = lErrorCode;
    m_pErrorInfo->m_strSource = "DAO.Database";
    m_pErrorInfo->m_strDescription = strDescription;
}

void CDaoException::Throw(long lErrorCode, const char* pszText) {
    throw new CDaoException(lErrorCode, CString(pszText));
}

void CDaoException::Throw(long lErrorCode, const char* pszFormat, const CString& strArg) {
    CString strText;
    strText.Format(pszFormat, strArg.GetString());
    throw new CDaoException(lErrorCode, strText);
}

CDaoException::~CDaoException() {
    delete m_pErrorInfo;
}

BOOL CDaoException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    const CString& s = m_pErrorInfo->m_strDescription;
    UINT n = static_cast<UINT>(s.GetLength());
    // With nMaxError 4 and a 6-byte description, n becomes 3. If byte 3 is a continuation byte
    // (0x80–0xBF), n steps back until the byte at n starts a character.
    if (n > nMaxError - 1) {
        n = nMaxError - 1;
        // Do not cut a character in two: back up over its continuation bytes.
        while (n > 0 && (static_cast<unsigned char>(s[static_cast<int>(n)]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(lpszError, s.GetString(), n);
    // There is room for this terminator because n never exceeds nMaxError - 1.
    lpszError[n] = '\0';
    return TRUE;
}
