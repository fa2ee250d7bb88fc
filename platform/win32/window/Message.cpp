// Message queues, sending and posting, the loop's message retrieval, timers and the
// default window procedure.
#include "platform/win32/window/Message.h"
#include "platform/win32/window/TimerOperations.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/kernel/Time.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDisplay.h"
#include "platform/win32/window/WindowObject.h"
#include "platform/win32/window/WindowPaint.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace quorix::win {
namespace {

// Process-wide table of the threads' queues and the one display. Its mutex guards the maps and the
// display fields, while the contents of a queue are guarded by that queue's own mutex. Entries are
// never erased, so a queue reference stays good after this mutex is released.
struct Queues {
    std::mutex mutex;
    std::map<std::thread::id, std::unique_ptr<ThreadQueue>> queues;
    // Maps the platform's thread number to the C++ thread id. A thread enters it on its first call
    // to CurrentQueue.
    std::map<DWORD, std::thread::id> threads;
    WindowDisplay* display = nullptr;
    std::thread::id displayThread;
};

Queues& AllQueues()
{
    static Queues* queues = new Queues;
    return *queues;
}

// Counts calls to SetTimer and KillTimer, including those that fail; timers dropped by
// RemoveTimers are not counted.
std::atomic<uint64_t> g_timerOperations{0};

// Time of the message last retrieved or dispatched on this thread, for GetMessageTime.
thread_local DWORD t_messageTime = 0;
// When the display last had a turn of its own.
thread_local Clock::time_point t_displayTurn;
// Messages taken within this of the display's last turn give it no new one:
// a poll of its connection per message would cost more than the messages.
// A long paint or a long run of messages still lets it in this often.
constexpr Clock::duration kDisplayTurnGap = std::chrono::milliseconds(2);
// Depth of messages from other threads being handled now. It is a count because a procedure may
// itself send, and handle further sent messages while it waits. Sends within one thread do not
// raise it.
thread_local int t_inSend = 0;

// Looks the handle up again, because the window may have been destroyed after its message was
// queued; such a message yields 0.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Window* w = Lookup(hwnd);
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

// Runs the messages other threads are waiting on, one at a time. The queue's mutex is released
// before each procedure runs, so the procedure may post, send or enter a loop of its own.
void ProcessSent(ThreadQueue& q)
{
    for (;;) {
        SentMessage* m = nullptr;
        {
            std::lock_guard lock(q.mutex);
            if (q.sent.empty())
                return;
            m = q.sent.front();
            q.sent.pop_front();
        }
        ++t_inSend;
        m->result = CallProc(m->hwnd, m->message, m->wParam, m->lParam);
        --t_inSend;
        // Copied out first: the message lies on the sender's stack and may be gone once `done` is
        // set, yet the sender must still be woken.
        const std::thread::id sender = m->sender;
        m->done = true;  // the sender may return and free m from here on
        WakeThread(sender);
    }
}

// Both limits 0 accept every message; otherwise the range includes both ends. A handle of -1
// selects messages without a window, null selects all, and a window also selects those of its
// descendants.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max)
{
    if (min || max) {
        if (m.message < min || m.message > max)
            return false;
    }
    if (filter == reinterpret_cast<HWND>(-1))
        return m.hwnd == nullptr;
    return !filter || m.hwnd == filter || IsChild(filter, m.hwnd);
}

// Builds a message that was never queued, stamped with the current tick count and cursor position.
MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    GetCursorPosition(m.pt);
    return m;
}

