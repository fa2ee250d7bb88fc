// The display on a real X server (an Xvfb of the program's own, else DISPLAY's, as
// under xvfb-run): a program of its own, because the platform is chosen once per
// process and the other display tests run off-screen.
#include "platform/qt/DisplayWindow.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/HotKey.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"
#include "tests/platform/qt/XServer.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <glib.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using quorix::test::XServerReachable;

LRESULT CALLBACK Red(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &ps.rcPaint, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

void PumpFor(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // One timer keeps each wait short, as an effect's frames do; it goes with the pump.
    const UINT_PTR turn = SetTimer(nullptr, 0, 20, nullptr);
    MSG m;
    while (std::chrono::steady_clock::now() < deadline && GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    KillTimer(nullptr, turn);
}

// An X server of this program's own, so that tests running beside it on a
// shared display neither cover its windows nor wait out its grabs of the
// server. It ends with the program. Empty without Xvfb.
std::string OwnServer()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The write end stays open across exec: the server names its display there.
        fcntl(fds[1], F_SETFD, 0);
        const std::string fd = std::to_string(fds[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd watch{fds[0], POLLIN, 0};
    char c = 0;
    while (pid > 0 && poll(&watch, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

// The display on the X server, made once for the process; null (and the test
// skipped) without a server that lets us in.
quorix::qt::QtDisplay* ScreenDisplay()
{
    static const std::string own = OwnServer();
    if (!own.empty())
        setenv("DISPLAY", own.c_str(), 1);
    if (!XServerReachable())
        return nullptr;
    // A socket that answers may still refuse us (another server's cookie when two
    // xvfb-runs race for a display number): then Qt falls back instead of aborting.
    setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static quorix::qt::QtDisplay* display = new quorix::qt::QtDisplay(argc, argv);
    return QGuiApplication::platformName() == "xcb" ? display : nullptr;
}

TEST(QtDisplayScreen, AShapedWindowShowsItsPixelsOnlyInsideItsRegion)
{
    if (!ScreenDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";

    WNDCLASSA wc{};
    wc.lpfnWndProc = Red;
    wc.lpszClassName = "Quorix_ScreenTest_WndClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenTest_WndClass", "", WS_POPUP, 50, 50, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    SetWindowRgn(hwnd, CreateEllipticRgn(0, 0, 100, 100), FALSE);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(500);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 50, 50, 100, 100).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(QColor(shot.pixel(50, 50)), QColor(255, 0, 0)) << "inside the region";
    EXPECT_NE(QColor(shot.pixel(2, 2)), QColor(255, 0, 0)) << "outside the region";
    DestroyWindow(hwnd);
}

TEST(QtDisplayScreen, DrawingReachesTheScreenOnTheLoopsNextTurn)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";

    WNDCLASSA wc{};
    wc.lpfnWndProc = Red;
    wc.lpszClassName = "Quorix_ScreenTurn_WndClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenTurn_WndClass", "", WS_POPUP, 200, 50, 60, 60, nullptr,
                               nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(500);
    const auto pixel = [](int x, int y) {
        return QColor(QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0));
    };
    ASSERT_EQ(pixel(230, 80), QColor(255, 0, 0));

    // A frame of an effect: drawn outside a paint, shown without waiting for a timer.
    HDC dc = GetDC(hwnd);
    const RECT part{20, 20, 40, 40};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &part, blue);
    DeleteObject(blue);
    ReleaseDC(hwnd, dc);
    display->Wait(0);
    EXPECT_EQ(pixel(230, 80), QColor(0, 0, 255));
    EXPECT_EQ(pixel(205, 55), QColor(255, 0, 0)) << "only the drawn part changed";

    // Drawn while a loop of Qt's own runs (a dialog's): that loop shows it.
    QEventLoop dialog;
    QTimer::singleShot(0, [&] {
        HDC during = GetDC(hwnd);
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(during, &part, green);
        DeleteObject(green);
        ReleaseDC(hwnd, during);
    });
    QTimer::singleShot(300, &dialog, &QEventLoop::quit);
    dialog.exec();
    EXPECT_EQ(pixel(230, 80), QColor(0, 255, 0));
    DestroyWindow(hwnd);
}

LRESULT CALLBACK Blue(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &ps.rcPaint, blue);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

TEST(QtDisplayScreen, TheCopyOfAnAreaOfTheScreenIsThatAreaOfTheWholeScreen)
{
    if (!ScreenDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen->size().width(), height = screen->size().height();
    // A red window at the lower right corner and a blue one at the upper left,
    // so that areas across their edges and past the screen's hold some of each.
    std::vector<HWND> shown;
    for (const auto& [procedure, name, at] :
         {std::tuple(&Red, "Quorix_ScreenRed_WndClass", QPoint(width - 300, height - 100)),
          std::tuple(&Blue, "Quorix_ScreenBlue_WndClass", QPoint(0, 0))}) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = procedure;
        wc.lpszClassName = name;
        RegisterClass(&wc);
        shown.push_back(CreateWindowEx(WS_EX_TOPMOST, name, "", WS_POPUP | WS_VISIBLE, at.x(), at.y(), 300, 100,
                                       nullptr, nullptr, nullptr, nullptr));
    }
    PumpFor(500);
    const QImage whole = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(whole.size(), QSize(width, height));
    for (const QRect area : {QRect(width - 350, height - 130, 200, 50), QRect(width - 100, height - 40, 200, 90),
                             QRect(-30, -20, 400, 160), QRect(width + 5, 10, 20, 20)}) {
        BITMAPINFO info{};
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), area.width(), -area.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_TRUE(copy && bits);
        std::memset(bits, 0x5A, static_cast<size_t>(area.width()) * area.height() * 4);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, copy);
        EXPECT_TRUE(quorix::win::CopyScreenArea(RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1}, dc));
        SelectObject(dc, previous);
        DeleteDC(dc);
        // The colours; what lies off the screen is black.
        const QImage expected = whole.copy(area);
        const auto* copied = static_cast<const uint32_t*>(bits);
        int differing = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                differing += ((copied[y * area.width() + x] ^ expected.pixel(x, y)) & 0xFFFFFF) != 0;
        EXPECT_EQ(differing, 0) << "area at " << area.x() << ", " << area.y();
        DeleteObject(copy);
    }
    for (HWND h : shown)
        DestroyWindow(h);
}

