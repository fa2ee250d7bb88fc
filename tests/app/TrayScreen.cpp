// The tray icons on a real X server (as under xvfb-run) with a notification
// area of the test's own: an XEmbed tray manager that owns the tray selection
// and announces itself. A program of its own, because the platform is chosen
// once per process and the other tests run off-screen.
#include "app/desktop/TrayIconSet.h"
#include "app/desktop/TrayWindow.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDisplay.h"
#include "platform/qt/QtTray.h"
#include "platform/win32/window/Message.h"
#include "playlist/MainThreadCalls.h"
#include "tests/platform/qt/XServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSystemTrayIcon>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A tray manager: a window owning "_NET_SYSTEM_TRAY_S0", announced with a MANAGER message.
class XEmbedTray {
public:
    // If the connection fails, m_window stays 0, and that is what IsRunning() tests. Otherwise the
    // order matters: the window must exist before it can own the selection, and the announcement
    // comes after the ownership, so a client that reacts to it by asking for the owner finds one.
    XEmbedTray()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // Never mapped: the window is only there to own the selection and to be named in the
        // announcement.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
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
        // Sent to the root window with the structure mask, so it reaches the clients that selected
        // those events there.
        xcb_send_event(m_connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&announce));
        // The event is still in xcb's buffer, and nothing else here would send it before the
        // destructor.
        xcb_flush(m_connection);
    }
    ~XEmbedTray()
    {
        // m_window is 0 after a failed connection, which still has to be disconnected. Destroying
        // the window also gives up the selection, so to clients the tray is gone.
        if (m_window)
            xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    bool IsRunning() const { return m_window != 0; }

private:
    // Waits for the server's answer. The atom is created if no client has named it yet, and a
    // failed request gives XCB_ATOM_NONE. The reply belongs to the caller, hence the free().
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
};

// Registered as the tray's window for exactly its own lifetime. The test declares it before the
// TrayIconSet, so it is destroyed after the set and stays registered as long as the set exists.
struct Window final : TrayWindow {
    Window() { SetTrayWindow(this); }
    ~Window() override { SetTrayWindow(nullptr); }
    bool IsInTray() override { return true; }
    CString GetTitleText() override { return "Quorix on screen"; }
    bool IsQuickAccess() override { return quickAccess; }
    void ShowQuickAccess() override { quickAccess = true; }
    void HideQuickAccess() override { quickAccess = false; }
    void DisplayHistoryMenu(int32_t type, HWND, int32_t, int32_t) override { menus.push_back(type); }
    bool quickAccess = false;
    std::vector<int32_t> menus;
};

// Runs Qt's events and the platform layer's messages in turn until the time is up, without ending
// early. Serving only one of the two would leave work waiting in the other.
void Pump(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
}

// One entry per icon in the tray's own order, so a single comparison checks number, order,
// visibility and text.
std::vector<std::string> Tooltips(const quorix::qt::QtTray& tray)
{
    std::vector<std::string> tips;
    for (QSystemTrayIcon* icon : tray.Icons())
        tips.push_back(icon->isVisible() ? icon->toolTip().toStdString() : "(hidden)");
    return tips;
}

TEST(TrayScreen, SevenIconsOnATrayReactAndComeBackAfterItRestarts)
{
    if (!quorix::test::XServerReachable())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // the XEmbed tray, not a status-notifier watcher of the desktop
    // Qt tries the names in order, so a refused X connection falls back to off-screen and the test
    // can skip instead of aborting. Both variables must be set before the application object is
    // made.
    setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
    // QApplication keeps referring to argc and argv, so they must live as long as it does; both
    // objects made from them are never deleted.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static auto* desktop = new quorix::qt::QtDesktop(argc, argv);
    static auto* display = new quorix::qt::QtDisplay(argc, argv);
    (void)desktop;
    (void)display;
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "the X server refused the connection";

    quorix::qt::QtTray tray;
    auto host = std::make_unique<XEmbedTray>();
    ASSERT_TRUE(host->IsRunning());
    Pump(300);
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "Qt does not see the test's tray";

    // Six buttons, which with the main icon make the seven icons expected below.
    for (const char* key : {"play", "stop", "prev", "next", "shuffle", "fav_only"})
        g_ConfigSettings.GetOrAddValue((std::string("quorix_cfg/tray_control/show:") + key).c_str(), ConfigKind_Bool, 1, 1)
            .SetFirstBool(true);
    // The player's dispatcher, which brings other threads' tray calls to this one.
    MainThreadCalls calls;
    Window window;
    TrayIconSet set;
    set.Create();
    set.TrayControl_UpdateLayout();
    Pump(200);
    // Without language files the buttons' tooltips are empty; the main icon carries the title.
    const std::vector<std::string> expected = {"Quorix on screen", "", "", "", "", "", ""};
    EXPECT_EQ(Tooltips(tray), expected);
    set.TrayControl_SetTooltipText(TrayIcon_Next, "Next: a song");
    EXPECT_EQ(Tooltips(tray)[4], "Next: a song");

    // Clicks as the tray reports them.
    emit tray.Icons()[0]->activated(QSystemTrayIcon::Trigger);
    // Icons 3 and 4 should ask for menu types 2 and 3, in the order of the clicks; the click on
    // icon 0 should open the quick access instead.
    emit tray.Icons()[3]->activated(QSystemTrayIcon::Context);
    emit tray.Icons()[4]->activated(QSystemTrayIcon::Context);
    Pump(100);
    EXPECT_TRUE(window.quickAccess);
    EXPECT_EQ(window.menus, (std::vector<int32_t>{2, 3}));

    set.TrayControl_CheckExistance();
    EXPECT_EQ(tray.Icons().size(), 7u) << "a tray that kept its icons keeps them";

    // Kept for comparing addresses only; the icons behind these pointers may be gone after the
    // restart.
    const std::vector<QSystemTrayIcon*> before = tray.Icons();
    // Reset first: a plain assignment would build the new tray while the old one still runs, and
    // there would be no moment without a tray.
    host.reset();
    host = std::make_unique<XEmbedTray>();
    Pump(300);
    set.TrayControl_CheckExistance();
    Pump(200);
    std::vector<std::string> rebuilt = expected;
    // The text set before the restart must come back without being set again.
    rebuilt[4] = "Next: a song";
    EXPECT_EQ(Tooltips(tray), rebuilt) << "all seven again, in order, with their tooltips";
    for (QSystemTrayIcon* icon : tray.Icons())
        EXPECT_EQ(std::find(before.begin(), before.end(), icon), before.end()) << "made anew for the new tray";
}

}  // namespace
