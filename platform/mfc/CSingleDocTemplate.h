// The template of a single-document program: one document, one frame.
// A new or opened document re-uses them: its contents are deleted, it is
// re-initialised, and the view's initial update runs again.
#pragma once

#include "platform/mfc/CDocTemplate.h"

class CSingleDocTemplate : public CDocTemplate {
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* GetFirstDocument() const override { return m_pOnlyDoc; }

protected:
    CDocument* m_pOnlyDoc = nullptr;
};