TEST(QtDisplayScreen, ANewlyShownWindowIsPaintedWhenTheServerFirstShowsIt)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";

    WNDCLASSA wc{};
    wc.lpfnWndProc = Red;
    wc.lpszClassName = "Quorix_ScreenExposed_WndClass";
    RegisterClass(&wc);
    wc.lpfnWndProc = Blue;
    wc.lpszClassName = "Quorix_ScreenExposedChild_WndClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenExposed_WndClass", "", WS_POPUP | WS_CLIPCHILDREN, 300,
                               50, 60, 60, nullptr, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "Quorix_ScreenExposedChild_WndClass", "", WS_CHILD | WS_VISIBLE, 30, 30, 20, 20, hwnd, nullptr,
                   nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_FALSE(quorix::win::PictureShown(hwnd)) << "nothing went out before the server showed the window";
    const auto pixel = [](int x, int y) {
        return QColor(QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0));
    };
    // Only the display's turns, no message taken from the loop: the paints
    // come with the server's first exposure, not after it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (pixel(310, 60) != QColor(255, 0, 0) && std::chrono::steady_clock::now() < deadline) {
        display->Wait(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(pixel(310, 60), QColor(255, 0, 0));
    EXPECT_EQ(pixel(340, 90), QColor(0, 0, 255)) << "the child was painted too";
    EXPECT_TRUE(quorix::win::PictureShown(hwnd));
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_FALSE(quorix::win::PictureShown(hwnd)) << "hidden, until shown again";
    DestroyWindow(hwnd);
}

