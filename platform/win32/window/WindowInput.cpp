/*
 * Turns raw pointer and key events into window messages and answers questions about keys, pointer
 * and cursor shape. InjectMouse and InjectKey first record an event in one shared state, then pick
 * a target window and post the message to it. TrackMouseEvent arms hover and leave reports:
 * CheckInputTimers delivers the hovers, and InjectMouse notices when the pointer has left. One
 * mutex guards the state, and it is released before window lookups, sends and posts, because
 * painting takes the window tree's lock first and this one second.
 */
#include "platform/win32/window/WindowInput.h"

#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowObject.h"

#include <array>
#include <atomic>

namespace quorix::win {
namespace {

// Times are in milliseconds, the distance in pixels along each axis.
constexpr UINT kDoubleClickTime = 500;
constexpr UINT kHoverTime = 400;
constexpr int kDoubleClickDistance = 2;

// The mutex guards every field except hovering, which may also be read without it.
struct InputState {
    std::mutex mutex;
    POINT cursor{0, 0};
    std::array<BYTE, 256> keys{};  // bit 7: down, bit 0: toggled; as the last event left them
    // The keys as they were before each recent key event, by event number: a key message
    // read later sees the keys of its own moment, not those of events still queued behind it.
    DWORD keyEvents = 0;
    // A ring of 64 snapshots indexed by event number modulo 64, so event 65 overwrites the slot of
    // event 1.
    std::array<std::array<BYTE, 256>, 64> keysBefore{};
    HWND tracked = nullptr;
    DWORD trackFlags = 0;
    UINT hoverTime = kHoverTime;
    std::optional<Clock::time_point> hoverDue;
    // Whether hoverDue is set, read without the lock: the loop asks on every
    // message, and a hover is seldom tracked.
    std::atomic<bool> hovering{false};
    // Null means that the next button press cannot complete a double click.
    HWND lastClickWindow = nullptr;
    UINT lastClickMessage = 0;
    Clock::time_point lastClickTime;
    POINT lastClickPoint{0, 0};
    HCURSOR cursorShape = nullptr;
    // Starts at zero, which counts as shown; it falls below zero only when hides outnumber shows.
    int cursorCount = 0;
};

// The state is allocated once and never deleted, so it stays usable while other static objects are
// destroyed at exit.
InputState& Input()
{
    static InputState* state = new InputState;
    return *state;
}

// The only place that changes hoverDue, so that hovering cannot disagree with it. The caller holds
// the mutex.
void SetHoverDue(InputState& s, std::optional<Clock::time_point> due)
{
    s.hoverDue = due;
    s.hovering = due.has_value();
}

// Builds the MK_ bits of a mouse message from the keys held now. The caller holds the mutex.
WPARAM KeyFlags(const InputState& s)
{
    WPARAM flags = 0;
    if (s.keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (s.keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (s.keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

// Bit 0 flips only when the key was up, so auto-repeat does not toggle it. From 0x00, a press
// gives 0x81, the release 0x01, the next press 0x80 and its release 0x00. The caller holds the
// mutex.
void SetKey(InputState& s, int vk, bool down)
{
    if (down && !(s.keys[static_cast<size_t>(vk)] & 0x80))
        s.keys[static_cast<size_t>(vk)] ^= 1;  // toggles on every press
    s.keys[static_cast<size_t>(vk)] = static_cast<BYTE>((s.keys[static_cast<size_t>(vk)] & 1) | (down ? 0x80 : 0));
}

// Each coordinate is cut to 16 bits, so -5 travels as 0xFFFB; the receiver must read the halves as
// signed.
LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

}  // namespace

// Drops references to a window that is going away, so that no hover is sent to it and no double
// click is matched against it.
void ForgetInputState(Window* w)
{
    InputState& s = Input();
    std::lock_guard lock(s.mutex);
    if (s.tracked == w->Handle()) {
        s.tracked = nullptr;
        s.trackFlags = 0;
        SetHoverDue(s, std::nullopt);
    }
    if (s.lastClickWindow == w->Handle())
        s.lastClickWindow = nullptr;
}

void GetCursorPosition(POINT& p)
{
    std::lock_guard lock(Input().mutex);
    p = Input().cursor;
}

// The first test avoids the lock in the common case. The deadline may be cleared between the two
// reads, and then the result is simply empty.
std::optional<Clock::time_point> InputDeadline()
{
    if (!Input().hovering)
        return std::nullopt;
    std::lock_guard lock(Input().mutex);
    return Input().hoverDue;
}

// Returns true only when a WM_MOUSEHOVER was posted.
bool CheckInputTimers()
{
    HWND target = nullptr;
    POINT at{};
    WPARAM flags = 0;
    {
        InputState& s = Input();
        if (!s.hovering)
            return false;
        std::lock_guard lock(s.mutex);
        if (!s.hoverDue || *s.hoverDue > Clock::now() || !s.tracked)
            return false;
        // A hover is reported once: both the deadline and the request are dropped, and the window
        // must call TrackMouseEvent again for another.
        SetHoverDue(s, std::nullopt);
        s.trackFlags &= ~TME_HOVER;
        target = s.tracked;
        at = s.cursor;
        flags = KeyFlags(s);
    }
    // Done after the lock is released; it fails if the window has gone in the meantime, and then
    // nothing is posted.
    if (!ScreenToClient(target, &at))
        return false;
    return PostMessageA(target, WM_MOUSEHOVER, flags, PointParam(at.x, at.y));
}

// Position and buttons are recorded even if no window receives the message, so later queries still
// see them.
void InjectMouse(UINT message, POINT screen, int wheelDelta)
{
    InputState& s = Input();
    WPARAM flags;
    HWND leave = nullptr;
    {
        std::lock_guard lock(s.mutex);
        s.cursor = screen;
        switch (message) {
        case WM_LBUTTONDOWN: SetKey(s, VK_LBUTTON, true); break;
        case WM_LBUTTONUP: SetKey(s, VK_LBUTTON, false); break;
        case WM_RBUTTONDOWN: SetKey(s, VK_RBUTTON, true); break;
        case WM_RBUTTONUP: SetKey(s, VK_RBUTTON, false); break;
        case WM_MBUTTONDOWN: SetKey(s, VK_MBUTTON, true); break;
        case WM_MBUTTONUP: SetKey(s, VK_MBUTTON, false); break;
        default: break;
        }
        // Taken after the button change, so WM_LBUTTONDOWN carries MK_LBUTTON and WM_LBUTTONUP
        // does not.
        flags = KeyFlags(s);
    }
    const HWND under = WindowFromPoint(screen);
    // The bare desktop counts as no window.
    const HWND hit = under == GetDesktopWindow() ? nullptr : under;
    if (message == WM_MOUSEWHEEL) {
        // The wheel follows the keyboard focus and falls back to the window under the pointer. It
        // ignores the capture.
        const HWND target = GetFocus() ? GetFocus() : hit;
        // Wheel messages carry screen coordinates, unlike the other mouse messages here. The
        // signed delta sits in the high word: -120 becomes 0xFF88.
        if (target)
            PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(static_cast<SHORT>(wheelDelta))),
                         PointParam(screen.x, screen.y));
        return;
    }
    // A capturing window receives the mouse wherever the pointer is.
    HWND target = GetCapture() ? GetCapture() : hit;
    {
        std::lock_guard lock(s.mutex);
        // Leaving is judged by the target and not by position alone, so another window's capture
        // also ends the tracking.
        if (s.tracked && s.tracked != target && (s.trackFlags & TME_LEAVE)) {
            leave = s.tracked;
            s.tracked = nullptr;
            s.trackFlags = 0;
            SetHoverDue(s, std::nullopt);
        } else if (s.tracked == target && (s.trackFlags & TME_HOVER) && message == WM_MOUSEMOVE) {
            // Each move restarts the wait, so the hover comes only once the pointer has rested for
            // the whole hoverTime.
            SetHoverDue(s, Clock::now() + std::chrono::milliseconds(s.hoverTime));
        }
    }
    if (leave)
        PostMessageA(leave, WM_MOUSELEAVE, 0, 0);
    Window* w = Lookup(target);
    // A window inside a disabled top-level window gets no mouse messages, though a leave due to
    // another window has already been posted.
    if (!w || (TopLevelOf(w)->style & WS_DISABLED))
        return;
    if (IsButtonDown(message)) {
        Window* top = TopLevelOf(w);
        // Activation comes before the click is posted, so the window is already active when it
        // reads the message. It runs before the lock is taken because SetActiveWindow calls window
        // procedures, which may query the input state.
        if (GetActiveWindow() != top->Handle() && !(top->exStyle & WS_EX_NOACTIVATE))
            SetActiveWindow(top->Handle());
        std::lock_guard lock(s.mutex);
        const auto now = Clock::now();
        // A double click needs a class with CS_DBLCLKS, and the same window and button as the last
        // press, in under 500 ms and within 2 pixels on each axis. After a press at (100, 100),
        // one at (102, 98) qualifies and one at (103, 100) does not.
        const bool dbl = (w->cls->style & CS_DBLCLKS) && s.lastClickWindow == target &&
                         s.lastClickMessage == message &&
                         now - s.lastClickTime < std::chrono::milliseconds(kDoubleClickTime) &&
                         std::abs(screen.x - s.lastClickPoint.x) <= kDoubleClickDistance &&
                         std::abs(screen.y - s.lastClickPoint.y) <= kDoubleClickDistance;
        if (dbl) {
            message += 2;  // the DBLCLK message follows its DOWN message
            // Forgetting the pair makes a third quick press an ordinary one: the sequence is DOWN,
            // DBLCLK, DOWN.
            s.lastClickWindow = nullptr;
        } else {
            s.lastClickWindow = target;
            s.lastClickMessage = message;
            s.lastClickTime = now;
            s.lastClickPoint = screen;
        }
    }
    // Client coordinates can be negative or beyond the client area while the target has the
    // capture.
    POINT client = screen;
    ScreenToClient(target, &client);
    PostMessageA(target, message, flags, PointParam(client.x, client.y));
}

// Brings Shift, Ctrl and Alt into line with what the display reports as held. It only corrects the
// state: no message is posted and no event number is used.
void TakeModifierKeys(ModifierKeys held, WPARAM exceptKey)
{
    struct Modifier {
        int key, left, right;
        bool down;
    };
    const Modifier modifiers[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT, held.shift},
                                  {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, held.control},
                                  {VK_MENU, VK_LMENU, VK_RMENU, held.alt}};
    InputState& s = Input();
    std::lock_guard lock(s.mutex);
    for (const Modifier& m : modifiers) {
        // The excepted key, in its general, left or right form, is left alone so that its own
        // event can still record the change.
        const bool own = exceptKey == static_cast<WPARAM>(m.key) || exceptKey == static_cast<WPARAM>(m.left) ||
                         exceptKey == static_cast<WPARAM>(m.right);
        // A key already in the reported state is skipped.
        if (own || ((s.keys[static_cast<size_t>(m.key)] & 0x80) != 0) == m.down)
            continue;
        SetKey(s, m.key, m.down);
        // Which side is held the display cannot tell; once the key is up, neither is.
        if (!m.down) {
            SetKey(s, m.left, false);
            SetKey(s, m.right, false);
        }
    }
}

// The state is updated even if no window can take the key; the message itself goes to the focus
// window, or to the active one when none has the focus.
void InjectKey(UINT message, WPARAM virtualKey, WPARAM character)
{
    InputState& s = Input();
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    bool wasDown;
    DWORD event;
    {
        std::lock_guard lock(s.mutex);
        // Zero is skipped when the counter wraps, because GetKeyState reads zero as no pending
        // event.
        if (++s.keyEvents == 0)
            ++s.keyEvents;
        event = s.keyEvents;
        // The snapshot must be taken before SetKey, since it stands for the keys as they were
        // before this event.
        s.keysBefore[event % s.keysBefore.size()] = s.keys;
        wasDown = s.keys[virtualKey & 0xFF] & 0x80;
        SetKey(s, static_cast<int>(virtualKey & 0xFF), down);
        // The general key follows its left or right form, so code that asks only for VK_SHIFT,
        // VK_CONTROL or VK_MENU sees it too.
        if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT)
            SetKey(s, VK_SHIFT, down);
        if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL)
            SetKey(s, VK_CONTROL, down);
        if (virtualKey == VK_LMENU || virtualKey == VK_RMENU)
            SetKey(s, VK_MENU, down);
    }
    const HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!Lookup(target))
        return;
    // The low word is a repeat count of 1, bit 30 says the key was down before, and bit 31 marks a
    // release. A first press gives 1, an auto-repeat 0x40000001 and a release 0xC0000001.
    LPARAM lParam = 1;
    if (wasDown)
        lParam |= LPARAM{1} << 30;
    if (!down)
        lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    // The event number goes along with the message so that GetKeyState can find the matching
    // snapshot; a release carries no character.
    PostInputMessage(target, message, virtualKey, lParam, event, down ? character : 0);
}

}  // namespace quorix::win

