// The main frame: a top-level wx frame with the menu and accelerators of a
// resource, holding the active view in its client area.
//
// Commands (menu items, accelerator keys) are routed as the framework does:
// the active view (its map, then its document's), then the frame's own map,
// then the application's. An accelerator whose command nobody handles is
// left to the focused control (Ctrl+C in an edit box still copies). The
// help keys send the framework's help commands (ID_HELP, ID_CONTEXT_HELP)
// like any other; a program maps them to its help in its message map.
#pragma once

#include "platform/mfc/CWnd.h"

#include <memory>
#include <vector>

class wxFrame;
class wxSizeEvent;
class wxTimer;
class wxTimerEvent;
class wxKeyEvent;
class wxCommandEvent;
class wxCloseEvent;
class wxMenu;
class wxMenuEvent;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    // Base: the framework's defaults (a visible frame with title and
    // document name in the caption, default position, size 0: wx default).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Called once the wx frame exists; base: creates the view of pContext.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Creates the frame: PreCreateWindow, the wx frame with caption from
    // the document template string (first part), menu nIDResource, its
    // accelerator table and icon, then OnCreate. The frame is not shown.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = 0, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr);
    // Lays out the client area: the active view fills it.
    void RecalcLayout(BOOL bNotify = TRUE);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew);
    CDocument* GetActiveDocument() const;
    // Applies the document's title to the caption: "title - app title".
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // The frame's size (the whole window, in pixels) and state in the
    // application's profile, as wx's persistence of a window keeps them:
    // entries "Width" and "Height" of section lpszSection, the size of the
    // frame when it is neither maximised nor minimised, and "Maximized", 1
    // when it is maximised and 0 when not. A maximised frame leaves the
    // saved size as it is, a minimised one the whole section.
    void SaveWindowSize(LPCTSTR lpszSection);
    // From now on, saves the frame's size (SaveWindowSize) whenever it has
    // changed and then stayed for half a second, so that the profile holds
    // it however the program ends.
    void KeepWindowSize(LPCTSTR lpszSection);
    // The saved size; an empty size when there is none.
    CSize LoadWindowSize(LPCTSTR lpszSection) const;
    // Whether the frame was saved maximised.
    BOOL LoadWindowMaximized(LPCTSTR lpszSection) const;
    // Maximises the frame. Before the frame is first shown, it opens
    // maximised (the window manager is told so when the window appears).
    void MaximizeWindow();
    // The frame's size now.
    CSize GetWindowSize() const;
    // Makes the frame at least this large, each side on its own; a frame
    // that is larger keeps its size.
    void EnlargeWindow(const CSize& size);

    // Command routing: view (and document), frame, application.
    BOOL OnCmdMsg(UINT nID, int nCode = BN_CLICKED, CCmdUI* pCmdUI = nullptr) override;
    // Runs the update handlers of the commands of a menu's items (as when
    // it opens): whether each can be chosen, and its mark.
    void UpdateMenuItems(wxMenu* pMenu);
    // Looks the key up in the accelerator table; when found and some
    // target handles the command, runs it and returns TRUE. wxKeyCode and
    // wxModifiers are wx's (WXK_*, wxMOD_*).
    BOOL TranslateAccelerator(int nWxKeyCode, int nWxModifiers);
    // The command of the accelerator table for the key, 0 when none.
    UINT FindAccelerator(int nWxKeyCode, int nWxModifiers) const;

    // Closes the frame: the document closes (which destroys the frame).
    virtual void OnClose();

    void PostNcDestroy() override;

    wxFrame* GetWxFrame() const;
    // The command of a wx menu item id and the wx id of a command's menu
    // item (0 / wxID_NONE when there is none).
    UINT GetMenuCommand(int nWxId) const;
    int GetMenuWxId(UINT nCmd) const;
    // Shows the application's recent-file list in the menu, in place of
    // the menu resource's item ID_FILE_MRU_FILE1: entry i as "&<i+1>
    // <path>" with the command ID_FILE_MRU_FILE1 + i, or that item
    // disabled while the list is empty.
    void ShowRecentFiles();
    // The frame's title: the first part of the document template's string.
    CString m_strTitle;

    DECLARE_MESSAGE_MAP()

protected:
    CView* m_pViewActive = nullptr;
    UINT m_nIDResource = 0;
    DWORD m_dwFrameStyle = 0;
    std::vector<UINT> m_menuCommands;
    void OnAttached() override;

private:
    // Gives a command a wx menu id of its own; that id.
    int AddMenuCommand(UINT nCmd);

    // Where the recent-file list shows: its menu, the position of its first
    // item, the number of items it has there and the text while it is empty.
    wxMenu* m_pRecentFileMenu = nullptr;
    int m_nRecentFilePos = 0;
    int m_nRecentFileItems = 0;
    CString m_strRecentFileNone;

    // The profile section that the frame's size is kept in (KeepWindowSize)
    // and the pause after a change of size before it is written.
    CString m_strSizeSection;
    std::unique_ptr<wxTimer> m_pSizeTimer;
    void OnSizeEvent(wxSizeEvent& event);
    void OnSizeTimer(wxTimerEvent& event);

    void OnMenuEvent(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseEvent(wxCloseEvent& event);
};
