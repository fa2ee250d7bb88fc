/*
 * Drives the window layer through the Win32 calls a program makes and checks what its window
 * procedures receive, what its pixels show and what it asks of the display. Windows of the two
 * test classes share Recorder, which appends chosen messages to one process-wide log and fills
 * paints with a colour kept in the window's user data. A test creates windows, sets their colours,
 * clears the log, acts, and then pumps the queue itself, because posted messages, paints and
 * timers wait until the test thread looks for them. Sent messages reach the log without a pump.
 * After each test the fixture destroys the remaining windows and drains the queue, so the next one
 * starts with neither.
 */
#include "platform/win32/Gdi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/gdi/Text.h"

#include <gtest/gtest.h>

#include <QRegion>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One message as Recorder got it. The window is kept too, so a test can check the order across
// several windows and not just within one.
struct Entry {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The log is a function-local static because a window procedure is a plain callback with no
// fixture object to write to. It has no lock: the windows here belong to the test thread, and
// their procedure runs there even for a message sent from another thread.
std::vector<Entry>& Log()
{
    static std::vector<Entry> log;
    return log;
}

// Which messages the recording procedure notes down.
bool Interesting(UINT m)
{
    // WM_PAINT, WM_KEYUP and WM_USER + 2 are left out on purpose of the exact lists: a key pressed
    // and released is expected to log just WM_KEYDOWN and WM_CHAR.
    switch (m) {
    case WM_NCCREATE: case WM_CREATE: case WM_DESTROY: case WM_NCDESTROY: case WM_ACTIVATE: case WM_SETFOCUS:
    case WM_KILLFOCUS: case WM_TIMER: case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: case WM_MOUSELEAVE: case WM_MOUSEHOVER: case WM_USER: case WM_USER + 1:
    case WM_CAPTURECHANGED: case WM_ENABLE: case WM_CHAR: case WM_KEYDOWN:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK Recorder(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    // The entry is added before the message is handled, so messages that the handling itself sends
    // come after it in the log.
    if (Interesting(m))
        Log().push_back(Entry{hwnd, m, w, l});
    // The answer depends on wParam, so a sender can tell that the procedure really ran and its
    // result came back: 21 gives 42 and 50 gives 100.
    if (m == WM_USER + 2)
        return static_cast<LRESULT>(w * 2);
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region. Without it the window would stay invalid
        // and the pump would be handed WM_PAINT again and again.
        HDC dc = BeginPaint(hwnd, &ps);
        // A window whose user data was not set fills with 0, which is black. Tests that read
        // pixels set a distinct colour first, so a pixel tells which window painted it and when.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(hwnd, GWLP_USERDATA)));
        // Filling just the update rectangle leaves the older colour outside it, which is how a
        // partial repaint can be told from a full one.
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The log outlives the fixture object and still holds the destruction messages of the
        // previous test's TearDown.
        Log().clear();
        // A class name can be registered once per process, while SetUp runs for each test. The
        // static initialiser does it in the first SetUp, and later ones reuse its result.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Recorder;
            wc.lpszClassName = "Quorix_Test_WndClass";
            WNDCLASSA dbl = wc;
            // A window gets WM_LBUTTONDBLCLK only if its class has this style; otherwise the
            // second press is another WM_LBUTTONDOWN.
            dbl.style = CS_DBLCLKS;
            dbl.lpszClassName = "Quorix_TestDbl_WndClass";
            return RegisterClass(&wc) && RegisterClass(&dbl);
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        // A handle here may be dead already, destroyed by the test or together with its parent,
        // and destroying it again would fail.
        for (HWND h : m_windows)
            if (IsWindow(h))
                DestroyWindow(h);
        MSG m;
        // What is left is removed without being dispatched, since the windows it was meant for are
        // gone.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Creates a window and remembers it for TearDown. With WS_CHILD the position is relative to
    // the parent; with WS_POPUP it is on the screen and the parent argument names the owner
    // instead.
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD exStyle = 0,
              const char* cls = "Quorix_Test_WndClass")
    {
        HWND hwnd = CreateWindowEx(exStyle, cls, "t", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
        m_windows.push_back(hwnd);
        return hwnd;
    }
    // Handles what is due now and returns without waiting. TranslateMessage posts the WM_CHAR of a
    // key press, which the same loop then picks up.
    static void Pump()
    {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Lists the logged message numbers in order. Passing 0 keeps all of them; another value keeps
    // just that message, so the size of the result is its count.
    static std::vector<UINT> Messages(UINT only = 0)
    {
        std::vector<UINT> out;
        for (const Entry& e : Log())
            if (!only || e.message == only)
                out.push_back(e.message);
        return out;
    }

    std::vector<HWND> m_windows;
};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder)
{
    HWND parent = Make(WS_POPUP, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    HWND grandchild = Make(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child);
    ASSERT_TRUE(parent && child && grandchild);
    // Each pair is sent inside CreateWindowEx, so the list is complete without a pump.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_NCCREATE, WM_CREATE, WM_NCCREATE, WM_CREATE}));
    EXPECT_EQ(GetParent(grandchild), child);
    EXPECT_TRUE(IsChild(parent, grandchild));
    char name[64];
    // The returned length leaves out the terminating null: the name has 20 characters.
    EXPECT_EQ(GetClassName(child, name, sizeof(name)), 20);
    EXPECT_STREQ(name, "Quorix_Test_WndClass");

    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Entry& e : Log())
        order.emplace_back(e.hwnd, e.message);
    // WM_DESTROY goes from the parent down, while the children still exist, and WM_NCDESTROY comes
    // back up, so the parent's is the very last.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY},       {child, WM_DESTROY},  {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(child));
}

TEST_F(WindowTest, SentMessagesRunAtOnceAndCrossThreadSendsWaitForTheOwner)
{
    HWND hwnd = Make(WS_POPUP, 0, 0, 10, 10);
    // Within one thread the send calls the procedure directly, so no pump is needed.
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 2, 21, 0), 42);
    std::atomic<LRESULT> result{0};
    std::thread sender([&] { result = SendMessage(hwnd, WM_USER + 2, 50, 0); });
    MSG m;
    // The loop waits for the result and not for a message: a sent message runs inside PeekMessage
    // and is not returned by it. Zero can stand for "no answer yet" because the expected answer is
    // 100.
    while (!result) {
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        std::this_thread::yield();
    }
    // Joining before the loop would lock up, with the sender waiting for this thread to handle its
    // message.
    sender.join();
    EXPECT_EQ(result.load(), 100);
}

TEST_F(WindowTest, PostingFromManyThreadsKeepsEachThreadsOrder)
{
    HWND hwnd = Make(WS_POPUP, 0, 0, 10, 10);
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            // wParam names the posting thread and lParam is its running number, so the reader can
            // check each thread's sequence apart from the others.
            for (int i = 0; i < kEach; ++i)
                PostMessage(hwnd, WM_USER, static_cast<WPARAM>(t), i);
        });
    // The number expected next from each thread. How the threads interleave is left open.
    std::vector<int> next(kThreads, 0);
    int received = 0;
    MSG m;
    // The count is tested first, because GetMessage would block once all 4000 messages (8 times
    // 500) have been read.
    while (received < kThreads * kEach && GetMessage(&m, nullptr, 0, 0)) {
        if (m.message != WM_USER)
            continue;
        // Thread 3's first message must carry 0, its next one 1, and so on; a lost or swapped
        // message breaks the match.
        ASSERT_EQ(m.lParam, next[m.wParam]++);
        ++received;
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(received, kThreads * kEach);
}