// A client of our own on the same server, standing in for a window manager,
// a compositing manager and another program.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    xcb_atom_t Atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    xcb_window_t Window(int width, int height)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, window);
        Sync();
        return window;
    }
    // While the server is grabbed it serves no other client.
    void Grab()
    {
        xcb_grab_server(m_connection);
        Sync();
    }
    void Ungrab()
    {
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    }
    void SetActive(xcb_window_t window)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_screen->root, Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        Sync();
    }
    void OwnSelection(const char* name, xcb_window_t owner)
    {
        xcb_set_selection_owner(m_connection, owner, Atom(name), XCB_CURRENT_TIME);
        Sync();
    }
    // The key code of a key symbol on the server's keyboard; 0 when none has it.
    xcb_keycode_t KeyCode(xcb_keysym_t symbol)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<uint8_t>(count)),
                nullptr),
            &std::free);
        if (!mapping || mapping->keysyms_per_keycode == 0)
            return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(mapping.get()); ++i)
            if (symbols[i] == symbol)
                return static_cast<xcb_keycode_t>(setup->min_keycode + i / mapping->keysyms_per_keycode);
        return 0;
    }
    // True when the key with exactly these modifiers was free to take.
    bool GrabKey(xcb_keycode_t key, uint16_t modifiers)
    {
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(m_connection, xcb_grab_key_checked(m_connection, 1, m_screen->root, modifiers, key,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            &std::free);
        return !error;
    }
    void UngrabKey(xcb_keycode_t key, uint16_t modifiers)
    {
        xcb_ungrab_key(m_connection, key, m_screen->root, modifiers);
        Sync();
    }
    // Sent at once, without waiting for the server.
    void SetNumber(xcb_window_t window, xcb_atom_t property, uint32_t value)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_INTEGER, 32, 1, &value);
        xcb_flush(m_connection);
    }
    // A round trip: the server has carried out everything sent before, so
    // that the display's own connection sees it.
    void Sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    std::vector<xcb_atom_t> States(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                                   nullptr),
            &std::free);
        if (!reply)
            return {};
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        return std::vector<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
    }
    // A text property's type and bytes; an empty type when it is not set.
    std::pair<std::string, std::string> Text(xcb_window_t window, const char* property)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, Atom(property), XCB_ATOM_ANY, 0, 1024),
                                   nullptr),
            &std::free);
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> type(
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, reply->type), nullptr), &std::free);
        return {type ? std::string(xcb_get_atom_name_name(type.get()), xcb_get_atom_name_name_length(type.get()))
                     : std::string(),
                std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                            static_cast<size_t>(xcb_get_property_value_length(reply.get())))};
    }
    xcb_screen_t* Screen() const { return m_screen; }
    // Paints over a part of another client's window, as the server lets any client.
    void PaintOver(xcb_window_t window, int16_t x, int16_t y, uint16_t size, uint32_t pixel)
    {
        const xcb_gcontext_t gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, gc, window, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t part{x, y, size, size};
        xcb_poly_fill_rectangle(m_connection, window, gc, 1, &part);
        xcb_free_gc(m_connection, gc);
        Sync();
    }

private:
    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
};

TEST(QtDisplayScreen, TellsWhetherACompositingManagerRunsAndWhichForeignWindowIsActive)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    OtherClient other;
    RECT frame{};
    bool desktop = true;
    EXPECT_FALSE(display->ForeignActiveWindow(frame, desktop)) << "no window manager names an active window";

    const xcb_window_t owner = other.Window(1, 1);
    EXPECT_FALSE(display->IsComposited());
    other.OwnSelection("_NET_WM_CM_S0", owner);
    EXPECT_TRUE(display->IsComposited());

    const xcb_window_t cover = other.Window(other.Screen()->width_in_pixels, other.Screen()->height_in_pixels);
    other.SetActive(cover);
    ASSERT_TRUE(display->ForeignActiveWindow(frame, desktop));
    EXPECT_FALSE(desktop);
    EXPECT_EQ(frame.right - frame.left, other.Screen()->width_in_pixels);
    EXPECT_EQ(frame.bottom - frame.top, other.Screen()->height_in_pixels);

    // Our own window in front is for the window layer to judge.
    HWND ours = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 40, 40, nullptr, nullptr, nullptr, nullptr);
    PumpFor(200);
    ASSERT_TRUE(display->Find(ours));
    other.SetActive(static_cast<xcb_window_t>(display->Find(ours)->winId()));
    EXPECT_FALSE(display->ForeignActiveWindow(frame, desktop));
    other.SetActive(XCB_WINDOW_NONE);
    DestroyWindow(ours);
}

