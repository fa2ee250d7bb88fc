/*
 * Checks the window wrapper and the application object by sending them messages: routing through
 * message maps, one window per object, reflected colour requests, nested modal loops, quit
 * handling, timers and program start. The handlers of CBaseWnd and CDerivedWnd append to one log,
 * from which a test reads which handler ran and in what order. The tests share a thread and its
 * message queue, so a quit left behind by one would end a loop in the next.
 */
#include "platform/mfc/WinApp.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/window/Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The id is known only at run time. The message map names this variable, and the routing test
// fills it before it creates its window.
UINT g_registered = 0;

// A window class registered the way the skinned controls do it: DefWindowProcA as its procedure.
const char* PlainClass()
{
    // The static initialiser runs once per process, since registering the same class name a second
    // time would fail.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Quorix_MfcTest_WndClass";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return "Quorix_MfcTest_WndClass";
}

class CBaseWnd : public CWnd {
public:
    std::vector<std::string> log;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        log.push_back("create");
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnTimer(UINT_PTR id) { log.push_back("base timer " + std::to_string(id)); }
    afx_msg void OnLButtonDown(UINT, CPoint point)
    {
        log.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    // The answer depends on wParam, so 42 for a sent 41 proves that both the argument and the
    // result pass through the map.
    afx_msg LRESULT OnRecomposite(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam + 1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_USER + 0x1A, OnRecomposite)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    bool postNcDestroyCalled = false;
    int modalResult = 0;

protected:
    // Timer 2 doubles as the signal that ends the modal loop with 7; other ids are only logged.
    afx_msg void OnTimer(UINT_PTR id)
    {
        log.push_back("derived timer " + std::to_string(id));
        if (id == 2)
            EndModalLoop(7);
    }
    afx_msg void OnPlay() { log.push_back("play"); }
    afx_msg void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    afx_msg LRESULT OnRegistered(WPARAM, LPARAM) { return 99; }
    void PostNcDestroy() override { postNcDestroyCalled = true; }
    DECLARE_MESSAGE_MAP()
};

// WM_TIMER is mapped in both classes and the derived entry wins, while creation and button
// messages are found in the base map. The command range includes both ends: 575 and 576 reach
// OnRange, 577 matches nothing.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_TIMER()
    ON_COMMAND(574, OnPlay)
    ON_COMMAND_RANGE(575, 576, OnRange)
    ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
END_MESSAGE_MAP()

TEST(CWnd, MessageMapsRouteMessagesToTheMostDerivedHandler)
{
    g_registered = RegisterWindowMessage("Quorix_SysTrayMenu_Notification");
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, PlainClass(), "x", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"create"})) << "bound before WM_CREATE";
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    wnd.SendMessage(WM_TIMER, 3);
    wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(4, 5));
    // The high word is 1 and the low word is 574, so the command must be matched on the low word
    // alone.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(574, 1));  // from an accelerator
    wnd.SendMessage(WM_COMMAND, 576);
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 577), 0) << "unhandled commands fall through";
    EXPECT_EQ(wnd.SendMessage(WM_USER + 0x1A, 41), 42);
    EXPECT_EQ(wnd.SendMessage(g_registered), 99);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"create", "derived timer 3", "down 4,5", "play", "range 576"}));

    char text[8];
    wnd.GetWindowText(text, sizeof(text));
    EXPECT_STREQ(text, "x") << "unhandled messages reach the class procedure";

    // The handle is kept aside because m_hWnd is null after the destruction, and the lookup below
    // needs the old value.
    const HWND hwnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(wnd.postNcDestroyCalled);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(CWnd, AnObjectHoldingAWindowMakesNoSecond)
{
    HWND first = nullptr;
    {
        CDerivedWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, PlainClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        first = wnd.m_hWnd;
        // The refused call must leave m_hWnd as it was; replacing it would lose track of the first
        // window.
        EXPECT_FALSE(wnd.CreateEx(0, PlainClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        EXPECT_EQ(wnd.m_hWnd, first);
    }
    // Nothing destroyed the window explicitly: leaving the scope ran the destructor, which must
    // also drop the handle from the permanent map.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(CWnd::FromHandlePermanent(first), nullptr);
}

class CColouredControl : public CWnd {
public:
    // Returning TRUE makes *result the answer the parent's SendMessage gives; FALSE leaves the
    // request to the parent's default handling.
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        if (message != WM_CTLCOLOREDIT)
            return FALSE;
        *result = 7;
        return TRUE;
    }
};

TEST(CWnd, ColourRequestsAreReflectedToTheControlsObject)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "p", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CColouredControl control;
    ASSERT_TRUE(control.CreateEx(0, PlainClass(), "c", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, nullptr));
    const auto from = reinterpret_cast<LPARAM>(control.m_hWnd);
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLOREDIT, 0, from), 7);
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, 0, from), 0) << "the control declined";
    parent.DestroyWindow();
}