// WM_PAINT is made up on demand from the windows' state and never sits in a queue. Nothing is
// removed here, so a window stays due until it is painted.
bool NextPaint(MSG& out, HWND filter, UINT min, UINT max)
{
    // The count, plus one, when this thread last found no window to paint.
    thread_local uint64_t nonePaintedAt = 0;
    // Read before the search: if the count moves meanwhile, the stored value no longer fits and
    // the next call searches again.
    const uint64_t epoch = PaintEpoch();
    // With the count at 7, an empty search stores 8, and calls return here until the count
    // changes. The added one keeps the initial 0 from looking like an empty search at count 0.
    if (nonePaintedAt == epoch + 1)
        return false;
    std::lock_guard lock(TreeLock());
    const std::thread::id self = std::this_thread::get_id();
    Window* only = nullptr;
    switch (DuePaints(self, only)) {
    case PaintsDue::None:
        nonePaintedAt = epoch + 1;
        return false;
    case PaintsDue::One: {
        const MSG m = Make(only->Handle(), WM_PAINT, 0, 0);
        if (!Matches(m, filter, min, max))
            return false;
        out = m;
        return true;
    }
    case PaintsDue::Several: break;
    }
    // Remembers that some window needs paint even if the filter turned it down. Storing "none" in
    // that case would hide the paint from a later call with a wider filter.
    bool due = false;
    for (Window* top : TopLevels()) {
        Window* w = FindPaint(top, self);
        if (!w)
            continue;
        due = true;
        const MSG m = Make(w->Handle(), WM_PAINT, 0, 0);
        if (Matches(m, filter, min, max)) {
            out = m;
            return true;
        }
    }
    if (!due)
        nonePaintedAt = epoch + 1;
    return false;
}

// With `remove` false the timer is reported but stays due, so a peek does not use it up.
bool NextTimer(ThreadQueue& q, MSG& out, HWND filter, UINT min, UINT max, bool remove)
{
    if ((min || max) && (WM_TIMER < min || WM_TIMER > max))
        return false;
    std::lock_guard lock(q.mutex);
    const std::optional<Timer> due = q.timers.Due(
        Clock::now(), [&](const Timer& t) { return Matches(MSG{t.hwnd, WM_TIMER, 0, 0, 0, {}}, filter, min, max); },
        remove);
    if (!due)
        return false;
    // The callback travels in lParam, where DispatchMessageA finds it and calls it in place of the
    // window procedure.
    out = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), GetTickCount(), POINT{0, 0}};
    return true;
}

// The display, when this thread is the one that runs it.
WindowDisplay* ThreadDisplay()
{
    Queues& all = AllQueues();
    std::lock_guard lock(all.mutex);
    return all.display && all.displayThread == std::this_thread::get_id() ? all.display : nullptr;
}

// Blocks until work arrives, a wake-up is signaled or the deadline passes. It may return with
// nothing to do, so callers look again. The display's thread waits inside the display, the others
// on their queue's condition variable.
void Wait(ThreadQueue& q, std::optional<Clock::time_point> deadline)
{
    if (WindowDisplay* display = ThreadDisplay()) {
        {
            std::lock_guard lock(q.mutex);
            // Work already queued means no wait at all. The signal is used up here, as the caller
            // is about to look at everything again.
            if (q.signaled || !q.posted.empty() || !q.sent.empty() || q.quit) {
                q.signaled = false;
                return;
            }
        }
        DWORD timeout = INFINITE;
        if (deadline) {
            // Rounded up: a wait cut short of the deadline only comes back to wait again.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            // A deadline already past gives a negative count, which as a DWORD would become a wait
            // of many days; it is held at 0.
            timeout = static_cast<DWORD>(std::max<long long>(0, left));
        }
        display->Wait(timeout);
        t_displayTurn = Clock::now();
        std::lock_guard lock(q.mutex);
        q.signaled = false;
        return;
    }
    std::unique_lock lock(q.mutex);
    // `signaled` keeps a wake-up that came before the wait began, and the test as a whole sorts
    // out spurious wake-ups.
    auto ready = [&] { return q.signaled || !q.posted.empty() || !q.sent.empty() || q.quit; };
    if (deadline)
        q.wake.wait_until(lock, *deadline, ready);
    else
        q.wake.wait(lock, ready);
    q.signaled = false;
}

// The earlier of the input deadline and the next timer. No value means nothing is timed, and Wait
// then has no time limit.
std::optional<Clock::time_point> NextDeadline(ThreadQueue& q)
{
    std::lock_guard lock(q.mutex);
    std::optional<Clock::time_point> deadline = InputDeadline();
    const std::optional<Clock::time_point> wake = q.timers.NextWake();
    if (!wake)
        return deadline;
    return deadline ? std::min(*deadline, *wake) : *wake;
}

}  // namespace

