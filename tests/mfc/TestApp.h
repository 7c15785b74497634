// The application of the layer's tests: the start-up of a single-document
// program with a test document, frame and form. The view class and the
// document's stored bytes can be chosen before a start.
#pragma once

#include "platform/mfc/Mfc.h"

#include <string>

class CTestDoc : public CDocument {
protected:
    CTestDoc();
    DECLARE_DYNCREATE(CTestDoc)

public:
    // What Serialize stores (empty: nothing, like the program's document).
    static std::string s_strStoredBytes;
    std::string m_strLoaded;
    void Serialize(CArchive& ar) override;
};

class CTestFrame : public CFrameWnd {
protected:
    CTestFrame();
    DECLARE_DYNCREATE(CTestFrame)

public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

class CTestApp : public CWinApp {
public:
    CTestApp();
    BOOL InitInstance() override;

    // The view class of the next start.
    CRuntimeClass* m_pViewClass = nullptr;

    DECLARE_MESSAGE_MAP()
};

extern CTestApp theTestApp;
