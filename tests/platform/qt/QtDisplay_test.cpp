/*
 * Puts Win32-style windows on a Qt display and checks both directions: what window calls do to the
 * Qt window behind them, and which messages Qt events become. The window procedure records chosen
 * messages in one shared list that the tests read back. A test makes a window, shows it, looks up
 * its Qt counterpart, sends events to that, and pumps the queue before judging the list, since
 * nothing is recorded until a message is dispatched. The display is created once and shared, while
 * the fixture empties the list before a test and destroys the last window made after it.
 */
#include "platform/qt/DisplayWindow.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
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
    // Made at first use and never deleted, so its destructor does not run at exit. The arguments
    // are static too and outlive the lambda, however long the display refers to them.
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
    // WM_KEYUP, painting and activation are left out, so they do not shift the indexes the tests
    // read. The time and point of the stored MSG are left zero and tell nothing.
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK || m == WM_KEYDOWN || m == WM_CHAR ||
        m == WM_USER || m == WM_TIMER)
        Seen().push_back(MSG{hwnd, m, w, l, 0, {}});
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &ps.rcPaint, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        // Comes after the paint has ended: BeginPaint cleared the update region, so this marks the
        // whole window dirty anew and another WM_PAINT falls due.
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
    // The deadline is checked between messages only, and GetMessage blocks, so without the timer
    // below a quiet queue would hold the loop past it.
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        SetTimer(nullptr, 0, 20, nullptr);  // keeps the wait short
        if (GetMessage(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Asked once more, because the last message dispatched may have fulfilled it just as the time
    // ran out.
    return pred();
}

// Handles every message waiting now.
void Drain()
{
    MSG m;
    // PeekMessage does not block, and messages posted during the loop are taken too, such as the
    // WM_CHAR that TranslateMessage posts for a WM_KEYDOWN.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

std::vector<UINT> SeenMessages()
{
    std::vector<UINT> messages;
    for (const MSG& m : Seen())
        messages.push_back(m.message);
    return messages;
}

// A key as the X11 display delivers it: the modifiers are those held before the event.
void SendKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(window, &event);
}

void SendMouse(QWindow* window, QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the buttons down after the event, so a release no longer includes the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The point given is on the screen; the window's position is taken off for the local one. For
    // a window at (300, 100), (310, 110) becomes (10, 10).
    QMouseEvent event(type, at - window->position(), at, Qt::LeftButton, held, modifiers);
    QCoreApplication::sendEvent(window, &event);
}

class QtDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        Display();
        Seen().clear();
        // Static, so the classes are registered once for all tests of the program; registering the
        // same name again would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "Quorix_QtTest_WndClass";
            // Differs from the first class in name and CS_DBLCLKS. Without that style a window
            // gets a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK.
            WNDCLASSA doubleClicks = wc;
            doubleClicks.style = CS_DBLCLKS;
            doubleClicks.lpszClassName = "Quorix_QtTest_DblClkClass";
            return RegisterClass(&wc) != 0 && RegisterClass(&doubleClicks) != 0;
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        PaintAgain() = false;
        // A test may have destroyed its window already, or made none.
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    }
    // Remembers the last window alone, so a test that makes several destroys the earlier ones
    // itself. WS_POPUP gives no frame, so client coordinates count from x, y.
    HWND Make(DWORD exStyle, int x, int y, int w, int h, const char* windowClass = "Quorix_QtTest_WndClass")
    {
        m_hwnd = CreateWindowEx(exStyle, windowClass, "q", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
        return m_hwnd;
    }
    HWND m_hwnd = nullptr;
};

