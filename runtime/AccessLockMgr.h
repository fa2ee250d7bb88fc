#pragma once
// A named, re-entrant ownership lock that never waits. It diagnoses
// concurrent use instead of preventing it: a request from another thread
// ("WaitingLock"), or from the owner for a second section ("DeadLock"), is
// written to the error log and the debug console, and its caller goes on
// without the lock.

#include "platform/mfc/Afx.h"

#include <mutex>

// The access id of a caller that does not own the lock yet.
#define ACCESS_ID_NONE (~0ull)

class AccessLockMgr {
public:
    explicit AccessLockMgr(const CString& lockName);
    virtual ~AccessLockMgr() = default;

    AccessLockMgr(const AccessLockMgr&) = delete;
    AccessLockMgr& operator=(const AccessLockMgr&) = delete;

    // Pass ACCESS_ID_NONE, or the id of the outer call when nesting; the
    // result is the id to pass on and to Release with.
    ULONGLONG Acquire(const CString& section, ULONGLONG id);
    // Only the owner's calls count; neither argument is examined.
    void Release(const CString& section, ULONGLONG id);

    DWORD GetOwnerThread() const;
    ULONGLONG GetRecursionCount() const;
    CString GetActiveSection() const;

private:
    const CString m_lockName;
    // Keeps the fields consistent between threads; nothing ever waits on it
    // for longer than a field update.
    mutable std::mutex m_fields;
    DWORD m_ownerThread = 0;
    ULONGLONG m_recursion = 0;
    ULONGLONG m_nextAccessId = 0;
    ULONGLONG m_currentAccessId = ACCESS_ID_NONE;
    CString m_activeSection;
};
