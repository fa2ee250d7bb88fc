/*
 * Runs the window helpers against real windows, a memory bitmap and registered resources, and a
 * timer host against a live message loop. MakeWindow gives the tests borderless popups and
 * children of one shared class, so the expected coordinates follow directly from the numbers
 * passed in. Each window test destroys its top-level window at the end, which takes the child
 * windows with it. The timer test also needs its thread to pump messages, since g_ticks grows only
 * when a timer callback is dispatched.
 */
#include "runtime/tasks/WindowTaskTimerHost.h"
#include "runtime/windows/WindowUtils.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/tasks/TaskMgr.h"
#include "tests/runtime/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using quorix::test::PumpUntil;

HWND MakeWindow(const char* title, DWORD style, HWND parent, int x, int y, int width, int height)
{
    // Registering on each call spares the tests a set-up step. The result is ignored; a failure
    // would show up as a null window handle.
    RegisterWndClass("Quorix_Test_WndClass", 0, nullptr, nullptr, nullptr);
    return CreateWindowExA(0, "Quorix_Test_WndClass", title, style, x, y, width, height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// A timer callback has no parameter for a context pointer, so the count has to live outside the
// test, which resets it before adding its task.
int g_ticks = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
}

}  // namespace

TEST(WindowUtils, ClassesPositionsAndRelativeRectangles)
{
    EXPECT_TRUE(RegisterWndClass("Quorix_Test_WndClass", 0, nullptr, nullptr, nullptr));
    const HWND parent = MakeWindow("parent", WS_POPUP, nullptr, 100, 100, 300, 200);
    const HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE, parent, 10, 20, 50, 40);
    ASSERT_TRUE(parent && child);
    // Class names match without regard to case, so the lower-case spelling must be accepted too.
    EXPECT_TRUE(IsHwndOfClass(child, "quorix_test_wndclass"));
    EXPECT_FALSE(IsHwndOfClass(child, "Quorix_Task_WndClass"));
    EXPECT_FALSE(IsHwndOfClass(nullptr, "Quorix_Test_WndClass"));

    // The popup has no border, so its client area starts at its window origin: left and top stay
    // 10 and 20, right is 10 + 50 and bottom 20 + 40.
    const RECT relative = GetClientRectRelativeTo(child, parent);
    EXPECT_EQ(relative.left, 10);
    EXPECT_EQ(relative.top, 20);
    EXPECT_EQ(relative.right, 60);
    EXPECT_EQ(relative.bottom, 60);

    CWnd childObject;
    childObject.Attach(child);
    EXPECT_TRUE(IsWindowOfClass(&childObject, "QUORIX_TEST_WNDCLASS"));
    EXPECT_FALSE(IsWindowOfClass(nullptr, "Quorix_Test_WndClass"));
    // The four numbers are edges, not a position and a size: with the parent at 100, bottom
    // becomes 100 + 36 = 136, where a height of 36 would have given 142.
    EXPECT_TRUE(SetWindowPosRect(&childObject, nullptr, 5, 6, 25, 36, SWP_NOZORDER));
    RECT moved{};
    GetWindowRect(child, &moved);
    EXPECT_EQ(moved.left, 105);
    EXPECT_EQ(moved.bottom, 136);

    // The returned style lacks the layered bit although the window has it afterwards, so it
    // describes the state before the change.
    EXPECT_EQ(SetWindowLayered(parent, true) & WS_EX_LAYERED, 0);
    EXPECT_NE(GetWindowLongPtrA(parent, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    SetWindowLayered(parent, false);
    EXPECT_EQ(GetWindowLongPtrA(parent, GWL_EXSTYLE) & WS_EX_LAYERED, 0);

    DestroyWindow(parent);
    // Destroying the parent destroyed the child too, so childObject now holds a dead handle. That
    // must yield 0, just as a null object does.
    EXPECT_EQ(SafeSetWindowPos(&childObject, nullptr, 0, 0, 1, 1, SWP_NOZORDER), 0);
    EXPECT_EQ(SafeSetWindowPos(nullptr, nullptr, 0, 0, 1, 1, SWP_NOZORDER), 0);
    childObject.Detach();
}

TEST(WindowUtils, FramesAroundAChild)
{
    const HWND parent = MakeWindow("parent", WS_POPUP, nullptr, 0, 0, 100, 100);
    const HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE, parent, 10, 10, 20, 20);
    // Clears whatever creation left to be painted, so the update rectangle read below comes from
    // InvalidateFrameAround alone.
    ValidateRect(parent, nullptr);
    InvalidateFrameAround(parent, child);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(parent, &dirty, FALSE));
    // The child covers 10 to 30 both ways and the frame lies one pixel outside it, giving 9 to 31
    // with exclusive right and bottom edges.
    EXPECT_EQ(dirty.left, 9);
    EXPECT_EQ(dirty.top, 9);
    EXPECT_EQ(dirty.right, 31);
    EXPECT_EQ(dirty.bottom, 31);

    const HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC holds a single monochrome pixel, so a 32-bit bitmap must be selected before
    // colours can be drawn and read back.
    const HBITMAP bitmap = CreateBitmap(40, 40, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    FillSolidRectXYWH(dc, 0, 0, 40, 40, RGB(255, 255, 255));
    DrawFrameAround(dc, parent, child, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 9, 9), RGB(255, 0, 0));
    // The child's last column is 29, so x = 30 is the frame's right side, while (20, 20) lies
    // inside the child and must stay white.
    EXPECT_EQ(GetPixel(dc, 30, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 255, 255));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(parent);
}