TEST_F(WindowTest, TimersWithPointerIdsZeroPeriodsAndProceduresFireInsideNestedLoops)
{
    HWND hwnd = Make(WS_POPUP, 0, 0, 10, 10);
    int record = 0;
    // An address as the identifier checks that the full width of a pointer survives, both in the
    // value SetTimer returns and in the wParam of WM_TIMER.
    const UINT_PTR pointerId = reinterpret_cast<UINT_PTR>(&record);
    EXPECT_EQ(SetTimer(hwnd, pointerId, 0, nullptr), pointerId);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << "a zero period fires on the next pass";
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, pointerId);
    EXPECT_TRUE(KillTimer(hwnd, pointerId));
    // The timer is gone after the first call, so a second one has nothing to stop and says so.
    EXPECT_FALSE(KillTimer(hwnd, pointerId));

    // Statics, because a lambda must capture nothing to convert to a plain timer procedure. The
    // counter is set back below in case the test runs more than once in a process.
    static int procCalls = 0;
    static HWND procWindow = nullptr;
    procCalls = 0;
    auto proc = [](HWND h, UINT, UINT_PTR, DWORD) {
        ++procCalls;
        procWindow = h;
    };
    // With a procedure given, DispatchMessage calls it in place of the window procedure.
    SetTimer(hwnd, 7, 5, proc);
    // A modal loop inside a message handler keeps timers running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (procCalls < 3 && std::chrono::steady_clock::now() < deadline) {
        if (GetMessage(&m, nullptr, 0, 0))
            DispatchMessage(&m);
    }
    EXPECT_GE(procCalls, 3);
    EXPECT_EQ(procWindow, hwnd);
    // Re-arming with a long period takes effect at once.
    SetTimer(hwnd, 7, 60000, proc);
    // The same window and identifier replace the 5 ms timer. The 30 ms sleep spans six of the old
    // periods, so a leftover of the old timer would raise the count.
    const int before = procCalls;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Pump();
    EXPECT_EQ(procCalls, before);
}

