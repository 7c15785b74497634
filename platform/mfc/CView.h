// A view: a child window of the frame that shows a document.
#pragma once

#include "platform/mfc/CWnd.h"

class CDocument;
class CDC;
class CPrintInfo;

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const CRect& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    virtual void OnInitialUpdate();

    // Routes a command (or its update) to the view's map, then to its
    // document.
    BOOL OnCmdMsg(UINT nID, int nCode = BN_CLICKED, CCmdUI* pCmdUI = nullptr) override;

    // Printing: OnFilePrint is the standard print command (Ctrl+P). It
    // calls OnPreparePrinting (which calls DoPreparePrinting: the print
    // dialog, Cancel ends printing), then prints the pages from
    // pInfo->GetMinPage() to GetMaxPage(), calling OnPrint per page between
    // OnBeginPrinting and OnEndPrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnFilePrint();

    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

protected:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
