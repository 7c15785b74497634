// HTML Help: HtmlHelp with the commands a program of the layer uses. The
// book (.chm) is unpacked and shown in wxWidgets' HTML help viewer (see
// HtmlHelpViewer); a file that is missing or is no readable book is replaced
// by the program's own book (registered with CAppRegistry), so help always
// shows something.
#pragma once

#include "platform/mfc/MfcTypes.h"
#include "platform/text/WinTypes.h"

#define HH_DISPLAY_TOC 0x0001
#define HH_INITIALIZE 0x001C

// HH_INITIALIZE: dwData is a DWORD* that receives a cookie; nothing else to
// do, returns nullptr.
// HH_DISPLAY_TOC: pszFile is the path of the book; shows its table
// of contents in the one help viewer of the program, owned by
// hwndCaller's top-level window; returns the viewer window, or nullptr when
// no book could be shown.
// Other commands do nothing and return nullptr.
HWND HtmlHelp(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);