TEST_F(WindowTest, TimersDueCloseTogetherComeOutOnOneWakeUp)
{
    HWND hwnd = Make(WS_POPUP, 0, 0, 10, 10);
    // Due at 100 and 120 ms: the first may wait a quarter of its period for the
    // second, and one wake-up brings both. The third is due long after.
    SetTimer(hwnd, 1, 100, nullptr);
    SetTimer(hwnd, 2, 120, nullptr);
    SetTimer(hwnd, 3, 1000, nullptr);
    MSG m;
    // A quarter of 100 ms is 25 ms, so the first timer may be held until 125 ms. The second, due
    // at 120 ms, falls inside that.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, 1u);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << "the near one comes along without a wait of its own";
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << "the far one waits for its time";

    // Each keeps its cadence: over 1.2 s they still run about twelve and ten
    // times, however often they come out together.
    int counts[4] = {};
    // In 1200 ms a 100 ms period fits 12 times and a 120 ms period 10 times. The third timer is
    // due once in this span, at about 1000 ms after it was set; its next time, at 2000 ms, lies
    // beyond the end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    // The messages are counted straight from the queue without a dispatch. The check on wParam
    // keeps the index inside the four counters.
    while (std::chrono::steady_clock::now() < end)
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_TIMER && m.wParam <= 3)
            ++counts[m.wParam];
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The bounds leave room for a busy machine, yet a timer that lost its cadence by waiting for
    // its neighbour each time would fall below them.
    EXPECT_GE(counts[1], 9);
    EXPECT_LE(counts[1], 13);
    EXPECT_GE(counts[2], 7);
    EXPECT_LE(counts[2], 11);
    EXPECT_EQ(counts[3], 1);
}

// A display that counts the wake-ups asked of it and never blocks.
class CountingDisplay : public quorix::win::WindowDisplay {
public:
    // The display is installed for the life of this object. Declared in a test body, it is gone
    // before TearDown runs, which is why tests that use it destroy their windows themselves.
    CountingDisplay() { quorix::win::InstallDisplay(this); }
    ~CountingDisplay() override { quorix::win::InstallDisplay(nullptr); }
    void WindowChanged(HWND) override {}
    void WindowDestroyed(HWND) override {}
    // Regions are joined whatever window they belong to, so a test that reads the result keeps to
    // one window or empties it first.
    void Present(HWND, const QRegion& region) override { presented += region; }
    // Counts calls with a zero timeout, the ones that merely let the display do its work, and
    // returns at once for other timeouts too.
    void Wait(DWORD timeout) override { turns += timeout == 0; }
    void Wake() override { ++wakes; }
    void CursorChanged(HCURSOR) override {}
    void MoveCursor(POINT) override {}

    // Atomic because a thread that posts to the window calls Wake itself.
    std::atomic<int> wakes{0};
    int turns = 0;  // the turns it was given between messages, without waiting
    QRegion presented;
};

