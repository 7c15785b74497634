// Waits for a top-level window whose title matches a regular expression to
// be mapped, as the X server tells it: the waiter hears of every window
// mapped on the root window (MapNotify) and of every later change of a
// mapped window's title (PropertyNotify), so the time it measures has no
// polling step in it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <poll.h>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>

namespace bench {

class VisibleWindowWaiter {
public:
    // Listens from here on; titles are matched as xdotool's --name does
    // (extended syntax, any case, anywhere in the title).
    explicit VisibleWindowWaiter(const std::string& title)
        : m_title(title, std::regex::extended | std::regex::icase),
          m_pDisplay(XOpenDisplay(nullptr)) {
        if (!m_pDisplay)
            return;
        // A window may be gone by the time its title is read: that is no
        // error of the waiter's.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_netWmName = XInternAtom(m_pDisplay, "_NET_WM_NAME", False);
        m_utf8String = XInternAtom(m_pDisplay, "UTF8_STRING", False);
        XSelectInput(m_pDisplay, DefaultRootWindow(m_pDisplay), SubstructureNotifyMask);
        XSync(m_pDisplay, False);
    }
    ~VisibleWindowWaiter() {
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
    }
    VisibleWindowWaiter(const VisibleWindowWaiter&) = delete;
    VisibleWindowWaiter& operator=(const VisibleWindowWaiter&) = delete;

    // Seconds from t0 until a matching window is mapped; -1 when there is
    // no X server, process pid ends first or nothing shows within the time
    // limit.
    double SecondsUntilVisible(pid_t pid, std::chrono::steady_clock::time_point t0,
                               double timeoutSeconds = 60) {
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        if (!m_pDisplay)
            return -1;
        while (elapsed() < timeoutSeconds) {
            while (XPending(m_pDisplay) > 0) {
                XEvent event;
                XNextEvent(m_pDisplay, &event);
                if (Shows(event))
                    return elapsed();
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return -1; // the program ended without a window
            pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
            poll(&fd, 1, 1);
        }
        return -1;
    }

private:
    // Whether the event shows a matching window: one mapped now, or a
    // mapped one whose title has just changed.
    bool Shows(const XEvent& event) {
        Window window = 0;
        if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(m_pDisplay)) {
            window = event.xmap.window;
            m_mapped.insert(window);
            // Its title may come or change later.
            XSelectInput(m_pDisplay, window, PropertyChangeMask);
        } else if (event.type == UnmapNotify) {
            m_mapped.erase(event.xunmap.window);
        } else if (event.type == PropertyNotify && m_mapped.count(event.xproperty.window) > 0 &&
                   (event.xproperty.atom == m_netWmName || event.xproperty.atom == XA_WM_NAME)) {
            window = event.xproperty.window;
        }
        return window != 0 && std::regex_search(TitleOf(window), m_title);
    }

    // The window's title: _NET_WM_NAME, else WM_NAME.
    std::string TitleOf(Window window) {
        std::string title;
        Atom type = 0;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        if (XGetWindowProperty(m_pDisplay, window, m_netWmName, 0, 1024, False, m_utf8String, &type,
                               &nFormat, &nItems, &nAfter, &pData) == Success &&
            pData && nFormat == 8)
            title.assign(reinterpret_cast<const char*>(pData), nItems);
        if (pData)
            XFree(pData);
        char* pszName = nullptr;
        if (title.empty() && XFetchName(m_pDisplay, window, &pszName) && pszName)
            title = pszName;
        if (pszName)
            XFree(pszName);
        return title;
    }

    std::regex m_title;
    Display* m_pDisplay;
    Atom m_netWmName = 0;
    Atom m_utf8String = 0;
    std::set<Window> m_mapped;
};

} // namespace bench
