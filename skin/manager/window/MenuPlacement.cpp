#include "skin/manager/window/MenuPlacement.h"

#include "config/ConfigStores.h"

#include <algorithm>

bool IsNewMenuBehavior()
{
    return g_ConfigSettings.GetValue("quorix_cfg/window:new_menu_behavior").GetVariant(0).GetBool();
}

int RaisedMenuTop(int y, int raise, int lowest)
{
    return std::max(0, std::min(y - raise, lowest));
}
