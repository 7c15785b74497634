/*
 * Implements the shared part of a document template. It splits the template's '\n'-separated
 * resource string, creates a document and a frame from runtime classes, and closes all documents.
 * CreateNewFrame passes the document, view class and template to LoadFrame through a
 * CCreateContext. Finding, titling and removing documents are left to the subclass.
 */
#include "platform/mfc/CDocTemplate.h"

#include "platform/mfc/CDocument.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass), m_strDocStrings(AfxLoadStringResource(nIDResource)) {}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    int nStart = 0;
    // Skips index separators. Example: in "Title\nDoc\nNew", docName skips one '\n', so nStart = 6
    // and nEnd = 9, giving "Doc". A missing separator means the part does not exist.
    for (int i = 0; i < index; ++i) {
        const int nNext = m_strDocStrings.Find('\n', nStart);
        if (nNext < 0)
            return FALSE;
        nStart = nNext + 1;
    }
    const int nEnd = m_strDocStrings.Find('\n', nStart);
    rString = nEnd < 0 ? m_strDocStrings.Mid(nStart) : m_strDocStrings.Mid(nStart, nEnd - nStart);
    return !rString.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    auto* pDoc = dynamic_cast<CDocument*>(pObject);
    if (!pDoc) {
        // An object of the wrong class is deleted here, and null is returned.
        delete pObject;
        return nullptr;
    }
    // This back pointer lets the document's destructor remove it from this template.
    pDoc->m_pDocTemplate = this;
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*) {
    if (!m_pFrameClass)
        return nullptr;
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (!pFrame) {
        delete pObject;
        return nullptr;
    }
    // The frame is recorded in the context before LoadFrame, so view creation can see which frame
    // it belongs to.
    context.m_pCurrentFrame = pFrame;
    if (!pFrame->LoadFrame(m_nIDResource, WS_CAPTION | WS_SYSMENU | FWS_ADDTOTITLE, nullptr,
                           &context)) {
        // The frame object goes with its window, or here if it has none.
        if (!pFrame->GetWx())
            delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Each OnCloseDocument deletes the document, and its destructor removes it from the template,
    // so the next call returns another document or null.
    while (CDocument* pDoc = GetFirstDocument())
        pDoc->OnCloseDocument();
}
