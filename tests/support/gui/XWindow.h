// What the X server knows of a top-level window, for tests that check what
// a window manager or the user would see: the window's id (the toolkit's
// functions are looked up in the libraries the program has loaded, as the
// build has no GTK headers) and its properties as xprop prints them.
#pragma once

#include "TestCommand.h"

#include <wx/window.h>

#include <dlfcn.h>

#include <string>

// The X window of a top-level window; 0 when it has none (not realized).
inline unsigned long XWindowOf(wxWindow* pTop) {
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    const auto pfnWindow =
        reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto pfnXid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!pfnWindow || !pfnXid || !pTop)
        return 0;
    void* pWindow = pfnWindow(pTop->GetHandle());
    return pWindow ? pfnXid(pWindow) : 0;
}

// One property of the window as xprop prints it ("NAME(TYPE) = ...").
inline std::string XPropertyOf(unsigned long nXid, const std::string& strName) {
    return RunCommand("xprop -id " + std::to_string(nXid) + " " + strName);
}