TEST_F(QtDisplayTest, TopLevelWindowsAppearFramelessWithTheirPlaceShapeAndKind)
{
    HWND hwnd = Make(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 30, 40, 120, 80);
    EXPECT_EQ(Display().Find(hwnd), nullptr) << "nothing is shown before the window is";
    // Set before the window is first shown, so the shape has to be carried over when the Qt window
    // appears. The system owns the region after this call, so it is not deleted here. The rounded
    // corner cuts off (0, 0), while the centre (60, 40) stays inside.
    SetWindowRgn(hwnd, CreateRoundRectRgn(0, 0, 120, 80, 20, 20), FALSE);
    ShowWindow(hwnd, SW_SHOW);
    quorix::qt::DisplayWindow* window = Display().Find(hwnd);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QRect(30, 40, 120, 80));
    EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->flags() & Qt::WindowStaysOnTopHint);
    // Compared as a whole under the mask, because Qt::Tool shares its bits with other window types
    // and a plain bit test would accept those as well.
    EXPECT_EQ(window->flags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(QPoint(60, 40)));

    MoveWindow(hwnd, 70, 90, 60, 50, TRUE);
    EXPECT_EQ(window->geometry(), QRect(70, 90, 60, 50));
    // Hiding keeps the Qt window, so the pointer is still good for the next check; after
    // DestroyWindow it must not be used.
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
    // Alpha 0 takes the Qt window off the screen and 1, the smallest step above it, brings it
    // back, while the Win32 visible state does not change.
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
    // The local point (5, 6) and the screen point (205, 106) agree with a window placed at (200,
    // 100).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(205, 106), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QCoreApplication::sendEvent(window, &key);
    // Two Qt events give three messages: the press, then WM_KEYDOWN with the virtual key 'Q', and
    // the WM_CHAR with the typed 'q' that TranslateMessage makes of it.
    ASSERT_TRUE(PumpUntil([] { return Seen().size() >= 3; }));
    EXPECT_EQ(Seen()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(Seen()[0].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(Seen()[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(Seen()[1].wParam, static_cast<WPARAM>('Q'));
    EXPECT_EQ(Seen()[2].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(Seen()[2].wParam, static_cast<WPARAM>('q'));
}

// The toolkit follows the second press of a double click with a double-click
// event of its own: the window hears of one double click, as Win32 tells it.
TEST_F(QtDisplayTest, ADoubleClickComesAsTwoPressesOnly)
{
    const struct {
        const char* windowClass;
        UINT second;
    } cases[] = {{"Quorix_QtTest_WndClass", WM_LBUTTONDOWN}, {"Quorix_QtTest_DblClkClass", WM_LBUTTONDBLCLK}};
    for (const auto& c : cases) {
        Seen().clear();
        HWND hwnd = Make(0, 300, 100, 50, 50, c.windowClass);
        ShowWindow(hwnd, SW_SHOW);
        quorix::qt::DisplayWindow* window = Display().Find(hwnd);
        ASSERT_NE(window, nullptr);
        // Five Qt events have to yield four messages: the second press alone decides between a
        // plain and a double click, and the toolkit's own double-click event adds nothing.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            SendMouse(window, type, QPointF(310, 110));
        Drain();
        EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP}))
            << c.windowClass;
        DestroyWindow(hwnd);
    }
}

// Ctrl with a letter types its control character, as on Windows, and with any
// other key nothing.
TEST_F(QtDisplayTest, CtrlWithALetterTypesItsControlCharacterOnly)
{
    HWND hwnd = Make(0, 100, 300, 50, 50);
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(hwnd);
    quorix::qt::DisplayWindow* window = Display().Find(hwnd);
    ASSERT_NE(window, nullptr);
    // Ctrl+C comes with the plain text "c" and still has to type 0x03, as C is the third letter;
    // V, the 22nd, gives 0x16. The digit, and the A with Alt held as well, must type nothing.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    } keys[] = {{Qt::Key_A, Qt::ControlModifier, "\x01"},
                {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16"},
                {Qt::Key_C, Qt::ControlModifier, "c"},
                {Qt::Key_1, Qt::ControlModifier, "1"},
                {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, "a"}};
    for (const auto& k : keys) {
        SendKey(window, QEvent::KeyPress, k.key, k.modifiers, k.text);
        SendKey(window, QEvent::KeyRelease, k.key, k.modifiers, k.text);
    }
    Drain();
    std::vector<WPARAM> typed;
    for (const MSG& m : Seen())
        if (m.message == WM_CHAR)
            typed.push_back(m.wParam);
    EXPECT_EQ(typed, (std::vector<WPARAM>{0x01, 0x16, 0x03}));
    // The last keys came with Ctrl and Alt; an empty set ends the test so that neither stays held
    // for the next one.
    quorix::win::TakeModifierKeys({});
}

// A modifier let go while a window of another program had the focus (a file
// dialog of the toolkit's) stays held neither for the next key nor once a window
// of ours has the focus again; a mouse press tells the modifiers it came with.
TEST_F(QtDisplayTest, ModifiersFollowTheKeyboardWhereverTheirReleaseWent)
{
    HWND hwnd = Make(0, 200, 300, 50, 50);
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(hwnd);
    quorix::qt::DisplayWindow* window = Display().Find(hwnd);
    ASSERT_NE(window, nullptr);
    // The window's own activation comes first.
    PumpUntil([&] { return QGuiApplication::focusWindow() == window; });

    // Alt's own press carries no modifier, because the event tells the state before it.
    SendKey(window, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    Drain();
    // GetKeyState is negative while the key is down. It follows the messages taken from the queue,
    // hence the Drain first.
    ASSERT_LT(GetKeyState(VK_MENU), 0);
    // No release of Alt was sent; that R arrives without the modifier is the one sign that it was
    // let go.
    SendKey(window, QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
    // Starts as true, so the check below also fails if no message for R turns up. The state is
    // read right after each message is taken, before another can change it.
    bool altWithR = true;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.wParam == 'R')
            altWithR = GetKeyState(VK_MENU) < 0;
    EXPECT_FALSE(altWithR) << "R read with Alt held";
    SendKey(window, QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, "r");

    // Holds Alt again, this time to be dropped by the focus event alone: no message is pumped
    // between that event and the check.
    SendKey(window, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    Drain();
    ASSERT_LT(GetKeyState(VK_MENU), 0);
    QFocusEvent focusBack(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(window, &focusBack);
    EXPECT_GE(GetKeyState(VK_MENU), 0) << "Alt held once the focus came back";

    // Ctrl goes down and no release follows, yet the first click comes without modifiers and must
    // show none; the second comes with Shift and must show just that.
    SendKey(window, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    Seen().clear();
    SendMouse(window, QEvent::MouseButtonPress, QPointF(210, 310));
    SendMouse(window, QEvent::MouseButtonRelease, QPointF(210, 310));
    SendMouse(window, QEvent::MouseButtonPress, QPointF(220, 320), Qt::ShiftModifier);
    SendMouse(window, QEvent::MouseButtonRelease, QPointF(220, 320), Qt::ShiftModifier);
    Drain();
    std::vector<WPARAM> held;
    for (const MSG& seen : Seen())
        if (seen.message == WM_LBUTTONDOWN)
            held.push_back(seen.wParam & (MK_SHIFT | MK_CONTROL));
    EXPECT_EQ(held, (std::vector<WPARAM>{0, MK_SHIFT}));
    quorix::win::TakeModifierKeys({});
}

TEST_F(QtDisplayTest, TheLoopWaitsInQtAndWakesForPostsFromOtherThreadsAndForTimers)
{
    HWND hwnd = Make(0, 0, 0, 10, 10);
    // The delay makes it likely that the loop is already waiting in GetMessage when the post
    // arrives, so the wake-up itself is tested.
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
    // The timer repeats until killed, so it is stopped once its first message has been seen.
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
    // A queued call runs when Qt handles its own events, so it shows whether the endless painting
    // leaves room for them.
    QMetaObject::invokeMethod(window, [&displayRan] { displayRan = true; }, Qt::QueuedConnection);
    // Posted events belong to Qt, which deletes them after delivery, hence the heap object.
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(5, 6),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    MSG m;
    // Bounded, because a paint is due after each paint and the loop would spin forever if the
    // press never came through. Paints are not recorded, so the list stays empty until then.
    for (int i = 0; i < 50 && Seen().empty(); ++i) {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        DispatchMessage(&m);
    }
    EXPECT_TRUE(displayRan);
    ASSERT_FALSE(Seen().empty()) << "input waiting in the display reaches the window";
    EXPECT_EQ(Seen()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
}

}  // namespace
