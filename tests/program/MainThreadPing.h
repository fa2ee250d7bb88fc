#pragma once
// Whether a window's program answers, asked as a desktop asks it: the
// window manager's ping (_NET_WM_PING), which the toolkit answers from the
// event loop of the program's main thread. A connection of its own, so that
// the root's events it listens to reach nobody else.

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace quorix::test {

class MainThreadPing {
public:
    explicit MainThreadPing(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        if (!IsOpen())
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_protocols = Atom("WM_PROTOCOLS");
        m_ping = Atom("_NET_WM_PING");
        // The answer goes to the root, for the window manager and whoever listens there.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MainThreadPing()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    MainThreadPing(const MainThreadPing&) = delete;
    MainThreadPing& operator=(const MainThreadPing&) = delete;

    bool IsOpen() const { return m_connection && !xcb_connection_has_error(m_connection); }

    // The time the window's program took to answer a ping, none when it
    // did not answer within the limit.
    std::optional<std::chrono::milliseconds> Ask(uint32_t window, std::chrono::milliseconds limit)
    {
        const uint32_t stamp = ++m_stamp;
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = m_protocols;
        ping.data.data32[0] = m_ping;
        ping.data.data32[1] = stamp;
        ping.data.data32[2] = window;
        const auto asked = std::chrono::steady_clock::now();
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(m_connection);
        for (auto now = asked; now - asked < limit; now = std::chrono::steady_clock::now()) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool answer = IsAnswer(event, stamp);
                std::free(event);
                if (answer)
                    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
            }
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, 5);
        }
        return std::nullopt;
    }

private:
    bool IsAnswer(const xcb_generic_event_t* event, uint32_t stamp) const
    {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        return message->window == m_root && message->type == m_protocols && message->data.data32[0] == m_ping &&
               message->data.data32[1] == stamp;
    }

    uint32_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const uint32_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
    uint32_t m_root = 0;
    uint32_t m_protocols = 0;
    uint32_t m_ping = 0;
    uint32_t m_stamp = 0;
};

}  // namespace quorix::test
