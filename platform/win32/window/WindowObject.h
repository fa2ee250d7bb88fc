#pragma once
// Inside our window manager: the window tree, window classes and per-thread message
// queues. Not for callers above the platform.

#include "platform/win32/gdi/GdiObject.h"
#include "platform/win32/window/TimerStore.h"
#include "platform/win32/window/WindowTypes.h"

#include <QRegion>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorix::win {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
};

struct Window {
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    Window* parent = nullptr;            // for child windows
    Window* owner = nullptr;             // for top-level windows
    std::vector<Window*> children;       // top of the Z order first
    RECT rect{0, 0, 0, 0};               // in the parent's client area, or on the screen
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra;
    std::map<std::string, HANDLE> props;
    bool minimized = false;
    bool maximized = false;
    bool hiddenWithOwner = false;        // hidden because its owner was minimized
    RECT restoreRect{0, 0, 0, 0};
    bool destroying = false;
    std::thread::id thread;
    DWORD threadId = 0;                  // as GetCurrentThreadId gives it
    QRegion invalid;                     // client coordinates
    bool eraseNeeded = false;
    std::optional<QRegion> shape;        // window region, window coordinates
    std::unique_ptr<gdi::BitmapObject> backing;  // top-level windows: what the display shows
    HICON iconBig = nullptr;             // WM_SETICON
    HICON iconSmall = nullptr;
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0xFFFFFFFF;
    DWORD layeredFlags = 0;
    bool perPixelAlpha = false;

    bool IsChild() const { return parent != nullptr; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    HWND Handle() const { return reinterpret_cast<HWND>(const_cast<Window*>(this)); }
};

struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id sender;
    LRESULT result = 0;
    std::atomic<bool> done{false};
};

struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<SentMessage*> sent;
    TimerStore timers;
    bool quit = false;
    int quitCode = 0;
    bool signaled = false;               // something to look at: paint, timer, tracking
};

// The tree lock guards the registry and the structure of the tree; window procedures
// are always called without it.
std::recursive_mutex& TreeLock();
Window* Lookup(HWND hwnd);
// The thread that owns a window, read under the tree lock so that a window destroyed
// meanwhile on its own thread is never touched; false for a dead handle.
bool OwnerThread(HWND hwnd, std::thread::id& thread);
inline Window* Lookup(const Window* w) { return const_cast<Window*>(w); }
std::vector<Window*>& TopLevels();  // top of the Z order first
Window* Desktop();
Window* TopLevelOf(Window* w);
ThreadQueue& QueueOf(std::thread::id thread);
std::thread::id ThreadOf(DWORD threadId);
ThreadQueue& CurrentQueue();
// Wakes a thread waiting for messages (and the display when it is the display's thread).
void WakeThread(std::thread::id thread);
// Posts a key message made from the input event numbered inputEvent (never 0), with
// the character a key-down was typed as (0: none).
BOOL PostInputMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, DWORD inputEvent, WPARAM character);
// The number of the oldest input event whose message this thread has not yet read; 0 when none waits.
DWORD FirstPendingInputEvent();

// Geometry: the client area's origin on the screen, and inside the top-level window.
POINT ScreenOrigin(const Window* w);
POINT OriginInTop(const Window* w);
bool IsVisible(const Window* w);  // the window and all its parents
// The part of the top-level surface a window's client area may paint, in surface coordinates.
QRegion VisibleInTop(const Window* w, bool clipChildren);

// The first window of the tree, from w down, that is shown, belongs to the
// thread and waits for WM_PAINT; null when none does.
Window* FindPaint(Window* w, std::thread::id thread);
// The windows of the thread that wait for WM_PAINT and that FindPaint reaches,
// under the tree lock: none, one (`only`), or several, whose order only a walk
// through the trees tells.
enum class PaintsDue { None, One, Several };
PaintsDue DuePaints(std::thread::id thread, Window*& only);
// A window that goes away leaves the windows DuePaints looks at; under the tree lock.
void ForgetInvalidated(Window* w);
// Counts what can give a thread a window to paint (an invalidation; a window
// made, shown, restored, restyled or given another parent), each counted after
// it happened. A thread that found no paint due need not look through every
// window again while the count stays as it was then.
void PaintMayBeDue();
uint64_t PaintEpoch();

// Marks part of a top-level surface as changed and tells the display.
void Present(Window* top, const QRegion& surfaceRegion);
void TopLevelChanged(Window* top);

// Calls a window procedure of this thread (or the owner thread's, marshalled).
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

// Which children an invalidation reaches: none, those of parents without
// WS_CLIPCHILDREN (as InvalidateRect does), or all (newly shown or resized windows).
enum class ChildInvalidation { None, Unclipped, All };
void InvalidateWindow(Window* w, const QRegion& clientRegion, bool erase, ChildInvalidation children);
void ResizeBacking(Window* top);

// Forgets what refers to a window that goes away: focus, capture, activation, tracking.
void ForgetFocusState(Window* w);
void ForgetInputState(Window* w);
void RemoveTimers(HWND hwnd);

// Input state the loop looks after: the pointer, and hover tracking's deadline.
void GetCursorPosition(POINT& p);
std::optional<Clock::time_point> InputDeadline();
// Posts WM_MOUSEHOVER when a tracked hover time ran out; true when it posted.
bool CheckInputTimers();

// When this thread's loop next has work of its own: now for a posted or sent
// message, a quit or a paint; else the next timer or hover time; nothing when
// only a post or a new invalidation can bring some.
std::optional<Clock::time_point> NextWork();

}  // namespace quorix::win
