// Small value types, handles and constants of the window layer.
#pragma once

#include "platform/mfc/ResTemplates.h"
#include "platform/text/WinTypes.h"

#include <cstdint>

class wxWindow;
class CWnd;
class CView;
class CDocument;
class CFrameWnd;
class CDocTemplate;
struct CRuntimeClass;

// A window handle is the wx window itself.
typedef wxWindow* HWND;
typedef long INT_PTR;

struct CPoint {
    int x = 0, y = 0;
    CPoint() = default;
    CPoint(int nx, int ny) : x(nx), y(ny) {}
};

struct CSize {
    int cx = 0, cy = 0;
    CSize() = default;
    CSize(int w, int h) : cx(w), cy(h) {}
};

// Holds edges, not origin plus size. Right and bottom lie one past the last pixel, as
// CWnd::GetWindowRect builds them (x + width), so Width and Height give the size back. Example:
// CRect(10, 20, 110, 70) has Width 100 and Height 50. A default rect is all zeros, which CWnd
// returns for a missing window.
struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
typedef CRect RECT;
typedef CRect* LPRECT;

// Handed by reference to CWnd::PreCreateWindow, whose base version leaves it as it is and returns
// TRUE.
struct CREATESTRUCT {
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    CWnd* pParent = nullptr;
    void* lpCreateParams = nullptr;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

// What the framework hands to a frame and view it creates.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Opaque handle type: CWnd fills hItem by casting a wx tree item id's pointer to it, so a handle
// carries that id.
typedef struct _TREEITEM* HTREEITEM;
// Sentinel handles for insert positions, built from small negative integers so that they differ
// from one another and from nullptr.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)))

typedef struct _POSITION* POSITION;

// Notifications.
struct NMHDR {
    HWND hwndFrom;
    // Template control id of the sender as CtrlIdFromWx gives it, so an OK button arrives as IDOK
    // (1) rather than wxID_OK; a wx-generated id arrives as -1 converted to UINT_PTR.
    UINT_PTR idFrom;
    int code;
};
typedef NMHDR* LPNMHDR;

// Notification codes are negative and are compared against NMHDR::code, an int.
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
constexpr int TVN_SELCHANGED = -402;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int GVN_SELCHANGING = -100;
// Has the same value as LVN_ITEMCHANGED (-101), so only idFrom tells the two apart in a message
// map.
constexpr int GVN_SELCHANGED = -101;
constexpr int GVN_BEGINLABELEDIT = -105;
constexpr int GVN_ENDLABELEDIT = -106;
constexpr int GVN_BEGINDRAG = -109;

// CWnd's selection notifications set only hItem here; the other fields stay zero from the
// value-initialised NMTREEVIEW.
struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    DWORD_PTR lParam = 0;
};

// CWnd's TVN_SELCHANGED always reports TVC_UNKNOWN as its action.
constexpr UINT TVC_UNKNOWN = 0;
constexpr UINT TVC_BYMOUSE = 1;
constexpr UINT TVC_BYKEYBOARD = 2;

// hdr comes first, so a pointer to hdr can be passed as NMHDR* and cast back to LPNMTREEVIEW by a
// handler; it must stay the first member.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    CPoint ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

// Also begins with hdr for the same cast. For LVN_ITEMCHANGED, uChanged is LVIF_STATE and the
// states use LVIS bits. For NM_RCLICK, iItem and ptAction carry the data and the state fields stay
// 0.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    CPoint ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;

// Window messages that message maps name.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
// The notification code of a button click carried by WM_COMMAND.
constexpr int BN_CLICKED = 0;
// The code of a command's update handler in a message map.
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Mouse key flags of button messages.
constexpr UINT MK_LBUTTON = 0x0001;
// Bits of the nFlags handed to OnRButtonDown: CWnd always sets MK_RBUTTON and adds the others from
// the mouse event, so a right press with Ctrl held gives 0x000A.
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Message boxes.
constexpr UINT MB_OK = 0x0;
// The low nibble picks the buttons and the high nibble the icon, OR'ed together: MB_YESNO |
// MB_ICONQUESTION is 0x24. A button value not listed here, such as 0x2, shows a plain OK box in
// this layer.
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONHAND = 0x10;
// Names with equal values are aliases and map to the same wx icon.
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = 0x40;
// Message box results. IDOK and IDCANCEL are also the template ids that CtrlIdToWx maps to wxID_OK
// and wxID_CANCEL.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Show commands.
constexpr int SW_HIDE = 0;
// CWnd::ShowWindow shows the window for any value other than SW_HIDE.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOW = 5;

// Tree, list and header.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
// Tree bits that CWnd turns into wx tree flags on ModifyStyle; TVS_SHOWSELALWAYS is not read by
// that mapping.
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// View types occupy the two LVS_TYPEMASK bits and exclude one another: LVS_LIST is 0x3, the same
// bits as LVS_REPORT | LVS_SMALLICON, so code must compare style & LVS_TYPEMASK rather than test
// single bits.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int LVNI_ALL = 0;
constexpr int LVNI_FOCUSED = 1;
constexpr int LVNI_SELECTED = 2;
// These bits fill uNewState and uOldState of NMLISTVIEW; a selected item that also has focus gives
// 3.
constexpr UINT LVIS_FOCUSED = 1;
constexpr UINT LVIS_SELECTED = 2;
constexpr UINT LVIF_TEXT = 1;
constexpr UINT LVIF_STATE = 8;

// File dialog flags.
constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_EXPLORER = 0x80000;

// Commands of the framework.
constexpr UINT ID_FILE_NEW = 57600;
// FindFrameworkString has prompts for ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE and ID_FILE_PRINT
// but none for ID_FILE_CLOSE, ID_FILE_SAVE_AS or the other print commands.
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
// The entries of the recent-file list in the menu.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_FILE16 = 57631;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;

// Strings of the framework (the string table holds their texts).
constexpr UINT AFX_IDS_APP_TITLE = 57344;
// AFX_IDS_UNTITLED through AFX_IDP_COMMAND_FAILURE all have texts in FindFrameworkString's table;
// AFX_IDS_APP_TITLE does not.
constexpr UINT AFX_IDS_UNTITLED = 61440;
constexpr UINT AFX_IDS_ALLFILTER = 61446;
constexpr UINT AFX_IDS_OPENFILE = 61447;
constexpr UINT AFX_IDS_SAVEFILE = 61448;
constexpr UINT AFX_IDS_PRINTTITLE = 61449;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61698;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
constexpr UINT AFX_IDP_COMMAND_FAILURE = 61712;

// The frame's style for a title with the document's name.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// Message beep: wxBell (counted for tests, see TestSeams.h).
void MessageBeep(UINT nType);
