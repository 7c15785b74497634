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
    // After the form's initial update has fitted the frame to the form, the
    // frame takes back the size the user gave it: the one it has when a
    // new document is started, the one saved at the last exit at start-up,
    // where a frame closed maximised opens maximised again.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;
    // Saves the frame's size and state for the next start, then closes.
    void OnClose() override;

    DECLARE_MESSAGE_MAP()
};
