/*
 * Wraps wx windows in CWnd objects that speak Windows terms: template control ids, WS_, TVS_ and
 * LVS_ style bits, message boxes, commands and NMHDR notifications. A process-wide map gives each
 * wx window at most one permanent wrapper. Attach sets that wrapper, and Detach or the wx destroy
 * event clears it. FromHandle and GetDlgItem otherwise hand out temporary wrappers, held by the
 * parent's wrapper or a top-level map and reused per window. Style bits sit in the wx window's
 * client data, while WS_VISIBLE and WS_CHILD are read live from the wx window. RouteChildEvents
 * binds child control events on the parent and turns them into OnCmdMsg or DispatchNotify calls,
 * and message boxes and beeps are counted and recorded in file globals for tests.
 */
#include "platform/mfc/CWnd.h"

#include "platform/mfc/CControlText.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/TestSeams.h"
#include "platform/mfc/WxText.h"

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdint>

namespace {

// Permanent wrappers by wx window, built on first use. Attach adds an entry, and Detach and
// OnWxDestroy erase it only when it still points at the wrapper doing the erasing, so one wrapper
// cannot remove another's entry.
std::map<wxWindow*, CWnd*>& PermanentMap() {
    static std::map<wxWindow*, CWnd*> map;
    return map;
}

// Temporary wrappers of windows without a parent wrapper.
std::map<wxWindow*, std::unique_ptr<CWnd>>& TopLevelTemps() {
    // Entries stay for the life of the process; FromHandle reuses a window's slot and only
    // refreshes its m_pWx.
    static std::map<wxWindow*, std::unique_ptr<CWnd>> map;
    return map;
}

// Read back through AfxTestBeepCount, AfxTestMessageBoxCount and AfxTestLastMessageBox.
int g_nBeepCount = 0;
int g_nMessageBoxCount = 0;
AfxMessageBoxRecord g_lastMessageBox;

// The Windows style bits of a window live in its wx client data.
DWORD GetStyleBits(const wxWindow* pWx) {
    // Client data is a void*, and the DWORD travels through uintptr_t so it comes back unchanged;
    // a window with no client data reads as 0.
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pWx->GetClientData()));
}

void SetStyleBits(wxWindow* pWx, DWORD dwStyle) {
    // Overwrites whatever client data the window held before.
    pWx->SetClientData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(dwStyle)));
}

long TreeStyleFromBits(DWORD dwStyle) {
    // The root is always hidden and selection always single, whatever the bits. Example:
    // TVS_HASBUTTONS | TVS_LINESATROOT (0x5) gives wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_HAS_BUTTONS
    // | wxTR_NO_LINES | wxTR_LINES_AT_ROOT.
    long style = wxTR_HIDE_ROOT | wxTR_SINGLE;
    style |= (dwStyle & TVS_HASBUTTONS) ? wxTR_HAS_BUTTONS : wxTR_NO_BUTTONS;
    if (!(dwStyle & TVS_HASLINES))
        style |= wxTR_NO_LINES;
    if (dwStyle & TVS_LINESATROOT)
        style |= wxTR_LINES_AT_ROOT;
    return style;
}

long ListStyleFromBits(DWORD dwStyle) {
    long style = 0;
    // The view type is a two-bit value, not separate flags, so the masked value is switched on;
    // LVS_ICON (0) takes the default. Example: LVS_REPORT | LVS_SINGLESEL (0x5) gives wxLC_REPORT
    // | wxLC_SINGLE_SEL.
    switch (dwStyle & LVS_TYPEMASK) {
    case LVS_REPORT:
        style |= wxLC_REPORT;
        break;
    case LVS_SMALLICON:
        style |= wxLC_SMALL_ICON;
        break;
    case LVS_LIST:
        style |= wxLC_LIST;
        break;
    default:
        style |= wxLC_ICON;
        break;
    }
    if (dwStyle & LVS_SINGLESEL)
        style |= wxLC_SINGLE_SEL;
    return style;
}

long BorderFromBits(DWORD dwStyle) {
    // Only WS_BORDER is read: it becomes a sunken border, anything else no border.
    return (dwStyle & WS_BORDER) ? wxBORDER_SUNKEN : wxBORDER_NONE;
}