void Fill(HWND hwnd, const RECT& part, COLORREF color)
{
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &part, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

// A frame of an effect goes out without waiting for an answer of the server
// (the server busy with another client, as a grab makes it, holds up no frame),
// and frames in a row each reach the screen: for a plain window and for a
// layered one of constant opacity (the on-screen display without a
// compositing manager), which has an alpha channel on the server.
TEST(QtDisplayScreen, FramesGoOutWithoutWaitingForTheServer)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    WNDCLASSA wc{};
    wc.lpfnWndProc = Red;
    wc.lpszClassName = "Quorix_ScreenFrames_WndClass";
    RegisterClass(&wc);
    const auto pixel = [](int x, int y) {
        return QColor(QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0));
    };
    for (const DWORD layered : {0ul, static_cast<unsigned long>(WS_EX_LAYERED)}) {
        SCOPED_TRACE(layered ? "layered" : "plain");
        HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | layered, "Quorix_ScreenFrames_WndClass", "", WS_POPUP, 300, 50, 60,
                                   60, nullptr, nullptr, nullptr, nullptr);
        if (layered)
            SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
        ShowWindow(hwnd, SW_SHOW);
        PumpFor(500);
        EXPECT_EQ(pixel(305, 55), QColor(255, 0, 0));
        const RECT part{10, 10, 50, 50};
        for (const COLORREF color : {RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 255, 0)}) {
            Fill(hwnd, part, color);
            display->Wait(0);
            EXPECT_EQ(pixel(330, 80), QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
        }

        OtherClient other;
        other.Grab();
        std::mutex mutex;
        std::condition_variable sent;
        bool frameSent = false, sentWhileGrabbed = false;
        std::thread release([&] {
            std::unique_lock lock(mutex);
            sentWhileGrabbed = sent.wait_for(lock, std::chrono::seconds(10), [&] { return frameSent; });
            other.Ungrab();
        });
        Fill(hwnd, part, RGB(0, 255, 255));
        display->Wait(0);
        {
            std::lock_guard lock(mutex);
            frameSent = true;
        }
        sent.notify_all();
        release.join();
        EXPECT_TRUE(sentWhileGrabbed);
        EXPECT_EQ(pixel(330, 80), QColor(0, 255, 255));
        DestroyWindow(hwnd);
        PumpFor(100);
    }
}

COLORREF g_paintColour = 0;

