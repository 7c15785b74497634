#include "app/mainfrm.h"

namespace {
// The profile section of the frame's size.
const char kFrameSection[] = "Frame";
} // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The form's initial update shrinks the frame to fit the form.
    cs.cx = 1200;
    cs.cy = 1000;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CMainFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    const bool bStart = !IsWindowVisible();
    const CSize sizeUser = bStart ? LoadWindowSize(kFrameSection) : GetWindowSize();
    // A frame closed maximised opens maximised: set before the form's
    // initial update first shows it.
    if (bStart && LoadWindowMaximized(kFrameSection))
        MaximizeWindow();
    CFrameWnd::InitialUpdateFrame(pDoc, bMakeVisible);
    EnlargeWindow(sizeUser);
    KeepWindowSize(kFrameSection);
}

void CMainFrame::OnClose() {
    SaveWindowSize(kFrameSection);
    CFrameWnd::OnClose();
}