// The wx style of a control for its Windows style bits (controls whose
// style changes at run time: tree and list).
void ApplyStyleBits(wxWindow* pWx, DWORD dwStyle) {
    // SetWindowStyleFlag replaces the whole wx style, so a tree or list keeps only the flags
    // derived here. Other window types are left untouched, and Refresh redraws with the new style.
    const long border = BorderFromBits(dwStyle);
    if (auto* pTree = dynamic_cast<wxTreeCtrl*>(pWx)) {
        pTree->SetWindowStyleFlag(TreeStyleFromBits(dwStyle) | border);
        pTree->Refresh();
    } else if (auto* pList = dynamic_cast<wxListCtrl*>(pWx)) {
        pList->SetWindowStyleFlag(ListStyleFromBits(dwStyle) | border);
        pList->Refresh();
    }
}

int WxStyleForMessageBox(UINT nType) {
    int style = 0;
    // The low nibble selects the buttons and the high nibble the icon. MB_OK and unlisted button
    // codes give a plain OK box, and MB_ICONSTOP shares 0x10 with the hand and error names.
    // Example: MB_YESNO | MB_ICONQUESTION (0x24) gives wxYES_NO | wxICON_QUESTION.
    switch (nType & 0x0F) {
    case MB_OKCANCEL:
        style = wxOK | wxCANCEL;
        break;
    case MB_YESNOCANCEL:
        style = wxYES_NO | wxCANCEL;
        break;
    case MB_YESNO:
        style = wxYES_NO;
        break;
    default:
        style = wxOK;
        break;
    }
    switch (nType & 0xF0) {
    case MB_ICONSTOP:
        style |= wxICON_ERROR;
        break;
    case MB_ICONQUESTION:
        style |= wxICON_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        style |= wxICON_WARNING;
        break;
    case MB_ICONINFORMATION:
        style |= wxICON_INFORMATION;
        break;
    default:
        style |= wxICON_NONE;
        break;
    }
    return style;
}