LRESULT CALLBACK PaintColour(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(g_paintColour);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// Frames that the server has not read yet are never painted over: with the
// server busy elsewhere, more frames than the shared memory holds still each
// arrive whole once it reads them (each band of the window painted once, in a
// colour of its own).
TEST(QtDisplayScreen, FramesTheServerHasNotReadAreKeptUntilItHas)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintColour;
    wc.lpszClassName = "Quorix_ScreenBands_WndClass";
    RegisterClass(&wc);
    constexpr int kWidth = 800, kBands = 60, kBand = 10;
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenBands_WndClass", "", WS_POPUP, 0, 100, kWidth,
                               kBands * kBand, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(500);
    const auto colour = [](int band) { return RGB(band * 4, 255 - band * 4, 128); };

    // One frame before: the display sets up what it needs with the server.
    const RECT first{0, 0, kWidth, kBand};
    InvalidateRect(hwnd, &first, FALSE);
    UpdateWindow(hwnd);
    display->Wait(0);

    // The server is let go once every frame is sent, or after a while when the
    // display waits for it.
    OtherClient other;
    other.Grab();
    std::mutex mutex;
    std::condition_variable sent;
    bool allSent = false;
    std::thread release([&] {
        std::unique_lock lock(mutex);
        sent.wait_for(lock, std::chrono::seconds(2), [&] { return allSent; });
        other.Ungrab();
    });
    for (int band = 0; band < kBands; ++band) {
        g_paintColour = colour(band);
        const RECT part{0, band * kBand, kWidth, (band + 1) * kBand};
        InvalidateRect(hwnd, &part, FALSE);
        UpdateWindow(hwnd);
        display->Wait(0);
    }
    {
        std::lock_guard lock(mutex);
        allSent = true;
    }
    sent.notify_all();
    release.join();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 100, kWidth, kBands * kBand).toImage();
    for (int band = 0; band < kBands; ++band)
        EXPECT_EQ(QColor(shot.pixel(kWidth / 2, band * kBand + kBand / 2)),
                  QColor(GetRValue(colour(band)), GetGValue(colour(band)), GetBValue(colour(band))))
            << "band " << band;
    DestroyWindow(hwnd);
}

// The shared memory of parts, given back after a quiet while; a lone small
// part then goes through the socket, and a large one makes the ring anew.
TEST(QtDisplayScreen, AnUnusedRingIsGivenBackAndMadeAnewForALargePart)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const auto segments = [] {
        std::ifstream maps("/proc/self/maps");
        int count = 0;
        for (std::string line; std::getline(maps, line);)
            count += line.find("/SYSV") != std::string::npos;
        return count;
    };
    const auto pixel = [](int x, int y) {
        return QColor(QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0));
    };
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintColour;
    wc.lpszClassName = "Quorix_ScreenRing_WndClass";
    RegisterClass(&wc);
    g_paintColour = RGB(255, 0, 0);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenRing_WndClass", "", WS_POPUP, 500, 300, 300, 300, nullptr,
                               nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(500);
    const int withRing = segments();
    EXPECT_EQ(pixel(520, 320), QColor(255, 0, 0));
    const auto paint = [&](COLORREF colour, const RECT* part) {
        g_paintColour = colour;
        InvalidateRect(hwnd, part, FALSE);
        UpdateWindow(hwnd);
        display->Wait(0);
    };

    PumpFor(2500);
    EXPECT_EQ(segments(), withRing - 1);
    EXPECT_EQ(pixel(520, 320), QColor(255, 0, 0));

    const RECT small{10, 10, 30, 30};
    paint(RGB(0, 0, 255), &small);
    EXPECT_EQ(segments(), withRing - 1) << "a lone small part makes no ring";
    EXPECT_EQ(pixel(520, 320), QColor(0, 0, 255));
    EXPECT_EQ(pixel(505, 305), QColor(255, 0, 0)) << "only the part changed";

    paint(RGB(0, 255, 0), nullptr);
    EXPECT_EQ(segments(), withRing);
    EXPECT_EQ(pixel(520, 320), QColor(0, 255, 0));
    EXPECT_EQ(pixel(790, 590), QColor(0, 255, 0));

    // A stream of small parts, as an effect sends, keeps it past the quiet time.
    for (int i = 0; i < 60; ++i) {
        paint(i % 2 ? RGB(0, 0, 255) : RGB(255, 255, 0), &small);
        PumpFor(50);
    }
    EXPECT_EQ(segments(), withRing) << "the ring stays while parts stream through it";
    PumpFor(2500);
    EXPECT_EQ(segments(), withRing - 1);
    DestroyWindow(hwnd);
}