using namespace quorix::win;

// Only one window is tracked at a time, and a request from another window replaces it without a
// leave message to the first.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT e)
{
    if (!e || e->cbSize < sizeof(TRACKMOUSEEVENT))
        return FALSE;
    // The window is looked up before the input state is locked: a paint
    // reads the input state under the window tree's lock.
    if (!(e->dwFlags & TME_CANCEL) && !Lookup(e->hwndTrack))
        return FALSE;
    InputState& s = Input();
    bool leaveNow = false;
    {
        std::lock_guard lock(s.mutex);
        if (e->dwFlags & TME_CANCEL) {
            // A cancel removes just the named requests, and only for the tracked window; for
            // another window it changes nothing and still succeeds.
            if (s.tracked == e->hwndTrack) {
                s.trackFlags &= ~(e->dwFlags & (TME_HOVER | TME_LEAVE));
                if (!(s.trackFlags & TME_HOVER))
                    SetHoverDue(s, std::nullopt);
                if (!s.trackFlags)
                    s.tracked = nullptr;
            }
            return TRUE;
        }
        if (s.tracked != e->hwndTrack)
            s.trackFlags = 0;
        s.tracked = e->hwndTrack;
        // Requests add up for the same window: asking for a hover later keeps an earlier leave
        // request.
        s.trackFlags |= e->dwFlags & (TME_HOVER | TME_LEAVE);
        if (e->dwFlags & TME_HOVER) {
            // HOVER_DEFAULT selects 400 ms; other values are taken as milliseconds.
            s.hoverTime = e->dwHoverTime == HOVER_DEFAULT ? kHoverTime : e->dwHoverTime;
            SetHoverDue(s, Clock::now() + std::chrono::milliseconds(s.hoverTime));
        }
    }
    // Tracking a window the pointer is not over reports the leave at once.
    if (e->dwFlags & TME_LEAVE) {
        POINT p;
        GetCursorPosition(p);
        const HWND under = WindowFromPoint(p);
        // A pointer over a child of the window, or the window holding the capture, does not count
        // as having left.
        leaveNow = under != e->hwndTrack && !IsChild(e->hwndTrack, under) && GetCapture() != e->hwndTrack;
    }
    if (leaveNow) {
        {
            std::lock_guard lock(s.mutex);
            s.tracked = nullptr;
            s.trackFlags = 0;
            SetHoverDue(s, std::nullopt);
        }
        PostMessageA(e->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    // The window's thread may be waiting on a timeout chosen before this hover was set; waking it
    // lets it look at the deadline again.
    if (const Window* w = Lookup(e->hwndTrack))
        WakeThread(w->thread);
    return TRUE;
}

SHORT GetKeyState(int nVirtKey)
{
    // While key messages wait to be read, the keys are those from before the first of them:
    // a busy thread reading Ctrl+O after the whole chord came in still sees Ctrl down.
    const DWORD pending = FirstPendingInputEvent();
    // Mouse events take no snapshots, so buttons are read from the current state.
    const bool mouseButton = nVirtKey == VK_LBUTTON || nVirtKey == VK_RBUTTON || nVirtKey == VK_MBUTTON;
    InputState& s = Input();
    std::lock_guard lock(s.mutex);
    // A snapshot is usable until 64 later events have come in. With event 10 pending and 73 the
    // latest, the difference is 63 and slot 10 still holds it; event 74 overwrites that slot, and
    // the current keys are used instead.
    const bool remembered = pending && !mouseButton && s.keyEvents - pending < s.keysBefore.size();
    const auto& keys = remembered ? s.keysBefore[pending % s.keysBefore.size()] : s.keys;
    const BYTE k = keys[static_cast<size_t>(nVirtKey & 0xFF)];
    // The down bit is the sign bit of the result, so a negative value means the key is held; bit 0
    // is the toggle.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

// Reports the latest state at once, ignoring messages still queued, and leaves out the toggle bit.
SHORT GetAsyncKeyState(int vKey)
{
    std::lock_guard lock(Input().mutex);
    return static_cast<SHORT>((Input().keys[static_cast<size_t>(vKey & 0xFF)] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    GetCursorPosition(*lpPoint);
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    if (WindowDisplay* display = InstalledDisplay())
        display->MoveCursor(POINT{X, Y});
    // The move is injected here as well, so the stored position and the hover and leave tracking
    // follow even with no display installed.
    InjectMouse(WM_MOUSEMOVE, POINT{X, Y});
    return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }

// The handle is the cursor's number itself, so nothing is loaded and nothing needs freeing. Named
// cursors, those of a module and numbers outside the range give null.
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    // The standard cursors are numbered; the display maps them to its own shapes.
    if (hInstance || !IS_INTRESOURCE(lpCursorName))
        return nullptr;
    const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(lpCursorName);
    return (id >= 32512 && id <= 32650) ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

// The shape is stored even while the pointer is hidden, so ShowCursor can bring it back later.
HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR previous;
    bool hidden;
    {
        std::lock_guard lock(Input().mutex);
        previous = Input().cursorShape;
        Input().cursorShape = hCursor;
        hidden = Input().cursorCount < 0;
    }
    // The display is called only when the shape changes, and after the lock is released; a hidden
    // pointer is passed on as null.
    if (WindowDisplay* display = InstalledDisplay(); display && previous != hCursor)
        display->CursorChanged(hidden ? nullptr : hCursor);
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard lock(Input().mutex);
    return Input().cursorShape;
}

// Calls are counted, not switched: from zero, two hides give -2, and two shows are needed before
// the pointer appears again.
int ShowCursor(BOOL bShow)
{
    int count;
    HCURSOR shape;
    {
        std::lock_guard lock(Input().mutex);
        count = bShow ? ++Input().cursorCount : --Input().cursorCount;
        shape = Input().cursorShape;
    }
    // The pointer shows while the display count is zero or more.
    if (WindowDisplay* display = InstalledDisplay())
        display->CursorChanged(count < 0 ? nullptr : shape);
    return count;
}
