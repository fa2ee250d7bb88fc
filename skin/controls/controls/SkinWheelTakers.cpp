#include "skin/controls/controls/SkinWheelTakers.h"

#include "platform/win32/Window.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/controls/SkinCtrl.h"

namespace {

// A greyed-out control does nothing with the wheel, so what holds it may.
bool Enabled(HWND control)
{
    const auto* skinned = dynamic_cast<const CSkinCtrl*>(CWnd::FromHandlePermanent(control));
    return !skinned || skinned->IsEnabled();
}

}  // namespace

bool SkinControlTakesWheel(HWND window, bool scrollsPage)
{
    const bool setsValue = !scrollsPage || ::GetFocus() == window;
    for (HWND at = window; at; at = ::GetParent(at))
        if (IsHwndOfClass(at, "Quorix_SkinCombobox_WndClass"))
            // Its open drop-down list scrolls, whatever has the focus.
            return Enabled(at) && (at != window || setsValue);
    if (IsHwndOfClass(window, "Quorix_SkinSlidebar_WndClass"))
        return setsValue && Enabled(window);
    const bool taker = IsHwndOfClass(window, "Quorix_SkinScrollbar_WndClass") ||
                       IsHwndOfClass(window, "Quorix_SkinListbox_WndClass");
    return taker && Enabled(window);
}
