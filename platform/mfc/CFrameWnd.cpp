/*
 * Implements the top-level frame on a wxFrame. LoadFrame reads the resource's title string, menu
 * and icon, creates the wx frame and attaches it; OnAttached then binds the menu, menu-open, key
 * and close events. After that, OnCreate makes the view named by the creation context. Menu items
 * get wx ids counting up from kFirstMenuId that index m_menuCommands, so menu picks and
 * accelerator keys both map back to commands and go through OnCmdMsg (view, frame, application).
 * The frame also rebuilds the recent-file entries of its menu, keeps its size in the application
 * profile and deletes itself in PostNcDestroy.
 */
#include "platform/mfc/CFrameWnd.h"

#include "platform/mfc/CAppRegistry.h"
#include "platform/mfc/CCmdUI.h"
#include "platform/mfc/CDocTemplate.h"
#include "platform/mfc/CDocument.h"
#include "platform/mfc/CView.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/WxText.h"

#include <wx/display.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdint>

namespace {

// The view's window id in the frame.
constexpr UINT kFirstPaneId = 0xE900;
// The wx id of the first menu item.
constexpr int kFirstMenuId = wxID_HIGHEST + 100;

// Any kind other than check or radio becomes a normal item.
wxItemKind WxItemKind(MenuItemKind kind) {
    switch (kind) {
    case MenuItemKind::kCheck:
        return wxITEM_CHECK;
    case MenuItemKind::kRadio:
        return wxITEM_RADIO;
    default:
        return wxITEM_NORMAL;
    }
}

// Letters and digits have the same codes in both schemes. F1 to F24 map by offset, so VK_F1 + 3
// gives WXK_F4; any key not listed gives 0.
int WxKeyFromVirtualKey(WORD vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return WXK_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK:
        return WXK_BACK;
    case VK_INSERT:
        return WXK_INSERT;
    case VK_DELETE:
        return WXK_DELETE;
    default:
        return 0;
    }
}