// Looks at the queue one right after another give the display one turn, not
// a turn each; one after a while (a long handler) gives it its turn.
TEST_F(WindowTest, TheDisplayHasATurnOnlyWhenItsLastOneIsOver)
{
    CountingDisplay display;
    MSG m;
    constexpr int kLooks = 100;
    // Clear of any turn the window set-up gave.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // If each look gave a turn, this would come to 100 of them; the test allows fewer than 25.
    for (int i = 0; i < kLooks; ++i)
        EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_GE(display.turns, 1);
    EXPECT_LT(display.turns, kLooks / 4);

    const int before = display.turns;
    for (int i = 0; i < 3; ++i) {
        // A pause of 5 ms is long enough for the last turn to be over, so each of the three looks
        // brings exactly one more.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(display.turns - before, 3);
}

// The display's thread is woken only by other threads: what it posts, paints
// or times itself it sees before it waits again.
TEST_F(WindowTest, OnlyAnotherThreadWakesTheDisplaysThread)
{
    CountingDisplay display;
    HWND hwnd = Make(WS_POPUP, 0, 0, 10, 10);
    PostMessage(hwnd, WM_USER, 0, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    // The period is far longer than the test, so the timer is set but does not come due.
    SetTimer(hwnd, 1, 10000, nullptr);
    EXPECT_EQ(display.wakes, 0);
    // The join makes sure the post and its wake-up are done before the count is read.
    std::thread([&] { PostMessage(hwnd, WM_USER + 1, 0, 0); }).join();
    EXPECT_EQ(display.wakes, 1);
    MSG m;
    for (const UINT message : {WM_USER, WM_USER + 1}) {
        // The filter on the window and on the two user messages keeps the pending paint out of the
        // way. The message this thread posted first also comes out first.
        ASSERT_TRUE(PeekMessage(&m, hwnd, WM_USER, WM_USER + 1, PM_REMOVE));
        EXPECT_EQ(m.message, message);
    }
    KillTimer(hwnd, 1);
    DestroyWindow(hwnd);
}

// A window DC puts its visible area on the screen when released only if
// something was drawn through it; one only asked about changed nothing.
TEST_F(WindowTest, AWindowDcPresentsOnReleaseOnlyWhatItMayHaveDrawn)
{
    CountingDisplay display;
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 30, 20);
    Pump();
    // Drops whatever showing the window and its first paint presented, so that just the releases
    // below count.
    display.presented = QRegion();
    HDC dc = GetDC(hwnd);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    SIZE extent{};
    GetTextExtentPoint32A(dc, "text", 4, &extent);
    ReleaseDC(hwnd, dc);
    EXPECT_TRUE(display.presented.isEmpty());

    dc = GetDC(hwnd);
    const RECT part{2, 2, 6, 6};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &part, blue);
    DeleteObject(blue);
    ReleaseDC(hwnd, dc);
    // The fill covered 4 by 4 pixels, but the release presents the DC's whole visible area of 30
    // by 20, since what is tracked is whether something was drawn and not where.
    EXPECT_EQ(display.presented, QRegion(0, 0, 30, 20));
    DestroyWindow(hwnd);
}

TEST_F(WindowTest, InvalidRegionsBecomePaintsThatDrawIntoTheBackingBitmapClippedByChildren)
{
    // Created hidden, so both colours are in place before the first paint uses them.
    HWND top = Make(WS_POPUP | WS_CLIPCHILDREN, 0, 0, 40, 20);
    SetWindowLongPtr(top, GWLP_USERDATA, RGB(255, 0, 0));
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 5, 10, 10, top);
    SetWindowLongPtr(child, GWLP_USERDATA, RGB(0, 0, 255));
    ShowWindow(top, SW_SHOW);
    Pump();
    HDC dc = GetDC(top);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 12, 7), CLR_INVALID) << "the child is cut out of its parent's DC";
    RECT box{};
    // A 40 by 20 area with a 10 by 10 hole is no longer a single rectangle.
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    ReleaseDC(top, dc);
    dc = GetDC(child);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
    ReleaseDC(child, dc);

    // A partial invalidation repaints only that part.
    SetWindowLongPtr(top, GWLP_USERDATA, RGB(0, 255, 0));
    // Green marks the second paint, so red left over from the first shows what was not repainted.
    RECT part{0, 0, 5, 5};
    InvalidateRect(top, &part, FALSE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
    // The update rectangle ends at 5 and not at the window's width of 40, so the invalidation was
    // not widened.
    EXPECT_EQ(update.right, 5);
    Pump();
    dc = GetDC(top);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
    // This point is outside the 5 by 5 part and keeps its red.
    EXPECT_EQ(GetPixel(dc, 30, 15), RGB(255, 0, 0));
    ReleaseDC(top, dc);
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) << "painted windows are valid";
}

