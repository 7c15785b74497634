// The shapes of a program's resources as plain tables: dialog templates,
// menus, accelerator tables, strings and icons. A program fills them and
// hands them to the layer (CAppRegistry); the layer builds its windows from
// them. Nothing here knows wx. Texts are UTF-8 like every narrow literal.
#pragma once

#include "platform/text/WinTypes.h"

// Window and control styles of the templates (Windows' values).
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_GROUPBOX = 0x0007;

// What a control of a dialog template is.
enum class DlgItemKind { PushButton, Edit, StaticText, GroupBox, TreeView, ListView, Custom };

// One control of a dialog template; position and size in dialog units.
struct DlgItemTemplate {
    int nID; // -1: static id
    DlgItemKind kind;
    const char* pszText;
    const char* pszClass; // window class of a custom control, else nullptr
    int x, y, cx, cy;
    DWORD style;
};

// A dialog template: its controls are in tab order.
struct DlgTemplate {
    UINT nID;
    const char* pszCaption; // nullptr: no caption
    DWORD style;
    int cx, cy; // dialog units
    const char* pszFontFace;
    int nPointSize;
    const DlgItemTemplate* pItems;
    int nItems;
};

// A menu: pop-ups with their items; a command of 0 with no text is a
// separator. An item may show a mark, set by its command's update handler
// (ON_UPDATE_COMMAND_UI): a check mark, or the mark of one of a group of
// radio items next to each other, of which one is marked.
enum class MenuItemKind { kPlain, kCheck, kRadio };
struct MenuItemTemplate {
    const char* pszText;
    UINT nCmd;
    MenuItemKind kind = MenuItemKind::kPlain;
};
struct MenuPopupTemplate {
    const char* pszText;
    const MenuItemTemplate* pItems;
    int nItems;
};
struct MenuTemplate {
    UINT nID;
    const MenuPopupTemplate* pPopups;
    int nPopups;
};

// Accelerator flags and virtual keys (Windows' values).
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F6 = 0x75;

struct AccelTemplate {
    BYTE fVirt;
    WORD key; // virtual key: 'A'..'Z', VK_*
    UINT nCmd;
};
struct AccelTableTemplate {
    UINT nID;
    const AccelTemplate* pEntries;
    int nEntries;
};

struct StringTemplate {
    UINT nID;
    const char* pszText;
};

// An icon as XPM lines (for wxIcon / wxBitmap from XPM data).
struct IconTemplate {
    UINT nID;
    const char* const* ppXpm;
};

// Every resource table of a program; a table may be empty (nullptr, 0).
struct ResourceTables {
    const DlgTemplate* pDialogs = nullptr;
    int nDialogs = 0;
    const MenuTemplate* pMenus = nullptr;
    int nMenus = 0;
    const AccelTableTemplate* pAccelTables = nullptr;
    int nAccelTables = 0;
    const StringTemplate* pStrings = nullptr;
    int nStrings = 0;
    const IconTemplate* pIcons = nullptr;
    int nIcons = 0;
};