int ResultFromWx(int nWxResult) {
    // Any wx result other than the four listed reads as IDCANCEL.
    switch (nWxResult) {
    case wxID_OK:
        return IDOK;
    case wxID_CANCEL:
        return IDCANCEL;
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

// One message box: a wxMessageDialog shown modally, so that tests can
// answer it with wxTEST_DIALOG.
int AfxShowMessageBox(wxWindow* pParent, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // A null text shows an empty message, and a null caption shows the application name.
    const CString strText(lpszText ? lpszText : "");
    const CString strCaption(lpszCaption ? lpszCaption : AfxGetAppName());
    // Without an explicit parent, the main window owns the box.
    if (!pParent && AfxGetMainWnd())
        pParent = AfxGetMainWnd()->GetWx();
    // A hidden parent is dropped, so the box is shown without a parent.
    if (pParent && !pParent->IsShown())
        pParent = nullptr;
    wxMessageDialog dlg(pParent, ToWx(strText), ToWx(strCaption), WxStyleForMessageBox(nType));
    // The record is filled before ShowModal, with nResult 0 while the box is open, so a test hook
    // that answers the dialog inside ShowModal already sees its text, caption and type.
    g_lastMessageBox.strText = strText;
    g_lastMessageBox.strCaption = strCaption;
    g_lastMessageBox.nType = nType;
    g_lastMessageBox.nResult = 0;
    ++g_nMessageBoxCount;
    const int nResult = ResultFromWx(dlg.ShowModal());
    g_lastMessageBox.nResult = nResult;
    return nResult;
}

const AfxMessageBoxRecord& AfxTestLastMessageBox() {
    return g_lastMessageBox;
}
int AfxTestMessageBoxCount() {
    return g_nMessageBoxCount;
}

// The beep type is ignored; each call counts once and rings the system bell.
void MessageBeep(UINT) {
    ++g_nBeepCount;
    wxBell();
}

int AfxTestBeepCount() {
    return g_nBeepCount;
}

// Without an icon of their own, the framework's message boxes warn (OK
// boxes) or ask (yes/no boxes).
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    // Icon bits are added only when none are given. Example: MB_YESNO (0x4) becomes 0x24
    // (question), MB_OK becomes 0x30 (exclamation), and MB_OKCANCEL | MB_ICONINFORMATION is left
    // as it is.
    if ((nType & 0xF0) == 0) {
        const UINT nButtons = nType & 0x0F;
        nType |= (nButtons == MB_YESNO || nButtons == MB_YESNOCANCEL) ? MB_ICONQUESTION
                                                                      : MB_ICONEXCLAMATION;
    }
    // With no parent and no caption, AfxShowMessageBox falls back to the main window and the
    // application name.
    return AfxShowMessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    // nIDHelp is passed on, but the text overload ignores its third argument.
    const CString strText = AfxLoadStringResource(nIDPrompt);
    return AfxMessageBox(strText, nType, nIDHelp);
}

// Example: IDOK (1) becomes wxID_OK and back, and 1001 stays 1001. Both -1 and ids of 0x7FFF or
// more become wxID_ANY, which GetDlgItemWx treats as no id.
int CtrlIdToWx(int nID) {
    switch (nID) {
    case IDOK:
        return wxID_OK;
    case IDCANCEL:
        return wxID_CANCEL;
    case -1:
        return wxID_ANY;
    default:
        // wx ids stay below 0x7FFF; larger ids (frame panes) get a new one.
        return nID < 0 || nID >= 0x7FFF ? wxID_ANY : nID;
    }
}

// Inverse of CtrlIdToWx for kept ids. Any negative wx id, such as one wx generated for a window
// created with wxID_ANY, comes back as -1.
int CtrlIdFromWx(int nWxID) {
    switch (nWxID) {
    case wxID_OK:
        return IDOK;
    case wxID_CANCEL:
        return IDCANCEL;
    default:
        return nWxID < 0 ? -1 : nWxID;
    }
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// Temporary children go first. Each one's destructor runs Detach, finds no map entry of its own
// and, not owning its window, leaves that window alive.
CWnd::~CWnd() {
    m_tempChildren.clear();
    if (!m_pWx)
        return;
    // m_bOwnsWx is read before Detach clears it. Only a window this wrapper owns is destroyed, and
    // any other is left to its wx parent. Detach unbinds the destroy handler first, so OnWxDestroy
    // and PostNcDestroy do not run for it.
    const BOOL bOwns = m_bOwnsWx;
    wxWindow* pWx = Detach();
    if (bOwns && pWx)
        pWx->Destroy();
}

CWnd* CWnd::FromHandlePermanent(wxWindow* pWx) {
    if (!pWx)
        return nullptr;
    auto it = PermanentMap().find(pWx);
    return it == PermanentMap().end() ? nullptr : it->second;
}

// A window with a permanent wrapper always gets that one. Otherwise the temporary wrapper is
// stored with the parent's permanent wrapper, or in the top-level map when the parent has none
// (even for a child window). The same object is returned on every call for that window, and the
// pointer lasts as long as that map keeps it.
CWnd* CWnd::FromHandle(wxWindow* pWx) {
    if (!pWx)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(pWx))
        return p;
    CWnd* pOwner = FromHandlePermanent(pWx->GetParent());
    auto& temps = pOwner ? pOwner->m_tempChildren : TopLevelTemps();
    std::unique_ptr<CWnd>& slot = temps[pWx];
    if (!slot)
        slot = std::make_unique<CWnd>();
    slot->m_pWx = pWx;
    return slot.get();
}

// Fails for a null window, for a wrapper already attached, or for a window that already has a
// permanent wrapper. The map entry and the destroy binding are in place before OnAttached runs, so
// overrides can look the window up and bind further events.
BOOL CWnd::Attach(wxWindow* pWx) {
    if (!pWx || m_pWx)
        return FALSE;
    if (FromHandlePermanent(pWx))
        return FALSE;
    m_pWx = pWx;
    PermanentMap()[pWx] = this;
    pWx->Bind(wxEVT_DESTROY, &CWnd::OnWxDestroy, this);
    OnAttached();
    return TRUE;
}

// Each Unbind repeats the handler and this of its Bind in RouteChildEvents, since wx only removes
// a binding that matches exactly. The flag is cleared so a later RouteChildEvents binds again.
void CWnd::UnbindAll() {
    if (!m_pWx)
        return;
    m_pWx->Unbind(wxEVT_DESTROY, &CWnd::OnWxDestroy, this);
    if (m_bRoutesChildEvents) {
        m_pWx->Unbind(wxEVT_BUTTON, &CWnd::OnChildButton, this);
        m_pWx->Unbind(wxEVT_TREE_SEL_CHANGED, &CWnd::OnChildTreeSelChanged, this);
        m_pWx->Unbind(wxEVT_LIST_ITEM_SELECTED, &CWnd::OnChildListItem, this);
        m_pWx->Unbind(wxEVT_LIST_ITEM_DESELECTED, &CWnd::OnChildListItem, this);
        m_pWx->Unbind(wxEVT_LIST_ITEM_FOCUSED, &CWnd::OnChildListItem, this);
        m_pWx->Unbind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CWnd::OnChildListItem, this);
        m_pWx->Unbind(wxEVT_RIGHT_DOWN, &CWnd::OnRightDown, this);
        m_bRoutesChildEvents = FALSE;
    }
}

