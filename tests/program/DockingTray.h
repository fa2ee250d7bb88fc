/*
 * Runs a small system tray on an X display so that a test can see which icons a program docks. The
 * constructor connects, makes the window, takes the tray selection, announces it and only then
 * starts a thread. That thread turns dock requests into reparented, mapped windows and records
 * their ids, which the test reads under a lock. The destructor stops the thread before it closes
 * the connection both use.
 */
#pragma once
// A notification area of a test's own on its X server, as a panel shows one.

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

namespace quorix::test {

// The notification area: owns the tray selection, and docks each icon that
// asks (XEmbed) into a row of its own mapped window, where a click can reach it.
class DockingTray {
public:
    static constexpr int kIconSize = 24;

    explicit DockingTray(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // XCB reads these values in ascending order of the mask bits: back pixel,
        // override-redirect, event mask. Override-redirect 1 keeps a window manager from placing
        // or framing the window.
        const uint32_t values[] = {screen->white_pixel, 1,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 1000, 0, 10 * kIconSize,
                          kIconSize, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_connection, m_window);
        m_opcode = Atom("_NET_SYSTEM_TRAY_OPCODE");
        const xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
        // Tells clients already running that a tray now exists, so they need not poll for the
        // selection's owner.
        xcb_client_message_event_t announce{};
        announce.response_type = XCB_CLIENT_MESSAGE;
        announce.format = 32;
        announce.window = screen->root;
        announce.type = Atom("MANAGER");
        announce.data.data32[0] = XCB_CURRENT_TIME;
        announce.data.data32[1] = selection;
        announce.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&announce));
        xcb_flush(m_connection);
        // Started last, so the thread finds the window and the opcode atom already set and reads
        // them without the lock.
        m_thread = std::thread([this] { Run(); });
    }
    ~DockingTray()
    {
        m_stop = true;
        // Not joinable when the constructor returned early on a failed connection.
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    DockingTray(const DockingTray&) = delete;
    DockingTray& operator=(const DockingTray&) = delete;

    // The id stays 0 if the connection failed, and then no thread runs either.
    bool IsRunning() const { return m_window != 0; }
    std::vector<xcb_window_t> Icons()
    {
        std::lock_guard guard(m_lock);
        return m_icons;
    }

private:
    void Run()
    {
        while (!m_stop) {
            // Asked before waiting, since XCB may already hold queued events that the descriptor
            // no longer signals.
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                pollfd watch{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                // The 50 ms limit bounds how long the destructor waits for a quiet loop to see
                // m_stop.
                poll(&watch, 1, 50);
                continue;
            }
            // The mask drops the top bit, which the server sets on events sent by other clients,
            // as dock requests are.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // Opcode 0 asks to dock the window in data32[2].
                if (message->type == m_opcode && message->data.data32[1] == 0)
                    Dock(message->data.data32[2]);
            }
            std::free(event);
        }
    }
    void Dock(xcb_window_t icon)
    {
        std::lock_guard guard(m_lock);
        // The third icon, with two docked, lands at 2 * 24 = 48; the window is ten icons wide.
        const int16_t x = static_cast<int16_t>(m_icons.size() * kIconSize);
        xcb_reparent_window(m_connection, icon, m_window, x, 0);
        const uint32_t size[] = {kIconSize, kIconSize};
        xcb_configure_window(m_connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_map_window(m_connection, icon);
        xcb_flush(m_connection);
        m_icons.push_back(icon);
    }
    xcb_atom_t Atom(const char* name)
    {
        // Waits for the server's answer; a failed request yields XCB_ATOM_NONE, and free accepts
        // the null reply.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
    std::mutex m_lock;
    std::vector<xcb_window_t> m_icons;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace quorix::test
