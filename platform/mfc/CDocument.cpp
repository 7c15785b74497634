/*
 * Implements the document side of document/view. Files are read and written through a CArchive
 * memory buffer that Serialize fills or drains. It also tracks the attached views, names the
 * document after its path, and refreshes frame titles. Save and Save As go through DoSave.
 * OnCloseDocument destroys the views' frames and then deletes the document. The destructor
 * detaches any remaining views and unregisters the document from its template.
 */
#include "platform/mfc/CDocument.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CDocTemplate.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CView.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/WxText.h"

#include <wx/filename.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views that outlive the document are left with a null document pointer.
    for (CView* pView : m_views)
        pView->m_pDocument = nullptr;
    m_views.clear();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    const std::string path = lpszPathName ? lpszPathName : "";
    std::ifstream in(path, std::ios::binary);
    // A directory is rejected explicitly, since opening one as a stream need not fail; an empty
    // path fails too.
    if (path.empty() || !in || wxFileName::DirExists(PathToWx(path.c_str()))) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    CArchive ar(CArchive::load);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The whole file goes into the archive's buffer, so Serialize reads from memory rather than
    // from the stream.
    ar.m_strBuffer = bytes.str();
    // The old contents are cleared only after the file has been read, right before Serialize loads
    // into them.
    DeleteContents();
    Serialize(ar);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    CArchive ar(CArchive::store);
    Serialize(ar);
    if (ar.m_strBuffer.empty()) {
        // Nothing to store: the file is left as it is.
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    const std::string path = lpszPathName ? lpszPathName : "";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Both a failed open and a failed write leave out false, and the check below reports either
    // one.
    if (out)
        out.write(ar.m_strBuffer.data(), static_cast<std::streamsize>(ar.m_strBuffer.size()));
    if (!out) {
        AfxMessageBox(AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    std::vector<CFrameWnd*> frames;
    // Frames are gathered first, without duplicates, because several views may share one frame;
    // the view list is then not walked while frames are destroyed.
    for (CView* pView : m_views) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    for (CFrameWnd* pFrame : frames)
        pFrame->DestroyWindow();
    DeleteContents();
    // The object is gone after this line, so no caller may use it afterwards; the destructor still
    // unregisters it from its template.
    delete this;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    // A relative path is made absolute against the current directory. The title becomes the file
    // name with its extension.
    wxFileName name(PathToWx(lpszPathName));
    name.MakeAbsolute();
    m_strPathName = PathFromWx(name.GetFullPath());
    SetTitle(FromWx(name.GetFullName()));
    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
    }
}

// A null view or one already in the list is ignored, so a view is never listed twice.
void CDocument::AddView(CView* pView) {
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateFrameCounts() {
    for (CView* pView : m_views) {
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::OnFileSave() {
    // A document that has no path yet is saved the same way as Save As.
    DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString strPath(lpszPathName ? lpszPathName : "");
    // When there is no path, the user picks one; the title is the suggested name and the only
    // filter is all files.
    if (strPath.IsEmpty()) {
        CString strFilter = AfxLoadStringResource(AFX_IDS_ALLFILTER) + "|*.*||";
        CFileDialog dlg(FALSE, nullptr, m_strTitle, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        strFilter, AfxGetMainWnd());
        if (dlg.DoModal() != IDOK)
            return FALSE;
        strPath = dlg.GetPathName();
    }
    // The new path is adopted only after a successful save, and only when bReplace is set.
    if (!OnSaveDocument(strPath))
        return FALSE;
    if (bReplace)
        SetPathName(strPath);
    return TRUE;
}
