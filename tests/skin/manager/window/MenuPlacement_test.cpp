/*
 * Checks where FrameMenuPoint opens a window's menu, with the new menu behaviour off and on. The
 * setting lives in the global g_ConfigSettings, so each case sets it before the call and the test
 * turns it off at the end.
 */
#include "skin/manager/window/MenuPlacement.h"

#include "config/ConfigStores.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowSystem.h"

#include <gtest/gtest.h>

namespace {

void SetNewMenuBehavior(bool on)
{
    g_ConfigSettings.GetOrAddValue("quorix_cfg/window:new_menu_behavior", ConfigKind_Bool, 1, 1).SetFirstBool(on);
}

TEST(MenuPlacement, AFramesMenuOpensInsideItsCornerFromTheKeyboardAndRaisedAtTheMouse)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "Static", "", WS_POPUP, 40, 60, 100, 80, nullptr, nullptr));
    RECT placed{};
    ::GetWindowRect(frame.GetSafeHwnd(), &placed);
    const int screen = ::GetSystemMetrics(SM_CYSCREEN);
    // Raising lifts the menu by 75: 400 becomes 325. 30 would become -45 and is held at 0, and a
    // request at the screen's bottom is held at 169 above it. The point (-1, -1) ignores the
    // setting.
    struct Case {
        bool raised;
        POINT asked;
        POINT shown;
    } cases[] = {
        {false, {-1, -1}, {placed.left + 5, placed.top + 5}},
        {true, {-1, -1}, {placed.left + 5, placed.top + 5}},
        {false, {300, 400}, {300, 400}},
        {true, {300, 400}, {300, 325}},
        {true, {300, 30}, {300, 0}},
        {true, {300, screen}, {300, screen - 169}},
    };
    for (const Case& c : cases) {
        SetNewMenuBehavior(c.raised);
        const POINT shown = FrameMenuPoint(frame.GetSafeHwnd(), c.asked);
        EXPECT_EQ(shown.x, c.shown.x) << c.asked.x << "," << c.asked.y << " raised " << c.raised;
        EXPECT_EQ(shown.y, c.shown.y) << c.asked.x << "," << c.asked.y << " raised " << c.raised;
    }
    SetNewMenuBehavior(false);
}

}  // namespace