TEST_F(WindowTest, ActivationTellsTheDeactivatedWindowFirstAndFocusMovesWithIt)
{
    HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // Showing a new popup activates it, so the one created last starts out active and with the
    // focus.
    HWND b = Make(WS_POPUP | WS_VISIBLE, 20, 0, 10, 10);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    Log().clear();
    SetActiveWindow(a);
    std::vector<std::pair<HWND, UINT>> order;
    for (const Entry& e : Log())
        order.emplace_back(e.hwnd, e.message);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {b, WM_ACTIVATE}, {a, WM_ACTIVATE}, {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}};
    EXPECT_EQ(order, expected);
    // Each of the two is told of the other in lParam: b hears that a takes over, and a hears that
    // b had it before.
    EXPECT_EQ(Log()[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[0].lParam), a);
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[1].lParam), b);

    // Disabling the focus window takes the focus away and says so.
    Log().clear();
    // EnableWindow returns whether the window was disabled before the call, hence false here and
    // true when it is enabled again.
    EXPECT_FALSE(EnableWindow(a, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_TRUE(EnableWindow(a, TRUE));

    // A window minimized while active hears that it is minimized as it loses activation.
    SetActiveWindow(b);
    Log().clear();
    ShowWindow(b, SW_MINIMIZE);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_ACTIVATE));
    // The high word of wParam is the minimized flag. It must be set already when the window is
    // told that it loses activation.
    EXPECT_EQ(Log()[0].wParam, MAKEWPARAM(WA_INACTIVE, 1));
}

TEST_F(WindowTest, MouseInputFollowsCaptureDoubleClicksLeaveAndHover)
{
    HWND left = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, "Quorix_TestDbl_WndClass");
    HWND right = Make(WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
    // The cursor has to be over the window before tracking is asked for, or there would be nothing
    // to hover over or leave.
    quorix::win::InjectMouse(WM_MOUSEMOVE, POINT{10, 10});
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_HOVER, left, 30};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // The right window was created last and is active. Switching now and clearing the log keeps
    // activation messages out of the exact list for the clicks.
    SetActiveWindow(left);
    Pump();
    Log().clear();
    // Two quick clicks on a class that asks for double clicks.
    for (int i = 0; i < 2; ++i) {
        quorix::win::InjectMouse(WM_LBUTTONDOWN, POINT{10, 10});
        quorix::win::InjectMouse(WM_LBUTTONUP, POINT{10, 10});
    }
    Pump();
    // The second press comes as a double click in place of WM_LBUTTONDOWN, and its release is an
    // ordinary one.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(Log()[0].lParam, MAKELPARAM(10, 10));

    // Hover after the hover time without moving.
    Log().clear();
    MSG m;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Messages(WM_MOUSEHOVER).empty() && std::chrono::steady_clock::now() < deadline)
        if (GetMessage(&m, nullptr, 0, 0))
            DispatchMessage(&m);
    // One request yields one hover; the mouse resting longer does not repeat it.
    ASSERT_EQ(Messages(WM_MOUSEHOVER).size(), 1u);

    // Moving onto the other window ends the tracking with a leave.
    Log().clear();
    quorix::win::InjectMouse(WM_MOUSEMOVE, POINT{110, 10});
    Pump();
    EXPECT_EQ(Messages(WM_MOUSELEAVE).size(), 1u);
    // The leave for the old window comes before the move for the new one.
    EXPECT_EQ(Log()[0].hwnd, left);
    EXPECT_EQ(Log().back().hwnd, right);

    // With the capture, moves anywhere go to the capturing window in its coordinates.
    Log().clear();
    SetCapture(left);
    // The point lies over the right window, which would get the move without the capture.
    quorix::win::InjectMouse(WM_MOUSEMOVE, POINT{120, 20});
    Pump();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].hwnd, left);
    // The left window starts at 0,0, so its coordinates equal the screen's, even though 120 is
    // outside its width of 50.
    EXPECT_EQ(Log()[0].lParam, MAKELPARAM(120, 20));
    ReleaseCapture();
    // The message is sent during ReleaseCapture, so it is in the log without a pump.
    EXPECT_EQ(Messages(WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(WindowTest, ZOrderRegionsAndTopMostDecideWhichWindowIsHit)
{
    HWND bottom = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // A popup with a parent argument is owned by that window and is not its child: it stays a
    // top-level window, placed above its owner.
    HWND owned = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, bottom);
    HWND topmost = Make(WS_POPUP | WS_VISIBLE, 80, 80, 50, 50, nullptr, WS_EX_TOPMOST);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), owned);
    EXPECT_EQ(WindowFromPoint(POINT{90, 90}), topmost);
    // Raising the owner keeps its owned window above it.
    SetWindowPos(bottom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), owned);
    EXPECT_EQ(WindowFromPoint(POINT{90, 90}), topmost) << "top-most windows stay above";
    // Losing the top-most state does not by itself put the window below the others; raising the
    // other one afterwards does.
    SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(bottom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{90, 90}), bottom);

    // A window shows and takes input only inside its region.
    ShowWindow(owned, SW_HIDE);
    // The region belongs to the window once it is set, so the test does not delete it.
    SetWindowRgn(bottom, CreateEllipticRgn(0, 0, 100, 100), TRUE);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), bottom);
    // The point 2,2 is about 68 from the centre at 50,50, outside the radius of 50, so the hit
    // falls through to the desktop.
    EXPECT_EQ(WindowFromPoint(POINT{2, 2}), GetDesktopWindow());

    // Children: the deepest visible child under the point.
    HWND child = Make(WS_CHILD | WS_VISIBLE, 40, 40, 20, 20, bottom);
    EXPECT_EQ(WindowFromPoint(POINT{45, 45}), child);
    POINT inParent{45, 45};
    EXPECT_EQ(ChildWindowFromPoint(bottom, inParent), child);
    POINT p{5, 5};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 45);
    // The result packs the shift between the two windows, x in the low word and y in the high one.
    // The child sits at 40,40 in its parent.
    EXPECT_EQ(MapWindowPoints(child, bottom, &p, 1), MAKELONG(40, 40));
}

