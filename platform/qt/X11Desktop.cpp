/*
 * Asks the X server about the desktop and writes window properties, all over the connection Qt
 * already holds. Creation picks the screen's root window and interns the atoms used often; the
 * rarer names are looked up at each use. The queries block until the server answers, and a missing
 * answer counts as "no". Title changes are merely queued on the connection, so they need a later
 * flush, while the task bar marks are flushed at once.
 */
#include "platform/qt/X11Desktop.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quorix::qt {
namespace {

// The xcb library allocates replies with malloc, so they must go back through free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace

std::unique_ptr<X11Desktop> X11Desktop::Create()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    int screenNumber = 0;
    // The screen number follows a dot after the colon: ":0.1" gives 1, ":0" gives 0, and in
    // "my.host:0" the dot lies before the colon and is ignored.
    if (const char* display = std::getenv("DISPLAY"))
        if (const char* dot = std::strrchr(display, '.'); dot && std::strchr(display, ':') < dot)
            screenNumber = std::atoi(dot + 1);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.data)
        return nullptr;
    return std::unique_ptr<X11Desktop>(new X11Desktop(connection, it.data->root, screenNumber));
}

X11Desktop::X11Desktop(xcb_connection_t* connection, uint32_t root, int screen)
    : m_connection(connection), m_root(root), m_screen(screen)
{
    const std::pair<uint32_t*, const char*> atoms[] = {{&m_netWmName, "_NET_WM_NAME"},
                                                       {&m_utf8String, "UTF8_STRING"},
                                                       {&m_netActiveWindow, "_NET_ACTIVE_WINDOW"},
                                                       {&m_netWmWindowType, "_NET_WM_WINDOW_TYPE"},
                                                       {&m_netWmWindowTypeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"}};
    // Every request goes out before the first answer is awaited.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [atom, name] : atoms)
        cookies.push_back(xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name));
    // Cookies were pushed in the order of the table, so index i joins an answer to its member. A
    // failed answer stores XCB_ATOM_NONE.
    for (size_t i = 0; i < cookies.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        *atoms[i].first = reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
    }
}

// Creates the name if it does not exist yet, and waits a full round trip on each call.
uint32_t X11Desktop::Atom(const char* name) const
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
}

bool X11Desktop::IsComposited() const
{
    // The name depends on the screen, "_NET_WM_CM_S0" for screen 0, so it is built here instead of
    // standing in the constructor's table.
    const std::string name = "_NET_WM_CM_S" + std::to_string(m_screen);
    const uint32_t selection = Atom(name.c_str());
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool X11Desktop::ActiveWindow(uint32_t& window, RECT& frame, bool& desktop) const
{
    Reply<xcb_get_property_reply_t> active(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_netActiveWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // The length is in bytes: 4 are one window id, and a property that is not set has 0.
    if (!active || xcb_get_property_value_length(active.get()) < 4)
        return false;
    // The window is written before the later checks, so it may be filled although the result is
    // false; the frame and the desktop mark are written only on success.
    window = *static_cast<const uint32_t*>(xcb_get_property_value(active.get()));
    if (window == XCB_WINDOW_NONE)
        return false;
    // The three questions about the window go out together: one round trip.
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(m_connection, window);
    // A window's own geometry is relative to its parent, often a frame of the window manager.
    // Translating its corner (0, 0) to the root gives the place on the screen.
    const xcb_translate_coordinates_cookie_t placeAsked = xcb_translate_coordinates(m_connection, window, m_root, 0, 0);
    const xcb_get_property_cookie_t typesAsked =
        xcb_get_property(m_connection, 0, window, m_netWmWindowType, XCB_ATOM_ATOM, 0, 32);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, geometryAsked, nullptr));
    Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(m_connection, placeAsked, nullptr));
    Reply<xcb_get_property_reply_t> types(xcb_get_property_reply(m_connection, typesAsked, nullptr));
    // The window can vanish between the questions, and its geometry or place then has no answer. A
    // missing type is no failure: the window just does not count as the desktop.
    if (!geometry || !place)
        return false;
    // Right and bottom are exclusive: a window of 800 by 600 at (100, 50) gives (100, 50, 900,
    // 650).
    frame = RECT{place->dst_x, place->dst_y, place->dst_x + geometry->width, place->dst_y + geometry->height};
    desktop = false;
    if (types) {
        const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(types.get()));
        // A window may list several types; 12 bytes hold three atoms, and one match is enough.
        for (int i = 0; i < xcb_get_property_value_length(types.get()) / 4; ++i)
            desktop = desktop || atoms[i] == m_netWmWindowTypeDesktop;
    }
    return true;
}

void X11Desktop::SkipTaskbarAndPager(uint32_t window) const
{
    const uint32_t stateAtom = Atom("_NET_WM_STATE");
    std::vector<uint32_t> states;
    Reply<xcb_get_property_reply_t> current(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 64), nullptr));
    // The property is replaced as a whole below, so the states already set are read first and
    // kept.
    if (current) {
        const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(current.get()));
        states.assign(atoms, atoms + xcb_get_property_value_length(current.get()) / 4);
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const uint32_t atom = Atom(name);
        // A mark already present is not added twice, so a repeated call writes the same list.
        if (std::find(states.begin(), states.end(), atom) == states.end())
            states.push_back(atom);
    }
    // Writing the property directly works for a window not yet mapped; once it is mapped, the
    // window manager keeps the list and changes are asked of it by message.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(m_connection);
}

void X11Desktop::Flush() const
{
    xcb_flush(m_connection);
}

void X11Desktop::SetTitle(uint32_t window, const QString& title) const
{
    const QByteArray utf8 = title.toUtf8();
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_netWmName, m_utf8String, 8,
                        static_cast<uint32_t>(utf8.size()), utf8.constData());
    // "WM_NAME" is Latin-1 text where the title is; otherwise UTF-8, so typed.
    const bool latin1 = std::all_of(title.begin(), title.end(), [](QChar c) { return c.unicode() < 0x100; });
    const QByteArray text = latin1 ? title.toLatin1() : utf8;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        latin1 ? static_cast<uint32_t>(XCB_ATOM_STRING) : m_utf8String, 8,
                        static_cast<uint32_t>(text.size()), text.constData());
}

}  // namespace quorix::qt