// Tells when this thread next has something to do: now for queued messages, a pending quit or a
// due paint, otherwise the next deadline. It takes nothing from the queue. No value means no timed
// work either.
std::optional<Clock::time_point> NextWork()
{
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard lock(q.mutex);
        if (!q.posted.empty() || !q.sent.empty() || q.quit)
            return Clock::now();
    }
    MSG paint;
    if (NextPaint(paint, nullptr, 0, 0))
        return Clock::now();
    return NextDeadline(q);
}

namespace {

// A message just looked at without taking it was found after the display's
// turn: taking it next gives the display no second turn (a poll of its own),
// so the loop takes the message it saw.
thread_local bool t_peekedAfterDisplay = false;

// The order is fixed: sent messages, posted ones, quit, input timers, a turn for the display,
// paints, then timers. Whenever a step may have brought new work the scan starts over, so earlier
// kinds keep their precedence. With `wait` it returns only once it has a message; without it,
// false means none was found.
bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait)
{
    ThreadQueue& q = CurrentQueue();
    // A take that follows a peek inherits the peek's display turn. The mark is cleared at once, so
    // it serves a single call.
    bool displayServed = remove && t_peekedAfterDisplay;
    t_peekedAfterDisplay = false;
    for (;;) {
        {
            std::unique_lock lock(q.mutex);
            if (!q.sent.empty()) {
                // ProcessSent locks the queue itself and runs window procedures, so the lock has
                // to be released first.
                lock.unlock();
                ProcessSent(q);
                continue;
            }
            for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
                if (!Matches(*it, filter, min, max))
                    continue;
                *out = *it;
                if (remove)
                    q.posted.erase(it);
                t_messageTime = out->time;
                return true;
            }
            // An unfiltered call gets here only when no posted message is left, so everything
            // posted is delivered before WM_QUIT. A filtered call never sees the quit, and a peek
            // leaves it pending.
            if (q.quit && !filter && !min && !max) {
                *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), POINT{0, 0}};
                if (remove)
                    q.quit = false;
                return true;
            }
        }
        if (CheckInputTimers())
            continue;
        // Paints and timers come last, after the display's input and its own drawing:
        // a window whose paint takes longer than its frame timer always has one of them
        // due, and the display would never get a turn to show anything or to deliver input.
        if (!displayServed) {
            // Set even when the gap is too short for a turn, so one call polls the display at most
            // once here. Later rounds on the display's thread get their turns through Wait.
            displayServed = true;
            WindowDisplay* display = ThreadDisplay();
            if (display && Clock::now() - t_displayTurn >= kDisplayTurnGap) {
                // A timeout of 0 polls without blocking. The scan then restarts so that input the
                // display has posted goes ahead of paints and timers.
                display->Wait(0);
                t_displayTurn = Clock::now();
                continue;
            }
        }
        if (NextPaint(*out, filter, min, max) || NextTimer(q, *out, filter, min, max, remove)) {
            t_messageTime = out->time;
            // Only a peek leaves this mark; a message that was taken needs no second retrieval.
            t_peekedAfterDisplay = !remove && displayServed;
            return true;
        }
        if (!wait)
            return false;
        Wait(q, NextDeadline(q));
    }
}

}  // namespace

uint64_t TimerOperations()
{
    return g_timerOperations.load(std::memory_order_relaxed);
}

// Creates the queue on first use, so a message can be posted to a thread before that thread has
// looked at its own queue.
ThreadQueue& QueueOf(std::thread::id thread)
{
    Queues& all = AllQueues();
    std::lock_guard lock(all.mutex);
    std::unique_ptr<ThreadQueue>& q = all.queues[thread];
    if (!q)
        q = std::make_unique<ThreadQueue>();
    return *q;
}