// The map entry is erased only if it belongs to this wrapper; clearing m_bOwnsWx hands the window
// over to the caller.
wxWindow* CWnd::Detach() {
    wxWindow* pWx = m_pWx;
    if (!pWx)
        return nullptr;
    UnbindAll();
    auto it = PermanentMap().find(pWx);
    if (it != PermanentMap().end() && it->second == this)
        PermanentMap().erase(it);
    m_pWx = nullptr;
    m_bOwnsWx = FALSE;
    return pWx;
}

void CWnd::OnWxDestroy(wxWindowDestroyEvent& event) {
    // Skip lets other destroy handlers and wx's own processing run.
    event.Skip();
    // Destroy events of any other object are ignored, and the handler acts once, because m_pWx is
    // cleared below.
    if (event.GetEventObject() != m_pWx || !m_pWx)
        return;
    // The wx window is going: forget it (its events are gone with it).
    auto it = PermanentMap().find(m_pWx);
    if (it != PermanentMap().end() && it->second == this)
        PermanentMap().erase(it);
    m_pWx = nullptr;
    m_bOwnsWx = FALSE;
    m_bRoutesChildEvents = FALSE;
    // Temporary children are dropped here because their windows go with this one.
    m_tempChildren.clear();
    // PostNcDestroy comes last because it may delete this wrapper; no member is touched after it.
    PostNcDestroy();
}

void CWnd::OnAttached() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow() {
    // Returns FALSE when nothing is attached.
    if (!m_pWx)
        return FALSE;
    wxWindow* pWx = m_pWx;
    if (pWx->IsTopLevel()) {
        // Top-level windows go at the next idle time; hide it now.
        pWx->Hide();
        return pWx->Destroy();
    }
    // Deleting a child window destroys it and its wx children at once. Nothing of the wrapper is
    // read afterward, as its destroy handler may already have run PostNcDestroy.
    delete pWx;
    return TRUE;
}

CWnd* CWnd::GetParent() const {
    if (!m_pWx || !m_pWx->GetParent())
        return nullptr;
    // May return a temporary wrapper from FromHandle.
    return FromHandle(m_pWx->GetParent());
}

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_pWx)
        return nullptr;
    // The search starts from the parent, so a frame never finds itself, and only permanent
    // wrappers count; the nearest frame ancestor wins.
    for (wxWindow* p = m_pWx->GetParent(); p; p = p->GetParent()) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(p)))
            return pFrame;
    }
    return nullptr;
}

