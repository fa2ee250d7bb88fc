#pragma once
// A named, re-entrant ownership lock. It diagnoses concurrent use: a request
// from another thread ("WaitingLock"), or from the owner for a second section
// ("DeadLock"), is written to the error log and the debug console. By default
// it never waits: the other thread's caller goes on without the lock. A lock
// made to wait blocks that caller until the owner has released it, for data
// that must not be changed by two threads at once; such a wait ends by
// itself and is no fault, so only the debug console tells of it.

#include "platform/mfc/Afx.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// The access id of a caller that does not own the lock yet.
#define ACCESS_ID_NONE (~0ull)

class AccessLockMgr {
public:
    explicit AccessLockMgr(const CString& lockName, bool waits = false);
    virtual ~AccessLockMgr() = default;

    AccessLockMgr(const AccessLockMgr&) = delete;
    AccessLockMgr& operator=(const AccessLockMgr&) = delete;

    // Pass ACCESS_ID_NONE, or the id of the outer call when nesting; the
    // result is the id to pass on and to Release with.
    ULONGLONG Acquire(const CString& section, ULONGLONG id);
    // Takes the lock when it is free, or again when the caller owns it
    // already; waits at most `wait` for another thread to release it and
    // reports nothing. ACCESS_ID_NONE when another thread still holds it;
    // otherwise the id to Release with.
    ULONGLONG TryAcquire(const CString& section, std::chrono::milliseconds wait = {});
    // As TryAcquire, but only once no other thread waits for the lock
    // either: for a long job that takes it in short turns, which must never
    // hold up a waiter (the main thread) for more than one turn.
    ULONGLONG TryAcquireBehindOthers(const CString& section, std::chrono::milliseconds wait);
    // Only the owner's calls count; neither argument is examined.
    void Release(const CString& section, ULONGLONG id);

    // The id the calling thread holds the lock with, ACCESS_ID_NONE when it does not own it.
    ULONGLONG GetOwnId() const;
    DWORD GetOwnerThread() const;
    ULONGLONG GetRecursionCount() const;
    CString GetActiveSection() const;

private:
    enum class Conflict { DeadLock, WentOnWithout, Waited };
    // Makes the caller the owner; m_fields held, the lock free.
    ULONGLONG Take(DWORD caller, const CString& section);
    void Report(Conflict conflict, const CString& active, const CString& section) const;

    const CString m_lockName;
    const bool m_waits;
    // Keeps the fields consistent between threads; it is held only for a
    // field update, never while the lock itself is waited for.
    mutable std::mutex m_fields;
    std::condition_variable m_released;
    DWORD m_ownerThread = 0;
    ULONGLONG m_recursion = 0;
    // The threads in Acquire's or TryAcquire's wait.
    int m_waiting = 0;
    ULONGLONG m_nextAccessId = 0;
    ULONGLONG m_currentAccessId = ACCESS_ID_NONE;
    CString m_activeSection;
};
