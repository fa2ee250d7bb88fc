/*
 * Works out where popup menus open, in screen coordinates, from the pointer's position, the frame
 * window and a setting read afresh on each call.
 */
#include "skin/manager/window/MenuPlacement.h"

#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowSystem.h"

#include <algorithm>

bool IsNewMenuBehavior()
{
    return g_ConfigSettings.GetValue("quorix_cfg/window:new_menu_behavior").GetVariant(0).GetBool();
}

int RaisedMenuTop(int y, int raise, int lowest)
{
    // The screen's top wins over lowest. With raise 75 and lowest 911, y 600 gives 525, 1000 gives
    // 911 and 50 gives 0.
    return std::max(0, std::min(y - raise, lowest));
}

POINT FrameMenuPoint(HWND frame, POINT point)
{
    constexpr int kRaise = 75;
    constexpr int kBottomMargin = 169;
    constexpr int kInset = 5;
    if (point.x == -1 && point.y == -1) {
        RECT window{};
        ::GetWindowRect(frame, &window);
        return POINT{window.left + kInset, window.top + kInset};
    }
    // Only y changes; without the setting the point is returned as it came.
    if (IsNewMenuBehavior())
        point.y = RaisedMenuTop(point.y, kRaise, ::GetSystemMetrics(SM_CYSCREEN) - kBottomMargin);
    return point;
}