// A part too large for the shared memory goes through the socket in pieces,
// the rows of a part narrower than the window each in their place.
TEST(QtDisplayScreen, ALargePartNarrowerThanTheWindowArrivesWhole)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintColour;
    wc.lpszClassName = "Quorix_ScreenLarge_WndClass";
    RegisterClass(&wc);
    g_paintColour = RGB(255, 0, 0);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenLarge_WndClass", "", WS_POPUP, 0, 0, 800, 800, nullptr,
                               nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(500);
    g_paintColour = RGB(0, 0, 255);
    const RECT part{100, 1, 700, 799};
    InvalidateRect(hwnd, &part, FALSE);
    UpdateWindow(hwnd);
    display->Wait(0);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 800, 800).toImage();
    for (const int y : {1, 27, 28, 400, 798}) {
        EXPECT_EQ(QColor(shot.pixel(100, y)), QColor(0, 0, 255)) << y;
        EXPECT_EQ(QColor(shot.pixel(699, y)), QColor(0, 0, 255)) << y;
        EXPECT_EQ(QColor(shot.pixel(99, y)), QColor(255, 0, 0)) << y;
        EXPECT_EQ(QColor(shot.pixel(700, y)), QColor(255, 0, 0)) << y;
    }
    EXPECT_EQ(QColor(shot.pixel(400, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(400, 799)), QColor(255, 0, 0));
    DestroyWindow(hwnd);
}

// A new title (a scrolling one changes 4 times a second) sends no picture
// again: what lies on the screen stays as it is.
TEST(QtDisplayScreen, ANewTitleLeavesThePictureOnTheScreenAlone)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    WNDCLASSA wc{};
    wc.lpfnWndProc = Red;
    wc.lpszClassName = "Quorix_ScreenTitle_WndClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenTitle_WndClass", "one", WS_POPUP, 400, 50, 60, 60, nullptr,
                               nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(500);
    ASSERT_TRUE(display->Find(hwnd));
    const auto pixel = [](int x, int y) {
        return QColor(QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0));
    };
    OtherClient other;
    other.PaintOver(static_cast<xcb_window_t>(display->Find(hwnd)->winId()), 10, 10, 20, 0x00FF00);
    ASSERT_EQ(pixel(420, 70), QColor(0, 255, 0));

    SetWindowText(hwnd, "two");
    PumpFor(200);
    EXPECT_EQ(pixel(420, 70), QColor(0, 255, 0)) << "the picture was sent again";
    // Both names reach the server: UTF-8, and Latin-1 text for older readers where the title is such.
    const auto window = static_cast<xcb_window_t>(display->Find(hwnd)->winId());
    struct Case {
        const char* title;
        std::pair<std::string, std::string> name;
    };
    for (const Case& c : {Case{"two", {"STRING", "two"}}, Case{"Caf\xc3\xa9", {"STRING", "Caf\xe9"}},
                          Case{"\xe9\x9f\xb3 \xe2\x9c\x93", {"UTF8_STRING", "\xe9\x9f\xb3 \xe2\x9c\x93"}}}) {
        SetWindowText(hwnd, c.title);
        PumpFor(100);
        EXPECT_EQ(other.Text(window, "_NET_WM_NAME"), std::make_pair(std::string("UTF8_STRING"), std::string(c.title)))
            << c.title;
        EXPECT_EQ(other.Text(window, "WM_NAME"), c.name) << c.title;
    }
    // A window without a title is named after the program, as Qt names it.
    SetWindowText(hwnd, "");
    PumpFor(100);
    const std::string program = QCoreApplication::applicationName().toStdString();
    EXPECT_EQ(other.Text(window, "_NET_WM_NAME"), std::make_pair(std::string("UTF8_STRING"), program));
    EXPECT_EQ(other.Text(window, "WM_NAME"), std::make_pair(std::string("STRING"), program));

    SetWindowPos(hwnd, nullptr, 0, 0, 70, 70, SWP_NOMOVE | SWP_NOZORDER);
    PumpFor(200);
    EXPECT_EQ(pixel(420, 70), QColor(255, 0, 0)) << "a new size shows the picture again";
    DestroyWindow(hwnd);
}

