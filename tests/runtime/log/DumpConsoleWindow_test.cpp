/*
 * Runs the debug console with real windows: opens it, finds it among the top-level windows, sends
 * it button commands and reads the texts back from its controls. Logged lines wait in a queue
 * until a timer tick moves them to a list box, so the tests either pump messages or call OnTimer
 * themselves. Repaints are judged by pending update regions, which means everything has to be
 * painted with Settle() before Invalid() can tell something new.
 */
#include "runtime/log/DumpConsoleWindow.h"

#include "platform/win32/Controls.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/Window.h"
#include "runtime/log/DumpContext.h"
#include "runtime/windows/WindowUtils.h"
#include "tests/runtime/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quorix::test::PumpUntil;

// LB_GETTEXT is given no buffer size, so the lines read here have to be shorter than 512 bytes.
std::string Line(HWND list, int index)
{
    char text[512] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Walks the top-level windows from the front of the Z order and returns the first one of the
// class, or null. If two consoles were open, the front one would be found.
HWND FindTopLevel(const char* windowClass)
{
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        if (IsHwndOfClass(window, windowClass))
            return window;
    return nullptr;
}

std::string Text(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Paints what waits to be painted, in the window and its children.
void Settle(HWND window)
{
    // UpdateWindow paints at once, and only where an update region is pending. What Invalid()
    // finds later has therefore been invalidated since.
    UpdateWindow(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        UpdateWindow(child);
}

// How many of the window and its shown children wait to be painted.
int Invalid(HWND window)
{
    // With a null rectangle and FALSE the call only asks whether something is pending; it neither
    // erases nor validates, so counting changes nothing.
    int count = GetUpdateRect(window, nullptr, FALSE) ? 1 : 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        count += IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE) ? 1 : 0;
    return count;
}

}  // namespace

TEST(DumpConsoleWindow, ConsoleArgumentOpensTheWindowWhoseTimersShowTheLines)
{
    DumpContext console;
    const char* argv[] = {"quorix", "-console"};
    console.ApplyCommandLine(2, argv);
    ASSERT_TRUE(console.HasWindow());
    const HWND window = FindTopLevel("Quorix_DumpContext_WndClass");
    ASSERT_TRUE(window);
    EXPECT_EQ(Text(window), "Quorix v0.1.1.2 - DumpContext");
    RECT place{};
    GetWindowRect(window, &place);
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(place.right - place.left, 1000);

    // Both consoles have the id 55567; console 1 is the one shown at first.
    std::vector<HWND> consoles;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == 55567)
            consoles.push_back(child);
    ASSERT_EQ(consoles.size(), 2u);
    // GetDlgItem cannot tell two controls with the same id apart, so visibility decides which one
    // is console 1.
    const HWND first = IsWindowVisible(consoles[0]) ? consoles[0] : consoles[1];
    const HWND second = first == consoles[0] ? consoles[1] : consoles[0];
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_FALSE(IsWindowVisible(second));
    // Folding of repeats is the console's own test: two calls here may fall
    // into different milliseconds and so make different lines.
    DumpContext::Log(&console, "LoadingMgr: %d songs", 3);
    DumpContext::Log(&console, "done");
    // Nobody calls OnTimer here: the window's own timer has to fire while messages are pumped.
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(first, LB_GETCOUNT, 0, 0) == 2; }));
    EXPECT_TRUE(Line(first, 0).ends_with(" - LoadingMgr: 3 songs"));
    EXPECT_TRUE(Line(first, 1).ends_with(" - done"));

    const HWND status = GetDlgItem(window, 65535);
    ASSERT_TRUE(PumpUntil([&] { return Text(status).starts_with("CPU: "); })) << Text(status);

    // With nothing new, a tick of the timer repaints nothing.
    Settle(window);
    // A clean start is required, or a paint left over from opening the window would be blamed on
    // the tick.
    ASSERT_EQ(Invalid(window), 0);
    console.OnTimer(1);
    EXPECT_EQ(Invalid(window), 0);
    DumpContext::Log(&console, "one more");
    console.OnTimer(1);
    EXPECT_TRUE(GetUpdateRect(first, nullptr, FALSE));

    // SendMessageA returns only after the window has handled the command, so each effect can be
    // checked right away. 573 swaps the visible console, 5555 toggles the following and 595 writes
    // the task report to the second console.
    SendMessageA(window, WM_COMMAND, 573, 0);
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowVisible(second));
    SendMessageA(window, WM_COMMAND, 5555, 0);
    EXPECT_EQ(Text(GetDlgItem(window, 5555)), "AutoFollow: Off");
    SendMessageA(window, WM_COMMAND, 595, 0);
    EXPECT_EQ(Line(second, 0), ">> === Tasks =====================");

    // The DumpContext outlives its window: once that is gone, the next line stays queued for
    // console 0 and the pending count is 1.
    DestroyWindow(window);
    EXPECT_FALSE(console.HasWindow());
    DumpContext::Log(&console, "kept while the window is closed");
    EXPECT_EQ(console.GetPendingCount(0), 1u);
    // The switch is static and outlasts this console, so it is set for the tests that follow.
    DumpContext::SetLoggingOff(false);
}

TEST(DumpConsoleWindow, StatusLineIsRepaintedOnlyWhenItChanges)
{
    DumpContext owner;
    // Makes the window without the command line and without logging, so that the status text is
    // the only thing that changes.
    const std::unique_ptr<DumpConsoleSurface> surface = DumpConsoleWindow::Make(owner);
    ASSERT_TRUE(surface);
    const auto& console = static_cast<const DumpConsoleWindow&>(*surface);
    const HWND window = console.GetWindow();
    const HWND status = GetDlgItem(window, 65535);
    surface->SetStatusText("CPU: 3 (0.25)%");
    EXPECT_TRUE(GetUpdateRect(status, nullptr, FALSE));
    Settle(window);
    // The same text again must not touch the control; the single digit that differs further down
    // is enough to invalidate it.
    surface->SetStatusText("CPU: 3 (0.25)%");
    EXPECT_EQ(Invalid(window), 0);
    surface->SetStatusText("CPU: 4 (0.25)%");
    EXPECT_TRUE(GetUpdateRect(status, nullptr, FALSE));
    EXPECT_EQ(Text(status), "CPU: 4 (0.25)%");
}
