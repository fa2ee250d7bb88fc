// The display on a real X server (as under xvfb-run): a program of its own, because the
// platform is chosen once per process and the other display tests run off-screen.
#include "platform/qt/QtDisplay.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"
#include "tests/platform/qt/XServer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <chrono>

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
    MSG m;
    while (std::chrono::steady_clock::now() < deadline) {
        SetTimer(nullptr, 0, 20, nullptr);
        if (GetMessage(&m, nullptr, 0, 0))
            DispatchMessage(&m);
    }
}

TEST(QtDisplayScreen, AShapedWindowShowsItsPixelsOnlyInsideItsRegion)
{
    if (!XServerReachable())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    // A socket that answers may still refuse us (another server's cookie when two
    // xvfb-runs race for a display number): then Qt falls back instead of aborting.
    setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static quorix::qt::QtDisplay* display = new quorix::qt::QtDisplay(argc, argv);
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "the X server refused the connection";
    (void)display;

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

}  // namespace
