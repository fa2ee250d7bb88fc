/*
 * Decides which messages a panel window hands to its owner and sends them there. Some go as they
 * are, others have their mouse point converted first. If a page sits in a container, a message
 * passes through here at both levels.
 */
#include "skin/controls/windows/SkinScrollRelay.h"

#include "skin/controls/controls/SkinCtrl.h"

namespace {

bool RelayedUnchanged(UINT message)
{
    // The ranges rely on the numeric order of the message constants. The wheel needs no conversion
    // because its point is in screen coordinates.
    return (message >= WM_SKIN_LIST_ACTIVATE && message <= WM_SKIN_COMBO_SELCHANGE) || message == WM_SKIN_SCROLL_POSCHANGED ||
           message == WM_SKIN_SLIDE_VALUECHANGED ||
           (message >= WM_SKIN_EDIT_SETFOCUS && message <= WM_SKIN_DYNALINE_CHANGED) || message == WM_KEYDOWN ||
           message == WM_KEYUP || message == WM_COMMAND || message == WM_MOUSEWHEEL;
}

bool RelayedWithPoint(UINT message)
{
    return message == WM_SKIN_SCROLL_MOUSEMOVE || message == WM_SKIN_SLIDE_MOUSEMOVE ||
           (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK);
}

}  // namespace

bool RelayScrollMessage(HWND window, CWnd* owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool unchanged = RelayedUnchanged(message);
    if (!unchanged && !RelayedWithPoint(message))
        return false;
    // Without an owner there is nobody to tell; the message is still taken.
    const HWND target = owner ? owner->m_hWnd : nullptr;
    if (!target || !::IsWindow(target))
        return true;
    if (!unchanged) {
        // Signed: a captured drag left of or above the page has negative coordinates.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(window, &at);
        ::ScreenToClient(target, &at);
        // Keeps the low 16 bits of each coordinate, so -5 travels as 0xFFFB and the receiver has
        // to read it as signed.
        lParam = MAKELPARAM(at.x, at.y);
    }
    ::SendMessageA(target, message, wParam, lParam);
    return true;
}