TEST(CWnd, ModalLoopsNestAndKeepTimersRunning)
{
    CDerivedWnd outer;
    ASSERT_TRUE(outer.CreateEx(0, PlainClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CDerivedWnd inner;
    ASSERT_TRUE(inner.CreateEx(0, PlainClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The outer loop's timer opens the inner loop; the inner one's timer ends it, then the outer ends.
    static CDerivedWnd* innerWnd;
    innerWnd = &inner;
    // A timer procedure is a plain function pointer, so the lambda can capture nothing and reaches
    // the inner window through the static pointer.
    SetTimer(outer.m_hWnd, 1, 5, [](HWND h, UINT, UINT_PTR, DWORD) {
        // This has to come before the inner loop, which dispatches the outer window's timers too
        // and would otherwise enter this callback again.
        KillTimer(h, 1);
        SetTimer(innerWnd->m_hWnd, 2, 5, nullptr);
        innerWnd->modalResult = innerWnd->RunModalLoop();
        CWnd::FromHandlePermanent(h)->EndModalLoop(3);
    });
    EXPECT_EQ(outer.RunModalLoop(), 3);
    EXPECT_EQ(inner.modalResult, 7);
    // OnTimer ended the loop but left timer 2 running, so it is stopped here.
    KillTimer(inner.m_hWnd, 2);
}

// The loop takes each message as it finds it: what was posted runs first,
// then the quit ends the loop and stays for the loop outside.
TEST(CWnd, AQuitEndsAModalLoopAfterThePostedMessagesAndStaysForTheLoopOutside)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, PlainClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wnd.PostMessage(WM_COMMAND, 574, 0);
    PostQuitMessage(4);
    // Posted after the quit, yet it still runs: the quit is reported only once no posted messages
    // remain. The log therefore holds both "play" and "range 575".
    wnd.PostMessage(WM_COMMAND, 575, 0);
    EXPECT_EQ(wnd.RunModalLoop(), -1);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"create", "play", "range 575"}));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);
    // The quit was there exactly once, and taking it out leaves the queue empty of it for later
    // tests.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    wnd.DestroyWindow();
}

TEST(CWnd, TimersOfAWindowThatIsGoneLeaveTheThreadTimersAlone)
{
    static int ticks;
    ticks = 0;
    // Without a window the requested id is ignored and the system picks one, which the test then
    // reuses as the window timer's number.
    const UINT_PTR thread = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    ASSERT_NE(thread, 0u);
    CBaseWnd gone;
    ASSERT_TRUE(gone.CreateEx(0, PlainClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    gone.DestroyWindow();
    // The destroyed object's handle is null. Passed on to the system, a null handle with this id
    // would name the thread's own timer and kill it.
    EXPECT_FALSE(gone.KillTimer(thread));
    EXPECT_EQ(gone.SetTimer(thread, 5, nullptr), 0u);
    static bool late;
    late = false;
    // A second thread timer bounds the wait, because GetMessageA would block for ever if the first
    // one had been stopped.
    const UINT_PTR deadline = SetTimer(nullptr, 0, 2000, [](HWND, UINT, UINT_PTR, DWORD) { late = true; });
    MSG msg;
    while (ticks == 0 && !late && GetMessageA(&msg, nullptr, 0, 0))
        DispatchMessageA(&msg);
    EXPECT_GT(ticks, 0) << "the thread's timer of the same number still runs";
    KillTimer(nullptr, deadline);
    EXPECT_TRUE(KillTimer(nullptr, thread));
}

class CTestApp : public CWinApp {
public:
    int idle = 0;
    BOOL InitInstance() override
    {
        // The quit is posted before the loop starts, so the loop ends by itself and its code 5
        // becomes the result of AfxWinMain.
        PostQuitMessage(5);
        return TRUE;
    }
    BOOL OnIdle(LONG) override
    {
        ++idle;
        return FALSE;
    }
};

TEST(CWinApp, AfxWinMainRunsTheLoopUntilQuitWithTheCommandLine)
{
    CTestApp app;
    char program[] = "quorix", first[] = "song.mp3", second[] = "/play";
    char* argv[] = {program, first, second, nullptr};
    EXPECT_EQ(AfxWinMain(3, argv), 5);
    EXPECT_STREQ(app.m_lpCmdLine, "song.mp3 /play");
    EXPECT_EQ(AfxGetApp(), &app);
    // Disabling nests: after two FALSE calls, one TRUE still leaves modeless windows disabled, and
    // the second enables them.
    app.EnableModeless(FALSE);
    app.EnableModeless(FALSE);
    app.EnableModeless(TRUE);
    EXPECT_FALSE(app.IsModelessEnabled());
    app.EnableModeless(TRUE);
    EXPECT_TRUE(app.IsModelessEnabled());
}

}  // namespace