TEST_F(WindowTest, KeysGoToTheFocusWindowAndTranslateIntoCharacters)
{
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    SetFocus(hwnd);
    Log().clear();
    // The key is given by its virtual code and the character it types comes along with it; that
    // character is what WM_CHAR must carry.
    quorix::win::InjectKey(WM_KEYDOWN, 'A', 'a');
    // Down at once for the keyboard, but not yet for a thread that has not read the press.
    EXPECT_LT(GetAsyncKeyState('A'), 0);
    // A negative value means the key is down. GetKeyState follows the messages this thread has
    // read, and the press is still in its queue.
    EXPECT_GE(GetKeyState('A'), 0);
    quorix::win::InjectKey(WM_KEYUP, 'A');
    Pump();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
    EXPECT_EQ(Log()[1].wParam, static_cast<WPARAM>('a'));
    EXPECT_GE(GetKeyState('A'), 0);
}

TEST_F(WindowTest, PostQuitMessageEndsTheLoopAfterThePostedMessages)
{
    HWND hwnd = Make(WS_POPUP, 0, 0, 10, 10);
    PostMessage(hwnd, WM_USER, 0, 0);
    // The quit is asked for while a message still waits, and that message must come out first.
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    // GetMessage returns zero for WM_QUIT, and wParam carries the exit code.
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace

namespace {

// The loop looks through the windows for a paint only after something could
// have made one due; each way a waiting window comes into sight counts.
TEST_F(WindowTest, AWindowInvalidatedOutOfSightIsPaintedWhenItComesIntoSight)
{
    // Each way gets a fresh set of windows and changes one thing that brings the waiting child
    // into sight. The name is used for the trace and to pick the set-up below.
    const std::vector<std::pair<const char*, std::function<void(HWND top, HWND hidden, HWND child)>>> ways{
        {"its parent shown", [](HWND, HWND hidden, HWND) { ShowWindow(hidden, SW_SHOWNA); }},
        {"its top-level window restored",
         [](HWND, HWND hidden, HWND) {
             // Pumping while the window is minimized gives the loop a chance to look and find
             // nothing due, so the restore has to make it look again.
             ShowWindow(hidden, SW_SHOWMINNOACTIVE);
             Pump();
             ShowWindow(hidden, SW_SHOWNOACTIVATE);
         }},
        {"its style made visible",
         [](HWND, HWND, HWND child) { SetWindowLongPtr(child, GWL_STYLE, WS_CHILD | WS_VISIBLE); }},
        {"moved into a shown window", [](HWND top, HWND, HWND child) { SetParent(child, top); }},
    };
    for (const auto& [way, bringIntoSight] : ways) {
        SCOPED_TRACE(way);
        HWND top = Make(WS_POPUP, 0, 0, 40, 20);
        SetWindowLongPtr(top, GWLP_USERDATA, RGB(255, 0, 0));
        ShowWindow(top, SW_SHOWNA);
        HWND hidden = Make(WS_POPUP, 50, 0, 40, 20);
        // In this case the parent is shown and the child lacks WS_VISIBLE; in the others the child
        // has the style and its parent is what keeps it out of sight.
        const bool hiddenByStyle = std::string(way) == "its style made visible";
        if (hiddenByStyle)
            ShowWindow(hidden, SW_SHOWNA);
        HWND child = Make(WS_CHILD | (hiddenByStyle ? 0 : WS_VISIBLE), 0, 0, 10, 10, hidden);
        SetWindowLongPtr(child, GWLP_USERDATA, RGB(0, 0, 255));
        Pump();
        InvalidateRect(child, nullptr, FALSE);
        Pump();
        MSG m;
        ASSERT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "nothing in sight waits";
        bringIntoSight(top, hidden, child);
        Pump();
        HDC dc = GetDC(child);
        // Blue can come only from the child's own paint, so it proves that the delayed paint
        // arrived.
        EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
        ReleaseDC(child, dc);
    }
}

// Paints come out top-level by top-level in the Z order, each window before its
// children, whatever order the windows were invalidated in; only windows
// still invalid, shown and alive have one, and a filter takes only its own.
TEST_F(WindowTest, PaintsComeOutInTheOrderOfTheTreesAndOnlyForWindowsStillInvalid)
{
    // Takes the due paints one by one and dispatches each, which validates its window. Without the
    // dispatch the same paint would be returned forever.
    const auto paints = [](HWND filter = nullptr) {
        std::vector<HWND> order;
        MSG m;
        while (PeekMessage(&m, filter, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            order.push_back(m.hwnd);
            DispatchMessage(&m);
        }
        return order;
    };
    // WS_CLIPCHILDREN keeps the invalidation of a parent from reaching its children, so each
    // window below is invalid just by its own call.
    HWND lower = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 40, 40);
    HWND first = Make(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 20, 20, lower);
    HWND inner = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first);
    HWND above = Make(WS_CHILD | WS_VISIBLE, 20, 0, 20, 20, lower);
    HWND hidden = Make(WS_CHILD, 0, 20, 20, 20, lower);
    HWND upper = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 0, 40, 40);
    HWND gone = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, upper);
    Pump();

    for (HWND w : {inner, hidden, first, gone, above, lower, upper})
        InvalidateRect(w, nullptr, FALSE);
    ValidateRect(above, nullptr);
    DestroyWindow(gone);
    // Three drop out: the hidden child, the one validated again and the one destroyed. The upper
    // tree comes first although it was invalidated last.
    EXPECT_EQ(paints(), (std::vector<HWND>{upper, lower, first, inner}));

    InvalidateRect(inner, nullptr, FALSE);
    EXPECT_TRUE(paints(upper).empty()) << "the one due is not the filter's";
    // A filter takes in the windows below it, so the paint of a grandchild matches.
    EXPECT_EQ(paints(lower), std::vector<HWND>{inner});
    InvalidateRect(inner, nullptr, FALSE);
    InvalidateRect(above, nullptr, FALSE);
    EXPECT_EQ(paints(), (std::vector<HWND>{above, inner})) << "a sibling above first";
    EXPECT_TRUE(paints().empty());
}

