/*
 * Runs a single-document program's one document and frame. OpenDocumentFile either re-uses the
 * held document and the frame found through its views, or creates both. It then starts a new
 * document or opens a file and runs the frame's initial update. m_pOnlyDoc holds the document
 * until RemoveDocument clears it or the template is destroyed, which closes it.
 */
#include "platform/mfc/CSingleDocTemplate.h"

#include "platform/mfc/CDocument.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CView.h"
#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) {
        // The document outlives no template: close it with its frame.
        CDocument* pDoc = m_pOnlyDoc;
        // OnCloseDocument is called on a local copy of the pointer.
        pDoc->OnCloseDocument();
    }
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    // Any other document only loses its link to the template.
    if (pDoc == m_pOnlyDoc)
        m_pOnlyDoc = nullptr;
    pDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString strTitle;
    // Without a document name string, the title is the framework's untitled text.
    if (!GetDocString(strTitle, docName))
        strTitle = AfxLoadStringResource(AFX_IDS_UNTITLED);
    pDocument->SetTitle(strTitle);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDoc = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    if (pDoc) {
        // The frame is found through the first view that has one. If no view has a frame, pFrame
        // stays nullptr.
        for (CView* pView : pDoc->GetViews()) {
            if ((pFrame = pView->GetParentFrame()) != nullptr)
                break;
        }
    } else {
        pDoc = CreateNewDocument();
        if (!pDoc) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        // The document is recorded before its frame is created.
        m_pOnlyDoc = pDoc;
        bCreated = TRUE;
        pFrame = CreateNewFrame(pDoc, nullptr);
        if (!pFrame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            delete pDoc;
            return nullptr;
        }
    }

    // A null path means a new document: it gets the default title and then OnNewDocument.
    if (!lpszPathName) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            // A document and frame created by this call are torn down again. A document that was
            // already held is kept.
            if (bCreated) {
                pFrame->DestroyWindow();
                delete pDoc;
            }
            return nullptr;
        }
    } else {
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            // The user has been told; a document that was there is
            // untouched (nothing was loaded into it).
            if (bCreated) {
                pFrame->DestroyWindow();
                delete pDoc;
            }
            return nullptr;
        }
        // The path is stored only after a successful open.
        pDoc->SetPathName(lpszPathName);
    }

    CWinApp* pApp = AfxGetApp();
    // Only a frame created by this call becomes the main window, and only if the application has
    // none.
    if (bCreated && pApp && !pApp->m_pMainWnd)
        pApp->m_pMainWnd = pFrame;
    // The initial update runs on every successful call, including for a re-used document and
    // frame.
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
