#include "skin/controls/controls/SkinWheelTakers.h"

#include "platform/win32/Window.h"
#include "runtime/windows/WindowUtils.h"

bool SkinControlTakesWheel(HWND window)
{
    for (HWND at = window; at; at = ::GetParent(at))
        if (IsHwndOfClass(at, "Quorix_SkinCombobox_WndClass"))
            return true;
    return IsHwndOfClass(window, "Quorix_SkinScrollbar_WndClass") ||
           IsHwndOfClass(window, "Quorix_SkinSlidebar_WndClass") || IsHwndOfClass(window, "Quorix_SkinListbox_WndClass");
}
