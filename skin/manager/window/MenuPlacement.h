#pragma once
// Where a popup menu opened at the mouse shows its top edge. With the setting
// "quorix_cfg/window:new_menu_behavior" a menu is raised so that it opens
// around the pointer rather than below it, and kept on the screen.

// Whether menus opened at the mouse are raised.
bool IsNewMenuBehavior();
// y raised by `raise`, no lower than `lowest`, and never above the screen's top.
int RaisedMenuTop(int y, int raise, int lowest);