TEST_F(WindowTest, HiddenAndMinimisedWindowsHaveNothingToDrawOn)
{
    HWND hwnd = Make(WS_POPUP, 0, 0, 30, 30);
    RECT box{};
    // A hidden window still hands out a DC; its empty clip region is what keeps drawing off the
    // screen.
    HDC dc = GetDC(hwnd);
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    ReleaseDC(hwnd, dc);
    ShowWindow(hwnd, SW_SHOW);
    dc = GetDC(hwnd);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 30);
    ReleaseDC(hwnd, dc);
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    dc = GetDC(hwnd);
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    ReleaseDC(hwnd, dc);
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
}

TEST_F(WindowTest, MinimizingHidesTheOwnedWindowsAndRestoringShowsThoseItHid)
{
    HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 30, 30);
    // The two owned windows are made without Make, so TearDown does not know them and the test
    // destroys them at its end.
    HWND shown = CreateWindowEx(0, "Quorix_Test_WndClass", "o", WS_POPUP | WS_VISIBLE, 40, 0, 20, 20, owner, nullptr,
                                nullptr, nullptr);
    HWND hidden = CreateWindowEx(0, "Quorix_Test_WndClass", "o", WS_POPUP, 40, 30, 20, 20, owner, nullptr, nullptr,
                                 nullptr);
    HWND other = Make(WS_POPUP | WS_VISIBLE, 70, 0, 20, 20);
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(shown));
    EXPECT_TRUE(IsWindowVisible(other));
    // Hiding the minimized owner and showing it again must also bring back the windows that
    // minimizing hid, not just SW_RESTORE.
    ShowWindow(owner, SW_HIDE);
    ShowWindow(owner, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(shown)) << "back with its owner";
    EXPECT_FALSE(IsWindowVisible(hidden)) << "one hidden before stays hidden";

    // One the program hid meanwhile stays hidden.
    ShowWindow(owner, SW_MINIMIZE);
    // Hiding it here withdraws it from the set that comes back with the owner, though it was out
    // of sight already.
    ShowWindow(shown, SW_HIDE);
    ShowWindow(owner, SW_RESTORE);
    EXPECT_FALSE(IsWindowVisible(shown));
    DestroyWindow(shown);
    DestroyWindow(hidden);
}

}  // namespace

