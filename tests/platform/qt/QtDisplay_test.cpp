#include "platform/qt/DisplayWindow.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>
#include <thread>
#include <vector>

using quorix::qt::QtDisplay;

namespace {

QtDisplay& Display()
{
    static QtDisplay* display = [] {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        return new QtDisplay(argc, argv);
    }();
    return *display;
}

std::vector<MSG>& Seen()
{
    static std::vector<MSG> seen;
    return seen;
}

// Makes every paint ask for the next one, as an effect whose frames take longer than its frame timer.
bool& PaintAgain()
{
    static bool again = false;
    return again;
}

LRESULT CALLBACK Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONDOWN || m == WM_KEYDOWN || m == WM_CHAR || m == WM_USER || m == WM_TIMER)
        Seen().push_back(MSG{hwnd, m, w, l, 0, {}});
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &ps.rcPaint, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        if (PaintAgain())
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// Runs the loop until pred holds or the time is up.
template <typename Pred>
bool PumpUntil(Pred pred, int ms = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG m;
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        SetTimer(nullptr, 0, 20, nullptr);  // keeps the wait short
        if (GetMessage(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    return pred();
}

class QtDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        Display();
        Seen().clear();
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "Quorix_QtTest_WndClass";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        PaintAgain() = false;
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    }
    HWND Make(DWORD exStyle, int x, int y, int w, int h)
    {
        m_hwnd = CreateWindowEx(exStyle, "Quorix_QtTest_WndClass", "q", WS_POPUP, x, y, w, h, nullptr, nullptr,
                                nullptr, nullptr);
        return m_hwnd;
    }
    HWND m_hwnd = nullptr;
};

TEST_F(QtDisplayTest, TopLevelWindowsAppearFramelessWithTheirPlaceShapeAndKind)
{
    HWND hwnd = Make(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 30, 40, 120, 80);
    EXPECT_EQ(Display().Find(hwnd), nullptr) << "nothing is shown before the window is";
    SetWindowRgn(hwnd, CreateRoundRectRgn(0, 0, 120, 80, 20, 20), FALSE);
    ShowWindow(hwnd, SW_SHOW);
    quorix::qt::DisplayWindow* window = Display().Find(hwnd);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QRect(30, 40, 120, 80));
    EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->flags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(QPoint(60, 40)));

    MoveWindow(hwnd, 70, 90, 60, 50, TRUE);
    EXPECT_EQ(window->geometry(), QRect(70, 90, 60, 50));
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_FALSE(window->isVisible());
    DestroyWindow(hwnd);
    EXPECT_EQ(Display().Find(hwnd), nullptr);
}

TEST_F(QtDisplayTest, ALayeredWindowFadedOutCompletelyIsNotShown)
{
    HWND hwnd = Make(WS_EX_LAYERED, 10, 10, 40, 20);
    ShowWindow(hwnd, SW_SHOW);
    quorix::qt::DisplayWindow* window = Display().Find(hwnd);
    ASSERT_NE(window, nullptr);
    SetLayeredWindowAttributes(hwnd, 0, 0, LWA_ALPHA);
    EXPECT_FALSE(window->isVisible());
    SetLayeredWindowAttributes(hwnd, 0, 1, LWA_ALPHA);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(IsWindowVisible(hwnd)) << "the window itself stays shown";
}

TEST_F(QtDisplayTest, QtInputBecomesMessagesForTheWindowUnderThePointerAndTheFocus)
{
    HWND hwnd = Make(0, 200, 100, 50, 50);
    ShowWindow(hwnd, SW_SHOW);
    quorix::qt::DisplayWindow* window = Display().Find(hwnd);
    ASSERT_NE(window, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(205, 106), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QCoreApplication::sendEvent(window, &key);
    ASSERT_TRUE(PumpUntil([] { return Seen().size() >= 3; }));
    EXPECT_EQ(Seen()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(Seen()[0].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(Seen()[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(Seen()[1].wParam, static_cast<WPARAM>('Q'));
    EXPECT_EQ(Seen()[2].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(Seen()[2].wParam, static_cast<WPARAM>('q'));
}

TEST_F(QtDisplayTest, TheLoopWaitsInQtAndWakesForPostsFromOtherThreadsAndForTimers)
{
    HWND hwnd = Make(0, 0, 0, 10, 10);
    std::thread poster([hwnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessage(hwnd, WM_USER, 7, 0);
    });
    MSG m;
    const auto start = std::chrono::steady_clock::now();
    while (Seen().empty() && GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    poster.join();
    EXPECT_EQ(Seen()[0].message, static_cast<UINT>(WM_USER));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    Seen().clear();
    SetTimer(hwnd, 5, 30, nullptr);
    while (Seen().empty() && GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(Seen()[0].message, static_cast<UINT>(WM_TIMER));
    KillTimer(hwnd, 5);
}

TEST_F(QtDisplayTest, AWindowAlwaysDueForPaintingLeavesTheDisplayItsTurn)
{
    HWND hwnd = Make(0, 0, 0, 300, 200);
    ShowWindow(hwnd, SW_SHOW);
    quorix::qt::DisplayWindow* window = Display().Find(hwnd);
    ASSERT_NE(window, nullptr);
    PaintAgain() = true;
    bool displayRan = false;
    QMetaObject::invokeMethod(window, [&displayRan] { displayRan = true; }, Qt::QueuedConnection);
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(5, 6),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    MSG m;
    for (int i = 0; i < 50 && Seen().empty(); ++i) {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        DispatchMessage(&m);
    }
    EXPECT_TRUE(displayRan);
    ASSERT_FALSE(Seen().empty()) << "input waiting in the display reaches the window";
    EXPECT_EQ(Seen()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
}

}  // namespace