// Lowercase letters are folded to uppercase, and the keypad Delete and Insert to the main keys, so
// Ctrl+a matches a Ctrl+A entry.
int NormaliseKey(int nWxKeyCode) {
    if (nWxKeyCode >= 'a' && nWxKeyCode <= 'z')
        return nWxKeyCode - 'a' + 'A';
    switch (nWxKeyCode) {
    case WXK_NUMPAD_DELETE:
        return WXK_DELETE;
    case WXK_NUMPAD_INSERT:
        return WXK_INSERT;
    default:
        return nWxKeyCode;
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

// The timer is stopped before its handlers are unbound, so no pending OnSizeTimer runs on a
// destroyed frame. The application's main-window pointer is cleared if it still names this frame.
CFrameWnd::~CFrameWnd() {
    if (m_pSizeTimer) {
        m_pSizeTimer->Stop();
        if (m_pWx) {
            m_pWx->Unbind(wxEVT_SIZE, &CFrameWnd::OnSizeEvent, this);
            m_pWx->Unbind(wxEVT_TIMER, &CFrameWnd::OnSizeTimer, this, m_pSizeTimer->GetId());
        }
    }
    if (m_pWx) {
        m_pWx->Unbind(wxEVT_MENU, &CFrameWnd::OnMenuEvent, this);
        m_pWx->Unbind(wxEVT_CHAR_HOOK, &CFrameWnd::OnCharHook, this);
        m_pWx->Unbind(wxEVT_CLOSE_WINDOW, &CFrameWnd::OnCloseEvent, this);
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
}

// A style of 0 gets a caption, a system menu and the document title in the caption; any other
// style is kept as given.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.style == 0)
        cs.style = WS_CAPTION | WS_SYSMENU | FWS_ADDTOTITLE;
    return TRUE;
}

// With no context or no view class the frame succeeds without a view. An object that is not a
// CView, or a view whose Create fails, is deleted and gives -1. A created view fills the client
// area.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    auto* pContext =
        lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (!pContext || !pContext->m_pNewViewClass)
        return 0;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CView*>(pObject);
    if (!pView) {
        delete pObject;
        return -1;
    }
    const wxSize client = m_pWx->GetClientSize();
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, client.x, client.y),
                       this, kFirstPaneId, pContext)) {
        delete pView;
        return -1;
    }
    SetActiveView(pView);
    return 0;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    // A second LoadFrame on a frame that already has its window fails.
    if (m_pWx)
        return FALSE;
    m_nIDResource = nIDResource;
    // The frame's title: the first part of the resource's string.
    const CString strDoc = AfxLoadStringResource(nIDResource);
    const int nNewLine = strDoc.Find('\n');
    // The title is the resource string's text before its first newline: "A\nB" gives "A".
    m_strTitle = nNewLine >= 0 ? strDoc.Left(nNewLine) : strDoc;

    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    cs.pParent = pParentWnd;
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs))
        return FALSE;
    m_dwFrameStyle = cs.style;
    // Zero sizes leave the size to wx, and a position is only used when either coordinate is
    // positive.
    const wxSize size = (cs.cx > 0 && cs.cy > 0) ? wxSize(cs.cx, cs.cy) : wxDefaultSize;
    const wxPoint pos = (cs.x > 0 || cs.y > 0) ? wxPoint(cs.x, cs.y) : wxDefaultPosition;
    auto* pFrame = new wxFrame(pParentWnd ? pParentWnd->GetWx() : nullptr, wxID_ANY,
                               ToWx(m_strTitle), pos, size, wxDEFAULT_FRAME_STYLE);
    // The final style is kept as the frame's client data.
    pFrame->SetClientData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(cs.style)));

    if (const MenuTemplate* pMenu = CAppRegistry::Get().FindMenu(nIDResource)) {
        auto* pBar = new wxMenuBar;
        for (int i = 0; i < pMenu->nPopups; ++i) {
            const MenuPopupTemplate& popup = pMenu->pPopups[i];
            auto* pPopup = new wxMenu;
            for (int j = 0; j < popup.nItems; ++j) {
                const MenuItemTemplate& item = popup.pItems[j];
                // A command of 0 is a separator. The ID_FILE_MRU_FILE1 item is not appended: it
                // marks the menu and position where ShowRecentFiles inserts entries, and wx ids
                // are reserved for all 16 recent-file commands so GetMenuWxId finds them.
                if (item.nCmd == 0)
                    pPopup->AppendSeparator();
                else if (item.nCmd == ID_FILE_MRU_FILE1) {
                    // The place of the recent-file list: its entries, or
                    // this item (disabled) while the list is empty.
                    m_pRecentFileMenu = pPopup;
                    m_nRecentFilePos = static_cast<int>(pPopup->GetMenuItemCount());
                    m_strRecentFileNone = item.pszText;
                    for (UINT nCmd = ID_FILE_MRU_FILE1; nCmd <= ID_FILE_MRU_FILE16; ++nCmd)
                        AddMenuCommand(nCmd);
                } else
                    pPopup->Append(AddMenuCommand(item.nCmd), ToWx(item.pszText), wxEmptyString,
                                   WxItemKind(item.kind));
            }
            pBar->Append(pPopup, ToWx(popup.pszText));
        }
        pFrame->SetMenuBar(pBar);
        ShowRecentFiles();
    }
    if (const char* const* ppXpm = CAppRegistry::Get().FindIconXpm(nIDResource))
        pFrame->SetIcon(wxIcon(ppXpm));

    // The frame is attached before OnCreate, which needs m_pWx for the client size and as the
    // view's parent; a failing OnCreate destroys the window again.
    Attach(pFrame);
    m_bOwnsWx = TRUE;
    if (OnCreate(&cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::OnAttached() {
    m_pWx->Bind(wxEVT_MENU, &CFrameWnd::OnMenuEvent, this);
    m_pWx->Bind(wxEVT_MENU_OPEN, &CFrameWnd::OnMenuOpen, this);
    m_pWx->Bind(wxEVT_CHAR_HOOK, &CFrameWnd::OnCharHook, this);
    m_pWx->Bind(wxEVT_CLOSE_WINDOW, &CFrameWnd::OnCloseEvent, this);
}

wxFrame* CFrameWnd::GetWxFrame() const {
    return dynamic_cast<wxFrame*>(m_pWx);
}

// bNotify is not used; the active view is placed at 0,0 and sized to the whole client area.
void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_pWx || !m_pViewActive || !m_pViewActive->GetWx())
        return;
    const wxSize client = m_pWx->GetClientSize();
    m_pViewActive->GetWx()->SetSize(0, 0, client.x, client.y);
}

