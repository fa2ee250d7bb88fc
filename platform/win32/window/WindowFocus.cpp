// Focus, activation, capture and enabling. The program keeps its windows on one thread,
// so one focus, one active window and one capture serve it.
#include "platform/win32/window/DesktopFocus.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowObject.h"

namespace quorix::win {
namespace {

// These handles may outlive their windows, so read them through the getters below, which check
// them with Lookup.
struct FocusState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
};

FocusState& State()
{
    static FocusState state;
    return state;
}

}  // namespace

// Clears the handles silently: no WM_KILLFOCUS, WM_ACTIVATE or WM_CAPTURECHANGED is sent from
// here.
void ForgetFocusState(Window* w)
{
    FocusState& s = State();
    const HWND h = w->Handle();
    if (s.focus == h)
        s.focus = nullptr;
    if (s.active == h)
        s.active = nullptr;
    if (s.capture == h)
        s.capture = nullptr;
}

}  // namespace quorix::win

using namespace quorix::win;

// A handle that Lookup no longer finds reads as null, so callers never get a stale focus.
HWND GetFocus() { return Lookup(State().focus) ? State().focus : nullptr; }
HWND GetActiveWindow() { return Lookup(State().active) ? State().active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }
HWND GetCapture() { return Lookup(State().capture) ? State().capture : nullptr; }

// Returns the window that was active before, or null for a handle that names no window. Passing
// null deactivates.
HWND SetActiveWindow(HWND hWnd)
{
    Window* w = Lookup(hWnd);
    if (hWnd && !w)
        return nullptr;
    // Only top-level windows are activated; a child stands for the one that contains it.
    if (w)
        w = TopLevelOf(w);
    const HWND previous = GetActiveWindow();
    const HWND next = w ? w->Handle() : nullptr;
    if (previous == next)
        return previous;
    // Stored before any message goes out, so a handler that calls GetActiveWindow already sees the
    // new window.
    State().active = next;
    // The window that loses activation hears of it first, with the one that
    // gains it; the high word tells each whether it is minimized.
    if (previous)
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous) ? 1 : 0),
                     reinterpret_cast<LPARAM>(next));
    // The WM_ACTIVATE handler above may have destroyed next or activated another window; then this
    // message would be false.
    if (next && Lookup(next) && State().active == next)
        SendMessageA(next, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(next) ? 1 : 0),
                     reinterpret_cast<LPARAM>(previous));
    // With no active window, no window keeps the focus either.
    if (!next && GetFocus())
        SetFocus(nullptr);
    return previous;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    SetActiveWindow(hWnd);
    // Only a window without a parent is raised; for a child, just its top-level window is
    // activated.
    if (!w->parent) {
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Keys reach the program only through a window of its own that the
        // desktop has given the keyboard: the window brought forward asks for it.
        if (WindowDisplay* display = InstalledDisplay())
            display->Activate(hWnd);
    }
    return TRUE;
}

// Null takes the focus away from every window. An unknown or disabled window is refused and the
// focus stays where it was.
HWND SetFocus(HWND hWnd)
{
    Window* w = Lookup(hWnd);
    if (hWnd && (!w || (w->style & WS_DISABLED)))
        return nullptr;
    const HWND previous = GetFocus();
    if (previous == hWnd)
        return previous;
    // The containing top-level window is activated first, unless WS_EX_NOACTIVATE forbids it.
    if (w && GetActiveWindow() != TopLevelOf(w)->Handle() && !(TopLevelOf(w)->exStyle & WS_EX_NOACTIVATE)) {
        SetActiveWindow(TopLevelOf(w)->Handle());
        // A WM_ACTIVATE handler may itself have set this focus; going on would send the focus
        // messages twice.
        if (GetFocus() == hWnd)
            return previous;
    }
    State().focus = hWnd;
    if (previous)
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // Skipped when the WM_KILLFOCUS handler destroyed the window or moved the focus elsewhere.
    if (hWnd && Lookup(hWnd) && State().focus == hWnd)
        SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

// Null does not release the capture: it returns null and changes nothing. Use ReleaseCapture for
// that.
HWND SetCapture(HWND hWnd)
{
    if (!Lookup(hWnd))
        return nullptr;
    const HWND previous = GetCapture();
    State().capture = hWnd;
    if (previous && previous != hWnd)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return previous;
}

// The capture is cleared before the message is sent, so the handler finds it already gone.
BOOL ReleaseCapture()
{
    const HWND previous = GetCapture();
    State().capture = nullptr;
    if (previous)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// Returns whether the window was disabled before, not whether the call succeeded: enabling a
// disabled window gives TRUE.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing changes, so no WM_ENABLE is sent.
    if (wasDisabled == !bEnable)
        return wasDisabled;
    if (bEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        const HWND focus = GetFocus();
        // A focused descendant loses the focus too, since it can no longer be reached through its
        // disabled ancestor.
        if (focus && (focus == hWnd || IsChild(hWnd, focus)))
            SetFocus(nullptr);
        if (GetCapture() == hWnd)
            ReleaseCapture();
    }
    SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    const Window* w = Lookup(hWnd);
    return w && !(w->style & WS_DISABLED);
}

// Asks for the desktop's keyboard only when top is active, visible and not minimized, and no other
// program's window is active. The desktop itself being active does not count as another program;
// frame is only there to satisfy the call.
void quorix::win::TakeDesktopKeyboard(HWND top)
{
    WindowDisplay* display = InstalledDisplay();
    RECT frame{};
    bool desktop = false;
    if (!display || GetActiveWindow() != top || IsIconic(top) || !IsWindowVisible(top) ||
        (display->ForeignActiveWindow(frame, desktop) && !desktop))
        return;
    display->Activate(top);
}