TEST(WindowUtils, ResourcesByNumberAndType)
{
    static const BYTE kLanguage[] = {'Q', 'L'};
    quorix::gdi::RegisterResource("Language", MAKEINTRESOURCEA(828), kLanguage, sizeof kLanguage);
    quorix::gdi::RegisterResource("Language", MAKEINTRESOURCEA(829), kLanguage, 0);
    const BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(LoadResourceData(828, "Language", data, size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(data[1], 'L');
    // An entry of size 0 counts as a failure and must also reset both outputs, which still hold
    // the values of resource 828.
    EXPECT_FALSE(LoadResourceData(829, "Language", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(LoadResourceData(830, "Language", data, size));
}

TEST(WindowTaskTimerHost, TimerTasksRunFromTheMessageLoopOnHiddenChildWindows)
{
    const HWND main = MakeWindow("main", WS_POPUP, nullptr, 0, 0, 10, 10);
    WindowTaskTimerHost host(main);
    // Installed before the TaskMgr exists and cleared after the inner scope has destroyed it, so
    // the manager has a host for its whole life.
    SetTaskTimerHost(&host);
    {
        TaskMgr tasks;
        g_ticks = 0;
        tasks.AddTask("TimeSync", Tick, 5, false, TASK_KIND_TIMER);
        CTask* task = tasks.FindTask("TimeSync");
        const HWND carrier = host.GetCarrier(*task);
        ASSERT_TRUE(carrier);
        EXPECT_TRUE(IsHwndOfClass(carrier, "Quorix_Task_WndClass"));
        EXPECT_EQ(GetParent(carrier), main);
        char title[64] = {};
        GetWindowTextA(carrier, title, sizeof title);
        EXPECT_STREQ(title, "TimeSync");

        ASSERT_TRUE(PumpUntil([] { return g_ticks >= 3; }));
        tasks.SuspendTask("TimeSync");
        const int ticks = g_ticks;
        // The condition is false throughout, so the loop keeps dispatching for two seconds and a
        // timer that was still running would raise the count.
        PumpUntil([] { return false; }, std::chrono::seconds(2));
        EXPECT_EQ(g_ticks, ticks);
        tasks.ResumeTask("TimeSync");
        EXPECT_TRUE(PumpUntil([ticks] { return g_ticks > ticks; }));
        tasks.RemoveAllTasks();
        EXPECT_FALSE(IsWindow(carrier));
    }
    SetTaskTimerHost(nullptr);
    DestroyWindow(main);
}