wxWindow* CWnd::GetDlgItemWx(int nID) const {
    if (!m_pWx)
        return nullptr;
    const int nWxID = CtrlIdToWx(nID);
    // Example: nID 40000 maps to wxID_ANY and returns nullptr at once.
    if (nWxID == wxID_ANY)
        return nullptr;
    // Direct children are checked first, so a direct child wins over a deeper window with the same
    // id. FindWindow then searches each child and its descendants in turn.
    for (wxWindow* pChild : m_pWx->GetChildren()) {
        if (pChild->GetId() == nWxID)
            return pChild;
    }
    for (wxWindow* pChild : m_pWx->GetChildren()) {
        if (wxWindow* p = pChild->FindWindow(nWxID))
            return p;
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    wxWindow* pChild = GetDlgItemWx(nID);
    if (!pChild)
        return nullptr;
    // A permanent wrapper comes first. Otherwise a temporary wrapper is kept in this wrapper's
    // m_tempChildren (mutable, so a const method can fill it), reused and repointed on each call.
    // It goes away when the child is subclassed or replaced through this parent, or when this
    // window or wrapper goes.
    if (CWnd* p = FromHandlePermanent(pChild))
        return p;
    std::unique_ptr<CWnd>& slot = m_tempChildren[pChild];
    if (!slot)
        slot = std::make_unique<CWnd>();
    slot->m_pWx = pChild;
    return slot.get();
}

UINT CWnd::GetDlgCtrlID() const {
    // Returns 0 without a window; a negative wx id reads as -1, which as UINT is 0xFFFFFFFF.
    return m_pWx ? static_cast<UINT>(CtrlIdFromWx(m_pWx->GetId())) : 0;
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    // A null string sets empty text.
    CControlText::Set(m_pWx, CString(lpszString ? lpszString : ""));
}

void CWnd::GetWindowText(CString& rString) const {
    rString = CControlText::Get(m_pWx);
}

CString CWnd::GetWindowText() const {
    CString s;
    GetWindowText(s);
    return s;
}

int CWnd::GetWindowTextLength() const {
    // Counts by fetching the whole text.
    return GetWindowText().GetLength();
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
    if (CWnd* p = GetDlgItem(nID))
        p->SetWindowText(lpszString);
}

UINT CWnd::GetDlgItemText(int nID, CString& rString) const {
    // Emptied first, so a missing control gives an empty string and 0.
    rString.Empty();
    if (CWnd* p = GetDlgItem(nID))
        p->GetWindowText(rString);
    return static_cast<UINT>(rString.GetLength());
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_pWx)
        return FALSE;
    // Returns the previous visibility, not success. Every command other than SW_HIDE shows the
    // window, and top-level windows are also brought to the front.
    const BOOL bWasVisible = m_pWx->IsShown();
    m_pWx->Show(nCmdShow != SW_HIDE);
    if (nCmdShow != SW_HIDE && m_pWx->IsTopLevel())
        m_pWx->Raise();
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_pWx && m_pWx->IsShown();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!m_pWx)
        return FALSE;
    // Returns TRUE when the window was disabled before the call.
    const BOOL bWasDisabled = !m_pWx->IsEnabled();
    m_pWx->Enable(bEnable != FALSE);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_pWx && m_pWx->IsEnabled();
}

void CWnd::UpdateWindow() {
    if (m_pWx)
        m_pWx->Update();
}

// The erase flag is ignored; Refresh repaints the whole window.
void CWnd::Invalidate(BOOL) {
    if (m_pWx)
        m_pWx->Refresh();
}

void CWnd::SetFocus() {
    if (m_pWx)
        m_pWx->SetFocus();
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    if (!m_pWx)
        return FALSE;
    // dwOld comes from GetStyle, so for a child window it carries WS_CHILD, and that bit ends up
    // stored too.
    const DWORD dwOld = GetStyle();
    const DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    // No change, or no window, returns FALSE and leaves the window alone.
    if (dwNew == dwOld)
        return FALSE;
    // WS_VISIBLE is never stored; visibility lives in the wx window and is changed only when the
    // bit flips. Example: ModifyStyle(WS_VISIBLE, 0) on a shown window stores the other bits and
    // calls Show(false).
    SetStyleBits(m_pWx, dwNew & ~WS_VISIBLE);
    if ((dwNew ^ dwOld) & WS_VISIBLE)
        m_pWx->Show((dwNew & WS_VISIBLE) != 0);
    // Tree and list controls are restyled from the full new bits.
    ApplyStyleBits(m_pWx, dwNew);
    return TRUE;
}

DWORD CWnd::GetStyle() const {
    if (!m_pWx)
        return 0;
    // A stored WS_VISIBLE is masked out and the live state is used instead; WS_CHILD is added for
    // every window that is not top-level.
    DWORD dw = GetStyleBits(m_pWx) & ~WS_VISIBLE;
    if (m_pWx->IsShown())
        dw |= WS_VISIBLE;
    if (!m_pWx->IsTopLevel())
        dw |= WS_CHILD;
    return dw;
}

void CWnd::GetWindowRect(CRect* lpRect) const {
    if (!lpRect)
        return;
    *lpRect = CRect();
    // A null window gives an all-zero rect. Example: a screen rect at (10, 20) sized 100 x 50
    // gives left 10, top 20, right 110, bottom 70.
    if (!m_pWx)
        return;
    const wxRect r = m_pWx->GetScreenRect();
    *lpRect = CRect(r.x, r.y, r.x + r.width, r.y + r.height);
}