// What the server sends a window between the frames of an effect (here
// another client changes one of its properties 500 times in a second, as a
// scrolling title and the window manager's answers to it do) reaches the
// program at the frames, rather than waking its loop once more each time; a
// post from another thread still ends a frame's wait at once.
TEST(QtDisplayScreen, TheDisplaysEventsBetweenFramesWaitForTheNextFrame)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    WNDCLASSA wc{};
    wc.lpfnWndProc = Red;
    wc.lpszClassName = "Quorix_ScreenFrameWait_WndClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenFrameWait_WndClass", "", WS_POPUP, 600, 50, 40, 40,
                               nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(300);
    ASSERT_TRUE(display->Find(hwnd));
    const auto window = static_cast<xcb_window_t>(display->Find(hwnd)->winId());

    OtherClient other;
    const xcb_atom_t mark = other.Atom("_QUORIX_TEST_MARK");
    struct Count : QAbstractNativeEventFilter {
        xcb_atom_t atom = XCB_ATOM_NONE;
        int seen = 0;
        bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
        {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == atom)
                ++seen;
            return false;
        }
    } count;
    count.atom = mark;
    QCoreApplication::instance()->installNativeEventFilter(&count);
    const auto switches = [] {
        std::ifstream status("/proc/thread-self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stol(line.substr(line.find(':') + 1));
        return 0L;
    };

    constexpr int kChanges = 500;
    const long before = switches();
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> sent = false;
    std::thread changer([&] {
        for (int i = 0; i < kChanges; ++i) {
            other.SetNumber(window, mark, static_cast<uint32_t>(i));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        other.Sync();
        sent = true;
    });
    while (!sent)
        PumpFor(50);
    changer.join();
    PumpFor(100);
    const long woken = switches() - before;
    const auto turns = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(20);
    QCoreApplication::instance()->removeNativeEventFilter(&count);
    EXPECT_EQ(count.seen, kChanges) << "every event reaches the program";
    // One wake-up for each turn of the 20 ms timer, and a few more.
    EXPECT_LT(woken, turns + 100) << "the loop woke for the events between its frames";

    std::thread([display] { display->Wake(); }).join();
    const auto waited = std::chrono::steady_clock::now();
    display->Wait(30);
    EXPECT_LT(std::chrono::steady_clock::now() - waited, std::chrono::milliseconds(20))
        << "a wake from another thread ends the wait";
    DestroyWindow(hwnd);
}

// A frame's wait with nothing for the display makes no pass through Qt's
// loop (a whole pass comes only every quarter of a second), yet what Qt has
// for the display still runs at the frame: a timer of Qt's that fell due, a
// call queued from another thread, an event of the server's.
TEST(QtDisplayScreen, AFrameWithNothingForTheDisplayMakesNoPassThroughQtsLoop)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    WNDCLASSA wc{};
    wc.lpfnWndProc = Red;
    wc.lpszClassName = "Quorix_ScreenFrameTurn_WndClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Quorix_ScreenFrameTurn_WndClass", "", WS_POPUP, 700, 50, 40, 40,
                               nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    PumpFor(300);
    ASSERT_TRUE(display->Find(hwnd));

    // A source of the loop's context that is never ready: GLib asks it at each pass.
    struct Counted {
        GSource source;
        int checks;
    };
    static GSourceFuncs funcs{};
    funcs.prepare = [](GSource*, gint* timeout) -> gboolean {
        *timeout = -1;
        return FALSE;
    };
    funcs.check = [](GSource* source) -> gboolean {
        ++reinterpret_cast<Counted*>(source)->checks;
        return FALSE;
    };
    funcs.dispatch = [](GSource*, GSourceFunc, gpointer) -> gboolean { return G_SOURCE_CONTINUE; };
    auto* counted = reinterpret_cast<Counted*>(g_source_new(&funcs, sizeof(Counted)));
    counted->checks = 0;
    GMainContext* context = g_main_context_ref_thread_default();
    g_source_attach(&counted->source, context);
    g_main_context_unref(context);

    PumpFor(1000);
    const int passes = counted->checks;
    g_source_destroy(&counted->source);
    g_source_unref(&counted->source);
    // 50 frames of 20 ms; a pass at each was the cost of every frame.
    EXPECT_LE(passes, 10) << "passes through Qt's loop in a second of frames";

    bool fired = false;
    QTimer::singleShot(30, [&fired] { fired = true; });
    PumpFor(120);
    EXPECT_TRUE(fired) << "a timer of Qt's";

    std::atomic<bool> ran = false;
    std::thread([&ran] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    }).join();
    PumpFor(120);
    EXPECT_TRUE(ran) << "a call queued from another thread";
    DestroyWindow(hwnd);
}

