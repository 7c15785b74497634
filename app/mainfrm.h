// The main frame of TableForge: no tool bar, no status bar.
#pragma once

#include "platform/mfc/Mfc.h"

class CMainFrame : public CFrameWnd {
protected:
    CMainFrame();
    DECLARE_DYNCREATE(CMainFrame)

public:
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    DECLARE_MESSAGE_MAP()
};
