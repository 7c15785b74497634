/*
 * Runs a file open or save dialog on wxWidgets and returns the chosen path in the framework's
 * form. DoModal builds the dialog from the constructor's arguments and m_ofn: the title, the
 * initial folder and name, the wildcard from FilterToWildcard and the style from GetWxStyle. On OK
 * it stores the path, passed through AddDefaultExt, in m_strPathName. GetFileName, GetFileExt and
 * GetFileTitle split that stored path at its last '/' and its last '.', so they only give a name
 * once DoModal has returned IDOK.
 */
#include "platform/mfc/CFileDialog.h"

#include "platform/mfc/CMfcWxApp.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWxFileDialog.h"
#include "platform/mfc/WxText.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The parts of a "name|pattern|...||" filter.
std::vector<CString> SplitFilter(const CString& strFilter) {
    // Each '|' ends one part, and the text after the last '|' is a part too. For example,
    // "Text|*.txt||" gives "Text", "*.txt", "" and "", and the two empty parts are what end the
    // pair loop in FilterToWildcard.
    std::vector<CString> parts;
    int nStart = 0;
    for (int nBar; (nBar = strFilter.Find('|', nStart)) >= 0; nStart = nBar + 1)
        parts.push_back(strFilter.Mid(nStart, nBar - nStart));
    parts.push_back(strFilter.Mid(nStart));
    return parts;
}

// Byte index of the file name within a path.
int FileNameStart(const CString& strPath) {
    // Only '/' counts as a separator. With no slash, ReverseFind gives -1, so the name starts at 0
    // and is the whole string; for "/home/a.db" it starts at 6.
    const int nSlash = strPath.ReverseFind('/');
    return nSlash + 1;
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFileName(lpszFileName ? lpszFileName : ""), m_strFilter(lpszFilter ? lpszFilter : ""),
      m_pParentWnd(pParentWnd) {
    m_ofn.Flags = dwFlags;
}

CFileDialog::~CFileDialog() = default;

wxString CFileDialog::FilterToWildcard(LPCTSTR lpszFilter) {
    const std::vector<CString> parts = SplitFilter(CString(lpszFilter ? lpszFilter : ""));
    wxString wildcard;
    // The parts are read as name/pattern pairs, and the first empty name or pattern ends the list;
    // i + 1 < size drops an odd last part. For example, "Text", "*.txt", "", "" gives
    // "Text|*.txt".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty() || parts[i + 1].IsEmpty())
            break;
        if (!wildcard.IsEmpty())
            wildcard += "|";
        wildcard += ToWx(parts[i]) + "|" + ToWx(parts[i + 1]);
    }
    // A filter with no usable pair falls back to wx's default wildcard instead of an empty one.
    return wildcard.IsEmpty() ? wxString(wxFileSelectorDefaultWildcardStr) : wildcard;
}

CString CFileDialog::AddDefaultExt(const CString& strPath, LPCTSTR lpszDefExt) {
    CString strExt(lpszDefExt ? lpszDefExt : "");
    // Leading dots are stripped, so ".db" and "db" both add ".db".
    while (!strExt.IsEmpty() && strExt[0] == '.')
        strExt = strExt.Mid(1);
    if (strExt.IsEmpty() || strPath.IsEmpty())
        return strPath;
    const int nStart = FileNameStart(strPath);
    // A path ending in '/' has no file name to extend. A dot anywhere in the name, even a leading
    // one, counts as an extension already present.
    if (nStart >= strPath.GetLength() || strPath.Find('.', nStart) >= 0)
        return strPath;
    // An existing file without an extension is the file chosen.
    std::error_code ec;
    // The error_code overload does not throw; on an error it answers false, so the extension is
    // added. For example, "/tmp/notes" with "db" becomes "/tmp/notes.db" unless /tmp/notes is a
    // regular file.
    if (std::filesystem::is_regular_file(strPath.GetString(), ec))
        return strPath;
    return strPath + "." + strExt;
}

// Each OFN flag only affects its own kind of dialog: OFN_FILEMUSTEXIST is ignored for a save
// dialog, OFN_OVERWRITEPROMPT for an open one.
long CFileDialog::GetWxStyle() const {
    long style = 0;
    if (m_bOpenFileDialog) {
        style = wxFD_OPEN;
        if (m_ofn.Flags & OFN_FILEMUSTEXIST)
            style |= wxFD_FILE_MUST_EXIST;
    } else {
        style = wxFD_SAVE;
        if (m_ofn.Flags & OFN_OVERWRITEPROMPT)
            style |= wxFD_OVERWRITE_PROMPT;
    }
    return style;
}

INT_PTR CFileDialog::DoModal() {
    AfxLoadToolkitTexts();
    // Without an explicit parent the main window is used, and a parent that is not shown is
    // dropped, so the dialog then has no parent.
    CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    wxWindow* pParentWx = pParent ? pParent->GetWx() : nullptr;
    if (pParentWx && !pParentWx->IsShown())
        pParentWx = nullptr;
    CString strTitle =
        m_ofn.lpstrTitle
            ? CString(m_ofn.lpstrTitle)
            : AfxLoadStringResource(m_bOpenFileDialog ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);
    wxString dir = m_ofn.lpstrInitialDir ? PathToWx(m_ofn.lpstrInitialDir) : wxString();
    wxString file;
    // A file name that carries a folder replaces lpstrInitialDir; a bare name keeps the initial
    // folder.
    if (!m_strFileName.IsEmpty()) {
        wxFileName name(PathToWx(m_strFileName));
        if (name.GetPath().IsEmpty())
            file = name.GetFullName();
        else {
            dir = name.GetPath();
            file = name.GetFullName();
        }
    }
    CWxFileDialog dlg(pParentWx, ToWx(strTitle), dir, file, FilterToWildcard(m_strFilter),
                      GetWxStyle());
    // m_ofn.nFilterIndex counts from 1 and wx counts from 0, so the default 1 selects wx's first
    // filter; 0 leaves wx's own choice.
    if (m_ofn.nFilterIndex > 0)
        dlg.SetFilterIndex(static_cast<int>(m_ofn.nFilterIndex) - 1);
    // Cancelling, or an empty choice, clears the stored path, so the name getters then return
    // empty strings.
    if (dlg.ShowModal() != wxID_OK || dlg.GetChosenPath().IsEmpty()) {
        m_strPathName.Empty();
        return IDCANCEL;
    }
    m_strPathName = AddDefaultExt(PathFromWx(dlg.GetChosenPath()), m_strDefExt);
    // The index is stored back 1-based, so a later DoModal on the same object starts on the filter
    // last chosen.
    m_ofn.nFilterIndex = static_cast<DWORD>(dlg.GetFilterIndex() + 1);
    return IDOK;
}

CString CFileDialog::GetFileName() const {
    return m_strPathName.Mid(FileNameStart(m_strPathName));
}

// The extension is taken from the file name only, so a dot in a folder is ignored. For example,
// "/a/b.tar.gz" gives "gz", and a name without a dot gives an empty string.
CString CFileDialog::GetFileExt() const {
    const CString strName = GetFileName();
    const int nDot = strName.ReverseFind('.');
    return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

// This is the name before its last dot: "/a/b.tar.gz" gives "b.tar", and a name without a dot
// comes back whole.
CString CFileDialog::GetFileTitle() const {
    const CString strName = GetFileName();
    const int nDot = strName.ReverseFind('.');
    return nDot < 0 ? strName : strName.Left(nDot);
}