// A hot key is grabbed with and without Num Lock and Caps Lock, or not at
// all: one that another program holds in any of these ways is refused, and
// none of its other grabs is kept.
TEST(QtDisplayScreen, AHotKeyIsGrabbedInEveryLockStateOrNotAtAll)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    OtherClient other;
    const xcb_keycode_t play = other.KeyCode(0x1008FF14);  // XF86AudioPlay
    if (!play)
        GTEST_SKIP() << "the server's keyboard has no play key";
    HWND window = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    constexpr uint16_t kNumLock = XCB_MOD_MASK_2;
    constexpr uint16_t kCapsLock = XCB_MOD_MASK_LOCK;
    const uint16_t locks[] = {0, kNumLock, kCapsLock, kNumLock | kCapsLock};
    // What the display gives back reaches the server on its own connection,
    // which the other client cannot wait for: it asks until the key is free.
    const auto freeAgain = [&](uint16_t lock) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (other.GrabKey(play, lock)) {
                other.UngrabKey(play, lock);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };

    for (const uint16_t held : locks) {
        ASSERT_TRUE(other.GrabKey(play, held)) << held;
        EXPECT_FALSE(RegisterHotKey(window, 1, 0, VK_MEDIA_PLAY_PAUSE)) << held;
        other.UngrabKey(play, held);
        // Every state is free again: nothing of the refused grab stayed.
        for (const uint16_t lock : locks)
            EXPECT_TRUE(freeAgain(lock)) << held << " " << lock;
    }

    ASSERT_TRUE(RegisterHotKey(window, 1, 0, VK_MEDIA_PLAY_PAUSE));
    for (const uint16_t lock : locks)
        EXPECT_FALSE(other.GrabKey(play, lock)) << lock;
    EXPECT_TRUE(UnregisterHotKey(window, 1));
    for (const uint16_t lock : locks)
        EXPECT_TRUE(freeAgain(lock)) << lock;
    DestroyWindow(window);
}

TEST(QtDisplayScreen, ToolWindowsStayOutOfTaskBarsAndSwitchers)
{
    quorix::qt::QtDisplay* display = ScreenDisplay();
    if (!display)
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    HWND tool = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE,
                               0, 0, 30, 30, nullptr, nullptr, nullptr, nullptr);
    HWND plain = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 40, 0, 30, 30, nullptr, nullptr, nullptr, nullptr);
    PumpFor(200);
    ASSERT_TRUE(display->Find(tool) && display->Find(plain));
    OtherClient other;
    const std::vector<xcb_atom_t> states = other.States(static_cast<xcb_window_t>(display->Find(tool)->winId()));
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_NE(std::find(states.begin(), states.end(), other.Atom(name)), states.end()) << name;
    const std::vector<xcb_atom_t> plainStates = other.States(static_cast<xcb_window_t>(display->Find(plain)->winId()));
    EXPECT_EQ(std::find(plainStates.begin(), plainStates.end(), other.Atom("_NET_WM_STATE_SKIP_TASKBAR")),
              plainStates.end());
    DestroyWindow(tool);
    DestroyWindow(plain);
}

}  // namespace