// The pointer is cached per thread, so the table is searched and the thread registered just once.
ThreadQueue& CurrentQueue()
{
    thread_local ThreadQueue* queue = [] {
        ThreadQueue* q = &QueueOf(std::this_thread::get_id());
        // Taken after QueueOf has returned, because QueueOf locks the same mutex, which is not
        // recursive.
        std::lock_guard lock(AllQueues().mutex);
        AllQueues().threads[GetCurrentThreadId()] = std::this_thread::get_id();
        return q;
    }();
    return *queue;
}

// A default id means the thread has not registered through CurrentQueue; PostThreadMessageA tests
// for it.
std::thread::id ThreadOf(DWORD threadId)
{
    std::lock_guard lock(AllQueues().mutex);
    const auto it = AllQueues().threads.find(threadId);
    return it == AllQueues().threads.end() ? std::thread::id() : it->second;
}

void WakeThread(std::thread::id thread)
{
    // A thread that wakes itself is awake: its loop looks at its queue, its
    // windows and its timers before it waits again. A signal would only make
    // that wait come back at once for one more empty turn (each frame of an
    // effect, whose task invalidates its window), and the display's own
    // wake-up would cost it a turn.
    if (thread == std::this_thread::get_id())
        return;
    ThreadQueue& q = QueueOf(thread);
    {
        std::lock_guard lock(q.mutex);
        // Set under the queue's mutex, so a thread between testing its condition and falling
        // asleep cannot miss it.
        q.signaled = true;
    }
    q.wake.notify_all();
    // The display's thread sleeps in the display and would not notice the condition variable. The
    // pointer is copied under the lock and used after its release, so the table is not held during
    // the call.
    WindowDisplay* display = nullptr;
    {
        std::lock_guard lock(AllQueues().mutex);
        if (AllQueues().displayThread == thread)
            display = AllQueues().display;
    }
    if (display)
        display->Wake();
}

// The calling thread becomes the one that runs the display, so this must be called on the thread
// whose loop should serve it.
void InstallDisplay(WindowDisplay* display)
{
    std::lock_guard lock(AllQueues().mutex);
    AllQueues().display = display;
    AllQueues().displayThread = std::this_thread::get_id();
}

WindowDisplay* InstalledDisplay()
{
    std::lock_guard lock(AllQueues().mutex);
    return AllQueues().display;
}

namespace {

// Sends to a live window whose owner was just read: on this thread its
// procedure runs at once, with no second look-up of the handle.
LRESULT SendOwned(Window* w, std::thread::id owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = w->Handle();
    if (owner == std::this_thread::get_id())
        return w->proc ? w->proc(hwnd, message, wParam, lParam) : 0;
    // Another thread owns the window: its loop runs the procedure while this thread
    // waits, still answering messages sent to its own windows.
    SentMessage m{hwnd, message, wParam, lParam, std::this_thread::get_id()};
    ThreadQueue& target = QueueOf(owner);
    {
        std::lock_guard lock(target.mutex);
        target.sent.push_back(&m);
    }
    WakeThread(owner);
    ThreadQueue& self = CurrentQueue();
    // Handling incoming messages here prevents a deadlock when two threads send to each other at
    // the same time.
    while (!m.done) {
        ProcessSent(self);
        // The window died while the message waited. If it is still queued, it is withdrawn and the
        // send yields 0. If the receiver has already taken it, this thread must wait on, because
        // the receiver will still write to `m` on this stack.
        if (!Lookup(hwnd)) {
            std::lock_guard lock(target.mutex);
            const auto it = std::find(target.sent.begin(), target.sent.end(), &m);
            if (it != target.sent.end()) {
                target.sent.erase(it);
                return 0;
            }
        }
        std::unique_lock lock(self.mutex);
        // The 20 ms limit brings the loop round to the window check above even when nobody wakes
        // this thread.
        self.wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return m.done || !self.sent.empty(); });
    }
    return m.result;
}

}  // namespace

// For callers that already hold the window object. Unlike SendMessageA it sets no error when the
// window has no owner any more.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::thread::id owner;
    if (!OwnerThread(w->Handle(), owner))
        return 0;
    return SendOwned(w, owner, message, wParam, lParam);
}

