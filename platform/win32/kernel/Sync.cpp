/*
 * Implements critical sections on recursive pthread mutexes, and events, mutexes and waits on one
 * process-wide wait lock. A wait turns its handles into shared objects, tries to take them under
 * that lock and, when it cannot, sleeps on a condition of its own queued at those objects.
 * SetEvent and ReleaseMutex change the object and wake its queue under the same lock, so no change
 * falls between a failed try and the sleep. A named mutex also holds a NamedLock shared with other
 * processes; waits on it look again at intervals.
 */
#include "platform/win32/kernel/Sync.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/kernel/Thread.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// One lock for all waits keeps wait-any and wait-all simple; the program
// waits on a handful of objects at a time. Each wait sleeps on a condition
// of its own, which only the objects it waits on wake.
std::mutex& WaitLock()
{
    // Allocated once and not freed, so threads that still run or end during program exit find the
    // lock alive. The queues below do the same.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// The conditions of the waits that sleep on each object now. A change wakes
// only the waits on that object, so a thread waiting on one object sleeps
// through the changes of all others. Under the wait lock.
std::map<const Waitable*, std::vector<std::condition_variable*>>& WaitQueues()
{
    static auto* queues = new std::map<const Waitable*, std::vector<std::condition_variable*>>;
    return *queues;
}

// The caller holds the wait lock. All waits on the object are woken, since a manual-reset event
// can satisfy each of them; those that come too late fail their try and sleep again. One notify
// per condition is enough, as a single thread sleeps on it.
void WakeWaiters(const Waitable& object)
{
    const auto queue = WaitQueues().find(&object);
    if (queue != WaitQueues().end())
        for (std::condition_variable* waiter : queue->second)
            waiter->notify_one();
}

// A wait's own condition, in the queue of each of its objects while it sleeps.
class Waiter {
public:
    // Construct and destroy this under the wait lock, since both edit the queues. The vector is
    // held by reference and must outlive the waiter.
    explicit Waiter(const std::vector<std::shared_ptr<Waitable>>& objects) : m_objects(objects)
    {
        for (const auto& object : m_objects)
            WaitQueues()[object.get()].push_back(&changed);
    }
    ~Waiter()
    {
        // One object may stand in a wait twice: the first pass takes it out.
        for (const auto& object : m_objects) {
            const auto queue = WaitQueues().find(object.get());
            if (queue == WaitQueues().end())
                continue;
            std::erase(queue->second, &changed);
            if (queue->second.empty())
                WaitQueues().erase(queue);
        }
    }
    // The queues hold the address of the condition, so a waiter must stay where it was built.
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    std::condition_variable changed;

private:
    const std::vector<std::shared_ptr<Waitable>>& m_objects;
};

// State changes only under the wait lock. An auto-reset event lets one wait through for each
// signal; setting it twice before a wait still lets only one through.
class EventObject : public Waitable {
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    bool TryAcquire(DWORD) override
    {
        if (!m_signalled)
            return false;
        if (!m_manualReset)
            m_signalled = false;
        return true;
    }
    // Gives back the signal that a failed wait-all had consumed. A manual-reset event was not
    // cleared by TryAcquire, so it needs nothing.
    void Undo(DWORD) override
    {
        if (!m_manualReset)
            m_signalled = true;
    }
    void Set(bool signalled) { m_signalled = signalled; }

private:
    const bool m_manualReset;
    bool m_signalled;
};

// A re-entrant mutex: m_count is the owner's depth, 0 when free, and m_owner means something only
// while the count is above 0. The NamedLock is owned exactly while m_count is above 0, so it is
// taken at the first acquire and given up at the last release.
class MutexObject : public Waitable {
public:
    explicit MutexObject(std::unique_ptr<NamedLock> named = nullptr) : m_named(std::move(named)) {}
    ~MutexObject() override
    {
        // The last reference can go while a thread still owns the mutex; the ownership across
        // processes is then given up here.
        if (m_named && m_count > 0)
            m_named->Disown();
    }

    bool TryAcquire(DWORD threadId) override
    {
        if (m_owner == threadId && m_count > 0) {
            ++m_count;
            return true;
        }
        // The count is tested first, so the NamedLock is not asked while another thread of this
        // process holds the mutex.
        if (m_count > 0 || (m_named && !m_named->TryOwn()))
            return false;
        m_owner = threadId;
        m_count = 1;
        return true;
    }
    // Undoes one level only: an owner at depth 2 that a failed wait-all took to 3 is back at 2.
    void Undo(DWORD threadId) override { Release(threadId); }
    bool NeedsPolling() const override { return m_named != nullptr; }

    bool Release(DWORD threadId)
    {
        if (m_count == 0 || m_owner != threadId)
            return false;
        if (--m_count == 0 && m_named)
            m_named->Disown();
        return true;
    }

private:
    std::unique_ptr<NamedLock> m_named;
    DWORD m_owner = 0;
    DWORD m_count = 0;
};

// Named mutexes of this process by name, so that a second CreateMutex in
// the same process reaches the same object.
std::mutex g_namesLock;
// Weak, so the map does not keep a mutex alive after its last handle and wait are gone; the next
// use of the name opens the lock anew.
std::map<std::string, std::weak_ptr<MutexObject>> g_names;

// Joins or creates the named mutex; null when it does not exist and
// mustExist is set, or on failure (last error set).
std::shared_ptr<MutexObject> JoinNamedMutex(const char* name, bool mustExist, bool initialOwner, bool& existed)
{
    // Held across lookup, open and store, or two threads could each make an object for one name.
    // The wait lock is taken inside this one; keep that order.
    std::lock_guard guard(g_namesLock);
    if (auto live = g_names[name].lock()) {
        existed = true;
        return live;
    }
    auto lock = NamedLock::Open("mutex", name);
    if (!lock)
        return nullptr;
    existed = !lock->Created();
    // Opening must not create: the new lock is dropped on return, and the empty map entry reads as
    // null next time.
    if (!existed && mustExist) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    NamedLock* rawLock = lock.get();
    auto mutex = std::make_shared<MutexObject>(std::move(lock));
    if (!existed) {
        // Only the creator gets initial ownership, and it is taken before Share() is called.
        if (initialOwner) {
            std::lock_guard waitGuard(WaitLock());
            mutex->TryAcquire(GetCurrentThreadId());
        }
        rawLock->Share();
    }
    g_names[name] = mutex;
    return mutex;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Lets the owning thread enter again without blocking itself; each enter then needs its own
    // leave.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&cs->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD)
{
    InitializeCriticalSection(cs);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_destroy(&cs->mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_lock(&cs->mutex);
}

// Also succeeds for the thread that owns the section already, which adds a level that must be
// left.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs)
{
    return pthread_mutex_trylock(&cs->mutex) == 0;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_unlock(&cs->mutex);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (name && *name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return NULL;
    }
    SetLastError(ERROR_SUCCESS);
    return HandleTable::Insert(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

// Shared body of SetEvent and ResetEvent. A reset wakes nobody, because it cannot satisfy a wait.
static BOOL SetEventState(HANDLE handle, bool signalled)
{
    auto event = HandleTable::Get<EventObject>(handle);
    if (!event)
        return FALSE;
    std::lock_guard guard(WaitLock());
    event->Set(signalled);
    if (signalled)
        WakeWaiters(*event);
    return TRUE;
}

BOOL SetEvent(HANDLE event)
{
    return SetEventState(event, true);
}

BOOL ResetEvent(HANDLE event)
{
    return SetEventState(event, false);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    if (!name || !*name) {
        auto mutex = std::make_shared<MutexObject>();
        if (initialOwner) {
            std::lock_guard guard(WaitLock());
            mutex->TryAcquire(GetCurrentThreadId());
        }
        SetLastError(ERROR_SUCCESS);
        return HandleTable::Insert(std::move(mutex));
    }
    bool existed = false;
    auto mutex = JoinNamedMutex(name, false, initialOwner != FALSE, existed);
    if (!mutex)
        return NULL;
    HANDLE handle = HandleTable::Insert(std::move(mutex));
    // Set after the insert, so that the caller can tell a joined mutex from a new one by the last
    // error.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    bool existed = false;
    auto mutex = JoinNamedMutex(name, true, false, existed);
    if (!mutex)
        return NULL;
    SetLastError(ERROR_SUCCESS);
    return HandleTable::Insert(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE handle)
{
    auto mutex = HandleTable::Get<MutexObject>(handle);
    if (!mutex)
        return FALSE;
    std::lock_guard guard(WaitLock());
    if (!mutex->Release(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    // Wakes the waits even when only an inner level was released; they find the mutex still owned
    // and sleep on.
    WakeWaiters(*mutex);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

// Returns with the objects taken, or with none taken on timeout or failure. The shared pointers
// keep the objects alive while the wait sleeps, even if another thread closes a handle.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects;
    bool polling = false;
    for (DWORD i = 0; i < count; ++i) {
        auto object = HandleTable::Get<Waitable>(handles[i]);
        if (!object)
            return WAIT_FAILED;
        polling = polling || object->NeedsPolling();
        objects.push_back(std::move(object));
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    const DWORD self = GetCurrentThreadId();
    std::chrono::milliseconds pollDelay(1);
    std::unique_lock guard(WaitLock());
    std::optional<Waiter> waiter;
    for (;;) {
        if (waitAll) {
            // Takes the objects in order and gives all back at the first refusal. With three
            // objects and the third busy, taken is 2 and indices 1 and 0 are undone. The wait lock
            // is held throughout, so no thread of this process sees the partial take and undoing
            // needs no wake.
            DWORD taken = 0;
            while (taken < count && objects[taken]->TryAcquire(self))
                ++taken;
            if (taken == count)
                return WAIT_OBJECT_0;
            while (taken > 0)
                objects[--taken]->Undo(self);
        } else {
            // The lowest index that can be taken wins and later objects stay untouched.
            for (DWORD i = 0; i < count; ++i)
                if (objects[i]->TryAcquire(self))
                    return WAIT_OBJECT_0 + i;
        }
        // Tested after the try, so a timeout of 0 still takes what is free.
        const auto now = Clock::now();
        if (milliseconds != INFINITE && now >= deadline)
            return WAIT_TIMEOUT;
        // Another process can free a named mutex without telling us: look
        // again soon, less often the longer it stays taken.
        auto until = milliseconds == INFINITE ? Clock::time_point::max() : deadline;
        if (polling) {
            // The looks come after 1, 2, 4, 8 and then every 16 ms, but not later than the
            // deadline.
            until = std::min(until, now + pollDelay);
            pollDelay = std::min(pollDelay * 2, std::chrono::milliseconds(16));
        }
        // Queued only when the wait has to sleep, under the lock held since the failed try.
        // Declared after the guard, the waiter is destroyed first and so leaves the queues while
        // the lock is still held.
        if (!waiter)
            waiter.emplace(objects);
        if (until == Clock::time_point::max())
            waiter->changed.wait(guard);
        else
            waiter->changed.wait_until(guard, until);
    }
}

// Change the object's state before calling this. The wait lock is taken here and is not recursive,
// so the caller must not hold it.
void NotifyWaiters()
{
    std::lock_guard guard(WaitLock());
    for (const auto& [object, waiters] : WaitQueues())
        for (std::condition_variable* waiter : waiters)
            waiter->notify_one();
}
