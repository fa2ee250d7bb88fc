/*
 * Puts a text on the X clipboard by owning the CLIPBOARD selection through a window that is never
 * mapped. The constructor interns the atoms, takes the selection and starts a thread. That thread
 * runs Serve, which hands each selection request to Answer. Once it runs, it alone uses the
 * connection and the members are no longer changed, so there is no lock. The destructor wakes the
 * thread through an eventfd and joins it before it closes anything the thread uses.
 */
#pragma once
// Text on the display's clipboard, as a program a person copied it in holds
// it: the owner answers each request for it (its targets, the text) until it
// goes. Its own connection and thread.

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace quorix::test {

class ClipboardOwner {
public:
    ClipboardOwner(const std::string& display, std::string text)
        : m_text(std::move(text)), m_connection(xcb_connect(display.c_str(), nullptr)), m_wake(eventfd(0, EFD_CLOEXEC))
    {
        // xcb_connect returns an object even on failure, so the error is asked for here. After
        // this return no thread runs and the clipboard is untouched, yet the destructor still
        // disconnects.
        if (xcb_connection_has_error(m_connection) || m_wake < 0)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = Atom("CLIPBOARD");
        m_targets = Atom("TARGETS");
        for (const char* name : {"UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8", "text/plain"})
            m_texts.push_back(Atom(name));
        xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ClipboardOwner()
    {
        // Not joinable when the constructor returned early.
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            // An eventfd takes its counter as eight bytes, hence the uint64_t.
            [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
            m_thread.join();
        }
        if (m_wake >= 0)
            close(m_wake);
        xcb_disconnect(m_connection);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

private:
    // Waits for the server's answer. The 0 has the server create a name it doesn't know yet;
    // without a reply the result is XCB_ATOM_NONE.
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    void Serve()
    {
        pollfd watched[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wake, POLLIN, 0}};
        while (poll(watched, 2, -1) > 0 && !(watched[1].revents & POLLIN)) {
            // Drained to the end, because xcb may read several events from the socket at once, and
            // poll would not report those already queued.
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                // The top bit only marks an event sent by another client, so it is masked off.
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                free(event);
            }
            // A broken connection would keep poll returning at once, and the loop would spin.
            if (xcb_connection_has_error(m_connection))
                return;
        }
    }

    void Answer(const xcb_selection_request_event_t& request)
    {
        // Older clients may name no property; by convention the target's atom then serves as one.
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.target == m_targets) {
            std::vector<xcb_atom_t> offered = m_texts;
            // With the five text names, the list offered holds six atoms.
            offered.push_back(m_targets);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                static_cast<uint32_t>(offered.size()), offered.data());
        } else if (std::find(m_texts.begin(), m_texts.end(), request.target) != m_texts.end()) {
            // In format 8 the length counts bytes, not characters: "é" in UTF-8 counts as 2.
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                static_cast<uint32_t>(m_text.size()), m_text.data());
        } else {
            // A notify without a property tells the requestor that the target was refused.
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(m_connection);
    }

    std::string m_text;
    xcb_connection_t* m_connection;
    int m_wake;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE, m_targets = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> m_texts;
    std::thread m_thread;
};

}  // namespace quorix::test
