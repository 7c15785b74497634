// The file open / save dialog on wxFileDialog.
//
// The filter "name|pattern|name|pattern||" becomes wx's wildcard
// "name|pattern|name|pattern". A default extension is appended to a chosen
// name without one, unless a file of that very name exists. The chosen
// path is carried whole, as the system's bytes of its name (wx's own
// conversion of file names). Open dialogs insist on an existing file only
// with OFN_FILEMUSTEXIST; save dialogs ask before replacing a file with
// OFN_OVERWRITEPROMPT.
#pragma once

#include "platform/mfc/CWnd.h"

class wxString;

struct OPENFILENAME {
    DWORD Flags = 0;
    const char* lpstrTitle = nullptr;
    const char* lpstrInitialDir = nullptr;
    DWORD nFilterIndex = 1;
};

class CFileDialog : public CWnd {
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    // IDOK with a chosen path, else IDCANCEL.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_strPathName; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    // The wx wildcard of a "name|pattern|...||" filter.
    static wxString FilterToWildcard(LPCTSTR lpszFilter);
    // pszPath with ".ext" appended when its file name has no extension and
    // no file of that name exists.
    static CString AddDefaultExt(const CString& strPath, LPCTSTR lpszDefExt);
    // The wx style bits of the dialog.
    long GetWxStyle() const;

    OPENFILENAME m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CString m_strPathName;
    CWnd* m_pParentWnd;
};