// Timers sit in the queue of the window's owner thread, where SetTimer put them, so that queue is
// cleaned whichever thread calls.
void RemoveTimers(HWND hwnd)
{
    std::thread::id owner = std::this_thread::get_id();
    OwnerThread(hwnd, owner);
    ThreadQueue& q = QueueOf(owner);
    std::lock_guard lock(q.mutex);
    q.timers.KillAll(hwnd);
}

}  // namespace quorix::win

using namespace quorix::win;

namespace {

// Appends at the back, so messages keep their posting order, and wakes the thread after the lock
// is released, since WakeThread locks the same queue.
void Post(std::thread::id thread, const MSG& message)
{
    ThreadQueue& q = QueueOf(thread);
    {
        std::lock_guard lock(q.mutex);
        q.posted.push_back(message);
    }
    WakeThread(thread);
}

}  // namespace

// The owner look-up also proves the handle live, which has to come before the cast to a window
// object.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::thread::id owner;
    if (!OwnerThread(hWnd, owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return SendOwned(reinterpret_cast<Window*>(hWnd), owner, Msg, wParam, lParam);
}

// A null window posts to the calling thread's own queue. Such a message has no procedure to go to,
// and DispatchMessageA drops it.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::thread::id thread = std::this_thread::get_id();
    if (hWnd && !OwnerThread(hWnd, thread)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Post(thread, MSG{hWnd, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}});
    return TRUE;
}

namespace quorix::win {

// Posts like PostMessageA, with two extras attached: the input event it stems from, which
// FirstPendingInputEvent reports, and the character that TranslateMessage turns into WM_CHAR.
BOOL PostInputMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, DWORD inputEvent, WPARAM character)
{
    std::thread::id thread = std::this_thread::get_id();
    if (hWnd && !OwnerThread(hWnd, thread)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG message{hWnd, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}};
    message.lPrivate = inputEvent;
    message.lChar = character;
    Post(thread, message);
    return TRUE;
}

// The input event of the oldest queued message that has one, or 0 when none does. Messages posted
// by the other calls carry 0 and are passed over.
DWORD FirstPendingInputEvent()
{
    ThreadQueue& q = CurrentQueue();
    std::lock_guard lock(q.mutex);
    for (const MSG& message : q.posted)
        if (message.lPrivate)
            return message.lPrivate;
    return 0;
}

}  // namespace quorix::win

BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    const std::thread::id thread = ThreadOf(idThread);
    if (thread == std::thread::id()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Post(thread, MSG{nullptr, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}});
    return TRUE;
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg)
        return -1;
    // With waiting on, this call returns only with a message, so its result needs no test.
    NextMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true, true);
    return lpMsg->message != WM_QUIT;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg)
        return FALSE;
    return NextMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0, false);
}

BOOL WaitMessage()
{
    ThreadQueue& q = CurrentQueue();
    ProcessSent(q);
    MSG m;
    // A look without removal: the message that ends the wait is still there for the caller's next
    // retrieval.
    if (NextMessage(&m, nullptr, 0, 0, false, false))
        return TRUE;
    Wait(q, NextDeadline(q));
    return TRUE;
}

// The character was fixed when the key was posted; a key without one, lChar 0, gives FALSE. The
// new message goes to the back of the queue, behind whatever was posted since the key.
BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) || !lpMsg->lChar)
        return FALSE;
    return PostMessageA(lpMsg->hwnd, lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, lpMsg->lChar,
                        lpMsg->lParam);
}

LRESULT DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    // Set again because a nested loop may have retrieved other messages since this one was taken.
    t_messageTime = lpMsg->time;
    // A timer with a callback bypasses the window procedure. This comes before the test for a null
    // window, so timers without a window work too.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    if (!lpMsg->hwnd)
        return 0;
    return CallProc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// Quit is a flag, not a queued message, which is what lets NextMessage deliver it after the posted
// ones. A second call before it is taken replaces the exit code.
void PostQuitMessage(int nExitCode)
{
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard lock(q.mutex);
        q.quit = true;
        q.quitCode = nExitCode;
    }
    WakeThread(std::this_thread::get_id());
}

