#pragma once
// Where a popup menu opened at the mouse shows its top edge. With the setting
// "quorix_cfg/window:new_menu_behavior" a menu is raised so that it opens
// around the pointer rather than below it, and kept on the screen.

#include "platform/win32/Types.h"

// Whether menus opened at the mouse are raised.
bool IsNewMenuBehavior();
// y raised by `raise`, no lower than `lowest`, and never above the screen's top.
int RaisedMenuTop(int y, int raise, int lowest);
// Where the general menu of a component's frame window opens: asked for by
// the keyboard (-1, -1), just inside the frame's top-left corner; at the
// mouse, raised as above.
POINT FrameMenuPoint(HWND frame, POINT point);
