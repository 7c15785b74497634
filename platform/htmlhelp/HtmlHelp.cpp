/*
 * Handles the two HtmlHelp commands of the layer: HH_INITIALIZE only hands back a fixed cookie,
 * and HH_DISPLAY_TOC passes the book path to the single HtmlHelpViewer.
 */
#include "platform/htmlhelp/HtmlHelp.h"

#include "platform/htmlhelp/HtmlHelpViewer.h"
#include "platform/mfc/CMfcWxApp.h"

#include <wx/frame.h>

namespace {
// Handed out by HH_INITIALIZE; nothing is ever looked up by it.
const DWORD kHelpCookie = 0x54464848;
} // namespace

HWND HtmlHelp(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
    switch (uCommand) {
    case HH_INITIALIZE:
        if (dwData != 0)
            *reinterpret_cast<DWORD*>(dwData) = kHelpCookie;
        return nullptr;
    case HH_DISPLAY_TOC: {
        AfxLoadToolkitTexts();
        std::string strPath;
        // A null pszFile becomes an empty path, which makes the viewer try only the program's own
        // book.
        if (pszFile != nullptr)
            strPath = pszFile;
        return HtmlHelpViewer::Get().ShowContents(hwndCaller, strPath);
    }
    default:
        return nullptr;
    }
}