void CWnd::GetClientRect(CRect* lpRect) const {
    if (!lpRect)
        return;
    *lpRect = CRect();
    if (!m_pWx)
        return;
    // Client rects always start at 0, 0.
    const wxSize s = m_pWx->GetClientSize();
    *lpRect = CRect(0, 0, s.x, s.y);
}

void CWnd::ScreenToClient(CPoint* lpPoint) const {
    // With no point or no window, the point is left unchanged.
    if (!lpPoint || !m_pWx)
        return;
    const wxPoint p = m_pWx->ScreenToClient(wxPoint(lpPoint->x, lpPoint->y));
    *lpPoint = CPoint(p.x, p.y);
}

void CWnd::ClientToScreen(CPoint* lpPoint) const {
    if (!lpPoint || !m_pWx)
        return;
    const wxPoint p = m_pWx->ClientToScreen(wxPoint(lpPoint->x, lpPoint->y));
    *lpPoint = CPoint(p.x, p.y);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (!m_pWx)
        return;
    // wxSIZE_ALLOW_MINUS_ONE makes -1 a literal coordinate or size instead of meaning keep the
    // current value.
    m_pWx->SetSize(x, y, nWidth, nHeight, wxSIZE_ALLOW_MINUS_ONE);
    if (bRepaint)
        m_pWx->Refresh();
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // With no window the main window owns the box; a hidden owner is dropped.
    return AfxShowMessageBox(m_pWx, lpszText, lpszCaption, nType);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    // Returns TRUE whatever DoDataExchange does.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent)
        return FALSE;
    wxWindow* pChild = pParent->GetDlgItemWx(static_cast<int>(nID));
    if (!pChild)
        return FALSE;
    // A temporary wrapper handed out before gives way to this one.
    pParent->m_tempChildren.erase(pChild);
    // Still fails if another wrapper is already the window's permanent one.
    return Attach(pChild);
}

BOOL CWnd::ReplaceDlgItem(wxWindow* pOld, wxWindow* pNew) {
    // Only an unattached wrapper may take over a placeholder.
    if (!pOld || !pNew || m_pWx)
        return FALSE;
    // Geometry, tab position, stored style bits and hidden state are copied while pOld still
    // exists.
    pNew->SetSize(pOld->GetRect());
    pNew->MoveAfterInTabOrder(pOld);
    SetStyleBits(pNew, GetStyleBits(pOld));
    if (!pOld->IsShown())
        pNew->Hide();
    // The parent's temporary wrapper is dropped and any permanent one detached before the delete,
    // so no wrapper keeps pointing at pOld and no PostNcDestroy runs for it.
    if (CWnd* pParent = FromHandlePermanent(pOld->GetParent()))
        pParent->m_tempChildren.erase(pOld);
    if (CWnd* pOldWrapper = FromHandlePermanent(pOld))
        pOldWrapper->Detach();
    delete pOld;
    // Attach can still fail, for instance if pNew already has a permanent wrapper; pOld is gone
    // either way.
    return Attach(pNew);
}

LRESULT CWnd::SendNotify(NMHDR* pHdr) {
    LRESULT nResult = 0;
    DispatchNotify(pHdr, &nResult);
    return nResult;
}

BOOL CWnd::SendCommand(UINT nID) {
    return OnCmdMsg(nID);
}

void CWnd::OnRButtonDown(UINT, CPoint) {}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

void CWnd::RouteChildEvents() {
    // Binding happens at most once per attachment; the flag guards it and UnbindAll clears it.
    // Command events of child controls propagate up to this window, so binding here catches them.
    // The mouse binding sees only this window's own presses, as mouse events do not propagate.
    if (!m_pWx || m_bRoutesChildEvents)
        return;
    m_pWx->Bind(wxEVT_BUTTON, &CWnd::OnChildButton, this);
    m_pWx->Bind(wxEVT_TREE_SEL_CHANGED, &CWnd::OnChildTreeSelChanged, this);
    m_pWx->Bind(wxEVT_LIST_ITEM_SELECTED, &CWnd::OnChildListItem, this);
    m_pWx->Bind(wxEVT_LIST_ITEM_DESELECTED, &CWnd::OnChildListItem, this);
    m_pWx->Bind(wxEVT_LIST_ITEM_FOCUSED, &CWnd::OnChildListItem, this);
    m_pWx->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CWnd::OnChildListItem, this);
    m_pWx->Bind(wxEVT_RIGHT_DOWN, &CWnd::OnRightDown, this);
    m_bRoutesChildEvents = TRUE;
}