namespace {

// A child that clips its siblings loses what the shown ones above it cover,
// and nothing to those beside it, hidden or below it.
TEST_F(WindowTest, AChildClippingItsSiblingsDrawsOnlyWhereNoneShownAboveItLies)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 80, 20);
    // Covers the whole parent but was created first, so it lies below the clipping child and takes
    // nothing from it.
    Make(WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, top);
    HWND clipped = Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 30, 20, top);
    Make(WS_CHILD | WS_VISIBLE, 20, 0, 30, 20, top);
    Make(WS_CHILD, 0, 0, 10, 20, top);
    Make(WS_CHILD | WS_VISIBLE, 60, 0, 10, 20, top);
    Pump();
    const HDC dc = GetDC(clipped);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    // The clipping child spans 0 to 30 and the shown sibling above it 20 to 50, which leaves 0 to
    // 20, still one rectangle. The sibling at 60 does not touch it.
    EXPECT_EQ(box.right, 20) << "the shown sibling above covers the rest";
    EXPECT_NE(GetPixel(dc, 5, 5), CLR_INVALID) << "the hidden one covers nothing";
    EXPECT_EQ(GetPixel(dc, 25, 5), CLR_INVALID);
    ReleaseDC(clipped, dc);
}

TEST_F(WindowTest, InvalidationReachesChildrenOnlyWhenThePartAsksForThem)
{
    HWND clipping = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 40, 40);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, clipping);
    HWND plain = Make(WS_POPUP | WS_VISIBLE, 50, 0, 40, 40);
    HWND plainChild = Make(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, plain);
    Pump();
    RECT update{};
    InvalidateRect(clipping, nullptr, FALSE);
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE)) << "WS_CLIPCHILDREN keeps children out";
    InvalidateRect(plain, nullptr, FALSE);
    EXPECT_TRUE(GetUpdateRect(plainChild, &update, FALSE));
    // The flag overrides the parent's WS_CLIPCHILDREN, which kept the child valid in the first
    // call.
    RedrawWindow(clipping, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    EXPECT_TRUE(GetUpdateRect(child, &update, FALSE)) << "RDW_ALLCHILDREN reaches them all";
    Pump();
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
}

}  // namespace
