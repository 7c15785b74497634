// A window of the framework: a wrapper around one wx window.
//
// Wrappers and wx windows: a CWnd is attached to its wx window (m_pWx) when
// it creates it or subclasses a dialog item; while attached it is the
// "permanent" wrapper of that window (CWnd::FromHandlePermanent). When the wx
// window is destroyed the wrapper is detached and PostNcDestroy runs (frames
// and views delete themselves there). Destroying a wrapper that is still
// attached detaches it and leaves the wx window to its parent, except for
// windows the wrapper created as top-level windows.
//
// Control ids: the ids of the dialog templates are the wx window ids, except
// IDOK and IDCANCEL, which are wxID_OK and wxID_CANCEL on the wx side
// (CtrlIdToWx / CtrlIdFromWx).
//
// Custom controls of a dialog template (control 999, class "MFCGridCtrl"):
// the form creates a plain placeholder window (a wxPanel without border)
// with the control's id, position and size, in its place in the tab order.
// The class that subclasses it creates its real wx window as a child of the
// same parent and hands both to ReplaceDlgItem, which moves the new window to
// the placeholder's place, size and tab position, destroys the placeholder
// and attaches the wrapper to the new window:
//
//     BOOL CGridCtrl::SubclassDlgItem(UINT nID, CWnd* pParent) {
//         wxWindow* pOld = pParent->GetDlgItemWx(nID);
//         if (!pOld) return FALSE;
//         auto* pGrid = new wxGrid(pParent->GetWx(), CtrlIdToWx(nID),
//                                  pOld->GetPosition(), pOld->GetSize());
//         return ReplaceDlgItem(pOld, pGrid);
//     }
#pragma once

#include "platform/mfc/CCmdTarget.h"
#include "platform/text/CString.h"

#include <map>
#include <memory>

class wxWindow;
class wxWindowDestroyEvent;
class wxCommandEvent;
class wxTreeEvent;
class wxListEvent;
class wxMouseEvent;
class CDataExchange;
class CFrameWnd;

// The wx id of a template control id and back.
int CtrlIdToWx(int nID);
int CtrlIdFromWx(int nWxID);

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    // The wrapped window (nullptr before creation / after destruction).
    wxWindow* m_pWx = nullptr;
    wxWindow* GetWx() const { return m_pWx; }
    HWND GetSafeHwnd() const { return m_pWx; }

    // The permanent wrapper of a wx window, or nullptr.
    static CWnd* FromHandlePermanent(wxWindow* pWx);
    // The permanent wrapper, else a temporary one owned by the wx window's
    // parent wrapper (or by the layer for top-level windows).
    static CWnd* FromHandle(wxWindow* pWx);

    // Attach to an existing wx window (become its permanent wrapper) and
    // detach from it again.
    BOOL Attach(wxWindow* pWx);
    wxWindow* Detach();
    // Destroys the wx window now (children included).
    virtual BOOL DestroyWindow();

    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    // The wrapper of the child with the template id nID (see above); valid
    // while the child exists.
    CWnd* GetDlgItem(int nID) const;
    // The child wx window with the template id nID, searched among all
    // descendants; nullptr when there is none.
    wxWindow* GetDlgItemWx(int nID) const;
    UINT GetDlgCtrlID() const;

    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    UINT GetDlgItemText(int nID, CString& rString) const;

    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    void SetFocus();

    // Window styles in Windows' bits (WS_*, TVS_*, LVS_*, ES_*): the layer
    // keeps them and maps the ones that matter to the wx window.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    DWORD GetStyle() const;

    // Screen coordinates / client coordinates, in pixels.
    void GetWindowRect(CRect* lpRect) const;
    void GetClientRect(CRect* lpRect) const;
    void ScreenToClient(CPoint* lpPoint) const;
    void ClientToScreen(CPoint* lpPoint) const;
    // Position relative to the parent's client area, in pixels.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);

    // A message box owned by this window; a null caption gives the
    // application title (string AFX_IDS_APP_TITLE of the program).
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Runs DoDataExchange: TRUE saves controls into members, FALSE loads
    // members into controls.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Attach this wrapper to the child control nID of pParent.
    virtual BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // Delivers a WM_NOTIFY to this window: the ON_NOTIFY entry for
    // (pHdr->idFrom, pHdr->code) of the map chain runs; returns the result
    // slot (0 when nothing handled it).
    LRESULT SendNotify(NMHDR* pHdr);

    // Delivers a WM_COMMAND (a command or a button click) to this window.
    BOOL SendCommand(UINT nID);

    void OnRButtonDown(UINT nFlags, CPoint point);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called once the wx window has gone; frames and views delete
    // themselves here.
    virtual void PostNcDestroy();

    DECLARE_MESSAGE_MAP()

protected:
    // Called when the wrapper is attached to m_pWx: binds the wx events
    // that the wrapper turns into framework calls.
    virtual void OnAttached();
    // Moves pNew into pOld's place (position, size, tab order), destroys
    // pOld and attaches this wrapper to pNew.
    BOOL ReplaceDlgItem(wxWindow* pOld, wxWindow* pNew);
    // Turns the events of this window's child controls into calls of its
    // message map: button clicks (commands), tree selection changes
    // (TVN_SELCHANGED), list item changes (LVN_ITEMCHANGED) and right clicks
    // (NM_RCLICK), and the right mouse button on the window itself.
    void RouteChildEvents();

    DWORD m_dwStyle = 0;
    // Temporary wrappers of children handed out by GetDlgItem.
    mutable std::map<wxWindow*, std::unique_ptr<CWnd>> m_tempChildren;
    // TRUE when the wrapper owns a top-level wx window that it created.
    BOOL m_bOwnsWx = FALSE;

private:
    void OnWxDestroy(wxWindowDestroyEvent& event);
    void OnChildButton(wxCommandEvent& event);
    void OnChildTreeSelChanged(wxTreeEvent& event);
    void OnChildListItem(wxListEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void UnbindAll();
    BOOL m_bRoutesChildEvents = FALSE;
};

// Message boxes with the application title as caption.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// The last message box shown (or answered by a test), for tests.
struct AfxMessageBoxRecord {
    CString strText;
    CString strCaption;
    UINT nType = 0;
    int nResult = 0;
};
const AfxMessageBoxRecord& AfxTestLastMessageBox();
int AfxTestMessageBoxCount();
