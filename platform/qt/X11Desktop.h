#pragma once
// What the X11 desktop tells about itself through the window manager's
// conventions: whether a compositing manager runs, which window is active
// and where it lies, the marks that keep a window out of task bars and
// window switchers, and a window's title.

#include "platform/win32/Types.h"

#include <QString>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace quorix::qt {

class X11Desktop {
public:
    // Null when the application does not run on X11.
    static std::unique_ptr<X11Desktop> Create();

    // A compositing manager owns the selection "_NET_WM_CM_S<screen>".
    bool IsComposited() const;
    // The window named by the root's "_NET_ACTIVE_WINDOW": its frame on the
    // screen and whether its type is the desktop. False when none is named.
    bool ActiveWindow(uint32_t& window, RECT& frame, bool& desktop) const;
    // Adds "_NET_WM_STATE_SKIP_TASKBAR" and "_NET_WM_STATE_SKIP_PAGER" to a
    // window that is not mapped yet.
    void SkipTaskbarAndPager(uint32_t window) const;
    // Sets a window's title ("_NET_WM_NAME", and "WM_NAME" for older readers)
    // without sending it: it goes to the server with the next picture or the
    // loop's next turn, not in writes of its own as Qt's title does.
    void SetTitle(uint32_t window, const QString& title) const;
    // Sends what was written on the connection.
    void Flush() const;

private:
    X11Desktop(xcb_connection_t* connection, uint32_t root, int screen);
    uint32_t Atom(const char* name) const;

    xcb_connection_t* m_connection;
    uint32_t m_root;
    int m_screen;
    // Interned once at creation, with one round trip for all: the active
    // window is asked for every few hundred milliseconds while the on-screen
    // display shows.
    uint32_t m_netWmName = 0;
    uint32_t m_utf8String = 0;
    uint32_t m_netActiveWindow = 0;
    uint32_t m_netWmWindowType = 0;
    uint32_t m_netWmWindowTypeDesktop = 0;
};

}  // namespace quorix::qt