BOOL InSendMessage() { return t_inSend > 0; }

DWORD GetMessageTime() { return t_messageTime; }

// The same name gives the same number throughout the process, whatever its case. Numbers run up
// from 0xC000 in order of first use, so the third new name gets 0xC002. A null or empty name gives
// 0.
UINT RegisterWindowMessageA(LPCSTR lpString)
{
    if (!lpString || !*lpString)
        return 0;
    static std::mutex mutex;
    static std::map<std::string, UINT> messages;
    std::lock_guard lock(mutex);
    const std::string key = QString::fromUtf8(lpString).toUpper().toStdString();
    const auto it = messages.find(key);
    if (it != messages.end())
        return it->second;
    const UINT id = 0xC000 + static_cast<UINT>(messages.size());
    messages[key] = id;
    return id;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    g_timerOperations.fetch_add(1, std::memory_order_relaxed);
    std::thread::id thread = std::this_thread::get_id();
    if (hWnd && !OwnerThread(hWnd, thread)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    ThreadQueue& q = QueueOf(thread);
    UINT_PTR id = nIDEvent;
    {
        std::lock_guard lock(q.mutex);
        // Re-arming takes effect at once.
        id = q.timers.Set(hWnd, nIDEvent, uElapse, lpTimerFunc, Clock::now());
    }
    // The owner may be asleep with a deadline computed before this timer existed; waking it makes
    // it compute a new one.
    WakeThread(thread);
    // 0 means failure to the caller, so a window's timer whose id is 0 reports 1 instead.
    return hWnd && !id ? 1 : id;
}

// The thread is not woken: at worst it wakes at the old deadline, finds nothing due and waits
// again.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    g_timerOperations.fetch_add(1, std::memory_order_relaxed);
    std::thread::id thread = std::this_thread::get_id();
    if (hWnd && !OwnerThread(hWnd, thread))
        return FALSE;
    ThreadQueue& q = QueueOf(thread);
    std::lock_guard lock(q.mutex);
    return q.timers.Kill(hWnd, uIDEvent) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = Lookup(hWnd);
    if (!w)
        return 0;
    switch (Msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    // An empty begin and end pair marks the window as painted. Without it the paint would stay due
    // and NextPaint would offer it again and again.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->background;
        // Returning 0 says the background was not erased.
        if (!brush)
            return 0;
        RECT rc;
        GetClientRect(hWnd, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        return 1;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (!w->parent)
            TopLevelChanged(w);
        return TRUE;
    case WM_GETTEXT: {
        // wParam is the buffer size with the terminator. Size 0 must be refused here, as the
        // subtraction below would wrap around. "Window" in a buffer of 5 is stored as "Wind", and
        // 4 is returned.
        if (!wParam || !lParam)
            return 0;
        auto* out = reinterpret_cast<LPSTR>(lParam);
        const size_t n = std::min(static_cast<size_t>(wParam) - 1, w->text.size());
        std::memcpy(out, w->text.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_ACTIVATE:
        // A window activated while minimized does not take the keyboard focus.
        if (LOWORD(wParam) != WA_INACTIVE && !w->minimized)
            SetFocus(hWnd);
        return 0;
    case WM_RBUTTONUP: {
        // The casts to SHORT keep the sign: a low word of 0xFFFE is x = -2, as happens when the
        // pointer is released outside the window.
        POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        ClientToScreen(hWnd, &p);
        SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_KEYUP:
        // The menu key has no pointer position, so lParam -1 takes the place of coordinates.
        if (wParam == VK_APPS)
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Children hand these on to their parent.
        if (w->parent && (w->style & WS_CHILD))
            return SendMessageA(w->parent->Handle(), Msg, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of its code, so 0xF063 still counts
        // as SC_CLOSE (0xF060).
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hWnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hWnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_SETICON: {
        // Any size other than ICON_BIG uses the small slot. The former icon is returned, not
        // destroyed, so the caller can still free it.
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        if (!w->parent)
            TopLevelChanged(w);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    default: return 0;
    }
}