void CFrameWnd::SetActiveView(CView* pViewNew) {
    m_pViewActive = pViewNew;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

// The document's title is added only when bAddToTitle is set, FWS_ADDTOTITLE is in the frame's
// style and the document has a non-empty title. For example, "a.db" and "Notes" give "a.db -
// Notes".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!m_pWx)
        return;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && pDoc && !pDoc->GetTitle().IsEmpty())
        SetWindowText(pDoc->GetTitle() + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    // With no active view yet, the document's first view becomes active.
    if (!m_pViewActive && pDoc && !pDoc->GetViews().empty())
        SetActiveView(pDoc->GetViews().front());
    RecalcLayout();
    if (pDoc) {
        // Copy: an initial update may not change the list, but be safe.
        const std::vector<CView*> views = pDoc->GetViews();
        // Only the document's views whose parent frame is this frame get their initial update.
        for (CView* pView : views) {
            if (pView->GetParentFrame() == this)
                pView->OnInitialUpdate();
        }
    } else if (m_pViewActive) {
        m_pViewActive->OnInitialUpdate();
    }
    // The document's file may have joined the recent-file list meanwhile.
    ShowRecentFiles();
    if (bMakeVisible && m_pWx) {
        CWinApp* pApp = AfxGetApp();
        // The frame is shown with the application's m_nCmdShow, or SW_SHOW when there is no
        // application.
        ShowWindow(pApp ? pApp->m_nCmdShow : SW_SHOW);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::SaveWindowSize(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    wxFrame* pFrame = GetWxFrame();
    // A minimised frame writes nothing. A maximised one writes only "Maximized" 1 and leaves the
    // earlier width and height in place.
    if (!pApp || !pFrame || pFrame->IsIconized())
        return;
    const bool bMaximized = pFrame->IsMaximized();
    pApp->WriteProfileInt(lpszSection, "Maximized", bMaximized ? 1 : 0);
    if (bMaximized)
        return;
    const CSize size = GetWindowSize();
    pApp->WriteProfileInt(lpszSection, "Width", size.cx);
    pApp->WriteProfileInt(lpszSection, "Height", size.cy);
}

BOOL CFrameWnd::LoadWindowMaximized(LPCTSTR lpszSection) const {
    CWinApp* pApp = AfxGetApp();
    // Only a stored 1 counts as maximised; a missing entry reads as 0.
    return pApp && pApp->GetProfileInt(lpszSection, "Maximized", 0) == 1;
}

void CFrameWnd::MaximizeWindow() {
    if (wxFrame* pFrame = GetWxFrame())
        pFrame->Maximize();
}

void CFrameWnd::KeepWindowSize(LPCTSTR lpszSection) {
    // A second call does nothing, so the first section stays in use; without a wx window nothing
    // is kept.
    if (!m_pWx || m_pSizeTimer)
        return;
    m_strSizeSection = lpszSection;
    m_pSizeTimer = std::make_unique<wxTimer>(m_pWx);
    m_pWx->Bind(wxEVT_TIMER, &CFrameWnd::OnSizeTimer, this, m_pSizeTimer->GetId());
    m_pWx->Bind(wxEVT_SIZE, &CFrameWnd::OnSizeEvent, this);
}

void CFrameWnd::OnSizeEvent(wxSizeEvent& event) {
    // Skip lets wx's own size handling run. Each size event restarts the 500 ms one-shot timer, so
    // a drag writes once, half a second after the last change.
    event.Skip();
    m_pSizeTimer->StartOnce(500);
}

void CFrameWnd::OnSizeTimer(wxTimerEvent&) {
    SaveWindowSize(m_strSizeSection);
}

CSize CFrameWnd::LoadWindowSize(LPCTSTR lpszSection) const {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return CSize();
    const int cx = static_cast<int>(pApp->GetProfileInt(lpszSection, "Width", 0));
    const int cy = static_cast<int>(pApp->GetProfileInt(lpszSection, "Height", 0));
    // A missing or non-positive width or height gives an empty size for both.
    if (cx <= 0 || cy <= 0)
        return CSize();
    return CSize(cx, cy);
}

CSize CFrameWnd::GetWindowSize() const {
    if (!m_pWx)
        return CSize();
    const wxSize size = m_pWx->GetSize();
    return CSize(size.x, size.y);
}

void CFrameWnd::EnlargeWindow(const CSize& size) {
    if (!m_pWx)
        return;
    const wxSize now = m_pWx->GetSize();
    // Never beyond the screen (a size saved on a larger one).
    const wxRect screen = wxDisplay(m_pWx).GetClientArea();
    // Each side becomes max(current, min(wanted, screen)). For example, current 800x600, wanted
    // 1200x500 and screen 1920x1040 give 1200x600.
    const wxSize wanted(std::max(now.x, std::min(size.cx, screen.width)),
                        std::max(now.y, std::min(size.cy, screen.height)));
    if (wanted == now)
        return;
    m_pWx->SetSize(wanted);
    RecalcLayout();
}

// The first target that handles the command ends the search: active view, then the frame's own
// map, then the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pCmdUI))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pCmdUI))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pCmdUI);
}

void CFrameWnd::UpdateMenuItems(wxMenu* pMenu) {
    if (!pMenu)
        return;
    for (wxMenuItem* pItem : pMenu->GetMenuItems()) {
        // Separators and items whose ids are outside the command list give 0 and are skipped.
        const UINT nCmd = GetMenuCommand(pItem->GetId());
        if (nCmd == 0)
            continue;
        CCmdUI cmdUI(nCmd, pItem);
        OnCmdMsg(nCmd, CN_UPDATE_COMMAND_UI, &cmdUI);
    }
}

void CFrameWnd::OnMenuOpen(wxMenuEvent& event) {
    UpdateMenuItems(event.GetMenu());
    event.Skip();
}

UINT CFrameWnd::FindAccelerator(int nWxKeyCode, int nWxModifiers) const {
    const AccelTableTemplate* pTable = CAppRegistry::Get().FindAccelTable(m_nIDResource);
    if (!pTable)
        return 0;
    const int nKey = NormaliseKey(nWxKeyCode);
    // Only Ctrl, Shift and Alt are compared, and they must match exactly: Ctrl+Shift+S does not
    // trigger a Ctrl+S entry. The first matching table entry wins.
    const int nMods = nWxModifiers & (wxMOD_CONTROL | wxMOD_SHIFT | wxMOD_ALT);
    for (int i = 0; i < pTable->nEntries; ++i) {
        const AccelTemplate& a = pTable->pEntries[i];
        int nWanted = 0;
        if (a.fVirt & FCONTROL)
            nWanted |= wxMOD_CONTROL;
        if (a.fVirt & FSHIFT)
            nWanted |= wxMOD_SHIFT;
        if (a.fVirt & FALT)
            nWanted |= wxMOD_ALT;
        if (WxKeyFromVirtualKey(a.key) == nKey && nWanted == nMods)
            return a.nCmd;
    }
    return 0;
}

BOOL CFrameWnd::TranslateAccelerator(int nWxKeyCode, int nWxModifiers) {
    const UINT nCmd = FindAccelerator(nWxKeyCode, nWxModifiers);
    if (nCmd == 0)
        return FALSE;
    // OnCmdMsg's result is returned, so a command nobody handles leaves the key to OnCharHook's
    // Skip and then to the focused control.
    return OnCmdMsg(nCmd);
}

void CFrameWnd::OnCharHook(wxKeyEvent& event) {
    if (!TranslateAccelerator(event.GetKeyCode(), event.GetModifiers()))
        event.Skip();
}

// The id is the command's index plus kFirstMenuId, so the third command added gets kFirstMenuId +
// 2. A repeated command gets another id, and GetMenuWxId returns the first one.
int CFrameWnd::AddMenuCommand(UINT nCmd) {
    // wx menu ids stay below 0x7FFF: each item gets one of its own, mapped
    // back to the command.
    m_menuCommands.push_back(nCmd);
    return kFirstMenuId + static_cast<int>(m_menuCommands.size()) - 1;
}

void CFrameWnd::ShowRecentFiles() {
    if (!m_pRecentFileMenu)
        return;
    // The items inserted by the previous call are removed one by one from the list's first
    // position.
    for (; m_nRecentFileItems > 0; --m_nRecentFileItems)
        m_pRecentFileMenu->Destroy(m_pRecentFileMenu->FindItemByPosition(m_nRecentFilePos));
    CWinApp* pApp = AfxGetApp();
    // At most 16 entries are shown, the size of the recent-file command range.
    const int nFiles = std::min(pApp ? pApp->GetRecentFileCount() : 0,
                                static_cast<int>(ID_FILE_MRU_FILE16 - ID_FILE_MRU_FILE1 + 1));
    for (int i = 0; i < nFiles; ++i) {
        // "&1 /path/file.db": the number is the entry's key.
        wxString path = ToWx(pApp->GetRecentFile(i));
        // A '&' in a path is doubled so wx shows it literally, while the leading "&n" is the
        // entry's key. For example, entry 0 "/a/b&c.db" shows as "&1 /a/b&&c.db".
        path.Replace("&", "&&");
        m_pRecentFileMenu->Insert(static_cast<size_t>(m_nRecentFilePos + i),
                                  GetMenuWxId(ID_FILE_MRU_FILE1 + static_cast<UINT>(i)),
                                  wxString::Format("&%d %s", i + 1, path));
    }
    m_nRecentFileItems = nFiles;
    // An empty list shows the resource's text, disabled, under ID_FILE_MRU_FILE1's id; it is
    // counted as one item so the next call removes it.
    if (nFiles == 0) {
        m_pRecentFileMenu
            ->Insert(static_cast<size_t>(m_nRecentFilePos), GetMenuWxId(ID_FILE_MRU_FILE1),
                     ToWx(m_strRecentFileNone))
            ->Enable(false);
        m_nRecentFileItems = 1;
    }
}

UINT CFrameWnd::GetMenuCommand(int nWxId) const {
    // Ids below kFirstMenuId or beyond the list map to 0.
    const int nIndex = nWxId - kFirstMenuId;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_menuCommands.size()))
        return 0;
    return m_menuCommands[static_cast<size_t>(nIndex)];
}

int CFrameWnd::GetMenuWxId(UINT nCmd) const {
    for (size_t i = 0; i < m_menuCommands.size(); ++i) {
        if (m_menuCommands[i] == nCmd)
            return kFirstMenuId + static_cast<int>(i);
    }
    return wxID_NONE;
}

void CFrameWnd::OnMenuEvent(wxCommandEvent& event) {
    const UINT nCmd = GetMenuCommand(event.GetId());
    // An unknown id or an unhandled command is skipped on to wx's default processing.
    if (nCmd == 0 || !OnCmdMsg(nCmd))
        event.Skip();
}

void CFrameWnd::OnCloseEvent(wxCloseEvent&) {
    OnClose();
}

void CFrameWnd::OnClose() {
    // With a document, closing is left to its OnCloseDocument and the frame is not destroyed here;
    // without one the window is destroyed directly.
    CDocument* pDoc = GetActiveDocument();
    if (pDoc) {
        pDoc->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
    // The frame deletes itself, so it must have been created with new and must not be used after
    // its window is destroyed.
    delete this;
}
