// The whole program on an X server of the test's own with a real window
// manager (openbox) and a notification area that docks icons (XEmbed), as a
// user meets it: the release of the X server decides what is mapped, not the
// program's own state. A program of its own, as it starts servers and the
// player as child processes.
#include "tests/TemporaryFolder.h"
#include "tests/program/Desktop.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

namespace {

using namespace std::chrono_literals;
using quorix::test::Child;
using quorix::test::Desktop;
using quorix::test::Environment;
using quorix::test::OnPath;
using quorix::test::Output;
using quorix::test::WaitFor;

// The notification area: owns the tray selection, and docks each icon that
// asks (XEmbed) into a row of its own mapped window, where a click can reach it.
class DockingTray {
public:
    explicit DockingTray(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {screen->white_pixel, 1,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 1000, 0, 240, 24, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_connection, m_window);
        m_opcode = Atom("_NET_SYSTEM_TRAY_OPCODE");
        const xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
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
        m_thread = std::thread([this] { Run(); });
    }
    ~DockingTray()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    DockingTray(const DockingTray&) = delete;
    DockingTray& operator=(const DockingTray&) = delete;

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
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                pollfd watch{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                poll(&watch, 1, 50);
                continue;
            }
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
        const int16_t x = static_cast<int16_t>(m_icons.size() * 24);
        xcb_reparent_window(m_connection, icon, m_window, x, 0);
        const uint32_t size[] = {24, 24};
        xcb_configure_window(m_connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_map_window(m_connection, icon);
        xcb_flush(m_connection);
        m_icons.push_back(icon);
    }
    xcb_atom_t Atom(const char* name)
    {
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

class WindowManagerScreen : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
            if (!OnPath(program))
                GTEST_SKIP() << program << " is not installed (tools/install-deps)";
        desktop.emplace();
        ASSERT_TRUE(desktop->ready) << desktop->problem;
        tray.emplace(desktop->display);
        ASSERT_TRUE(tray->IsRunning());
    }

    // Starts the player on the desktop with a fresh program folder.
    void StartPlayer(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), QUORIX_EXECUTABLE);
        player.emplace(arguments, Environment{
                                      {"DISPLAY", desktop->display},
                                      {"QUORIX_HOME", home.Path().string()},
                                      {"XDG_RUNTIME_DIR", runtime.Path().string()},
                                      {"SDL_AUDIODRIVER", "quorix-test-none"},
                                      {"QT_QPA_PLATFORM", "xcb"},
                                      {"DBUS_SESSION_BUS_ADDRESS", ""}});
    }

    std::string MapState(const std::string& window) const
    {
        const std::string text = Output(desktop->Run("xwininfo -id " + window));
        const size_t at = text.find("Map State: ");
        return at == std::string::npos ? "" : text.substr(at + 11, text.find('\n', at) - at - 11);
    }

    quorix::test::TemporaryFolder home{"quorix-wm-home"};
    quorix::test::TemporaryFolder runtime{"quorix-wm-runtime"};
    std::optional<Desktop> desktop;
    std::optional<DockingTray> tray;
    std::optional<Child> player;
};

TEST_F(WindowManagerScreen, ImplodingUnmapsTheWindowAndItStaysUnmappedWithTheTrayIconShown)
{
    StartPlayer();
    std::string main;
    ASSERT_TRUE(WaitFor([&] {
        const std::string found = Output(desktop->Run("xdotool search --onlyvisible --name '^Quorix v'"));
        main = found.substr(0, found.find('\n'));
        return !main.empty() && MapState(main) == "IsViewable";
    })) << "the main window never showed";
    // Ready for input once it has drawn itself.
    std::this_thread::sleep_for(2s);

    // The skin's send-to-tray button (what Ctrl+T runs too), by a real click;
    // the main icon comes with the implosion.
    Output(desktop->Run("xdotool mousemove --window " + main + " 364 13 click 1"));
    EXPECT_TRUE(WaitFor([&] { return MapState(main) != "IsViewable"; }, 10s)) << "the window never went";
    // Long enough for the main loop to go idle many times over.
    std::this_thread::sleep_for(2s);
    EXPECT_NE(MapState(main), "IsViewable") << "shown again after going to the tray";
    ASSERT_TRUE(WaitFor([&] { return !tray->Icons().empty(); })) << "the main tray icon never docked";

    EXPECT_TRUE(player->Alive());
}

}  // namespace