void CWnd::OnChildButton(wxCommandEvent& event) {
    auto* pSource = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Events from grandchildren or other windows are skipped so they keep propagating. A handled
    // click is not skipped, so it stops here.
    if (!pSource || pSource->GetParent() != m_pWx) {
        event.Skip();
        return;
    }
    // The wx id is mapped back, so a wxID_OK button sends IDOK (1).
    OnCmdMsg(static_cast<UINT>(CtrlIdFromWx(event.GetId())));
}

void CWnd::OnChildTreeSelChanged(wxTreeEvent& event) {
    auto* pTree = dynamic_cast<wxTreeCtrl*>(event.GetEventObject());
    if (!pTree || pTree->GetParent() != m_pWx) {
        event.Skip();
        return;
    }
    // nm{} zeroes every field that is not set below.
    NMTREEVIEW nm{};
    nm.hdr.hwndFrom = pTree;
    nm.hdr.idFrom = static_cast<UINT_PTR>(CtrlIdFromWx(event.GetId()));
    nm.hdr.code = TVN_SELCHANGED;
    nm.action = TVC_UNKNOWN;
    // The wx tree item ids travel as HTREEITEM values.
    nm.itemOld.hItem = static_cast<HTREEITEM>(event.GetOldItem().GetID());
    nm.itemNew.hItem = static_cast<HTREEITEM>(event.GetItem().GetID());
    LRESULT nResult = 0;
    DispatchNotify(&nm.hdr, &nResult);
}

void CWnd::OnChildListItem(wxListEvent& event) {
    auto* pList = dynamic_cast<wxListCtrl*>(event.GetEventObject());
    if (!pList || pList->GetParent() != m_pWx) {
        event.Skip();
        return;
    }
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = pList;
    nm.hdr.idFrom = static_cast<UINT_PTR>(CtrlIdFromWx(event.GetId()));
    // Index of the item the event is about; the subitem is always 0.
    nm.iItem = static_cast<int>(event.GetIndex());
    nm.iSubItem = 0;
    const wxEventType type = event.GetEventType();
    // A right click becomes NM_RCLICK with the event point, and the three other events become
    // LVN_ITEMCHANGED with state bits. Example: selecting item 3 while it has focus gives iItem 3,
    // uNewState LVIS_SELECTED | LVIS_FOCUSED (3), uOldState 0.
    if (type == wxEVT_LIST_ITEM_RIGHT_CLICK) {
        nm.hdr.code = NM_RCLICK;
        const wxPoint p = event.GetPoint();
        nm.ptAction = CPoint(p.x, p.y);
    } else {
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.uChanged = LVIF_STATE;
        if (type == wxEVT_LIST_ITEM_SELECTED) {
            nm.uNewState = LVIS_SELECTED;
            if (pList->GetItemState(nm.iItem, wxLIST_STATE_FOCUSED) & wxLIST_STATE_FOCUSED)
                nm.uNewState |= LVIS_FOCUSED;
        } else if (type == wxEVT_LIST_ITEM_DESELECTED) {
            // A deselection reports only the lost selected bit; uNewState stays 0.
            nm.uOldState = LVIS_SELECTED;
        } else {
            // The remaining bound type is wxEVT_LIST_ITEM_FOCUSED.
            nm.uNewState = LVIS_FOCUSED;
        }
    }
    LRESULT nResult = 0;
    DispatchNotify(&nm.hdr, &nResult);
}

void CWnd::OnRightDown(wxMouseEvent& event) {
    // Skip keeps wx's default handling of the press.
    event.Skip();
    // Presses on child windows are not reported here.
    if (event.GetEventObject() != m_pWx)
        return;
    // Example: a right press with Shift held and the left button down gives MK_RBUTTON |
    // MK_LBUTTON | MK_SHIFT (0x7).
    UINT nFlags = MK_RBUTTON;
    if (event.LeftIsDown())
        nFlags |= MK_LBUTTON;
    if (event.ShiftDown())
        nFlags |= MK_SHIFT;
    if (event.ControlDown())
        nFlags |= MK_CONTROL;
    // Coordinates are the event's, relative to this window.
    DispatchRButtonDown(nFlags, CPoint(event.GetX(), event.GetY()));
}
