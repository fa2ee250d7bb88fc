/*
 * Keeps ownership in plain fields behind a briefly held mutex, with owner thread 0 meaning free.
 * The acquiring calls differ in how they treat a foreign owner: go on, wait, or give up. All of
 * them become owner through Take, and Release undoes one nesting level at a time, waking the
 * waiters at the last. Conflicts are logged by Report only after the mutex is let go, so a slow
 * log does not stall other users of the fields.
 */
#include "runtime/locks/AccessLockMgr.h"

#include "platform/win32/kernel/Thread.h"
#include "runtime/log/DumpContext.h"
#include "runtime/log/LogFiles.h"

AccessLockMgr::AccessLockMgr(const CString& lockName, bool waits) : m_lockName(lockName), m_waits(waits) {}

ULONGLONG AccessLockMgr::Acquire(const CString& section, ULONGLONG id)
{
    const DWORD caller = GetCurrentThreadId();
    CString active;
    bool deadLock = false;
    {
        std::unique_lock guard(m_fields);
        if (m_ownerThread != 0 && m_ownerThread != caller && m_waits) {
            // Copied while the mutex is held, since the owner may release and clear the section
            // during the report.
            const CString holder = m_activeSection;
            guard.unlock();
            Report(Conflict::Waited, holder, section);
            guard.lock();
            ++m_waiting;
            // The predicate is tested before sleeping, so a release that happened during the
            // report is not missed.
            m_released.wait(guard, [this] { return m_ownerThread == 0; });
            --m_waiting;
        }
        if (m_ownerThread == 0)
            return Take(caller, section);
        // Nesting needs the outer id: if the first Acquire returned 0, a second with 0 raises the
        // recursion to 2, while one with ACCESS_ID_NONE is reported as a DeadLock.
        if (m_ownerThread == caller && id == m_currentAccessId) {
            ++m_recursion;
            return id;
        }
        active = m_activeSection;
        deadLock = m_ownerThread == caller;
        if (deadLock)
            ++m_recursion;  // so that the caller's later Release balances
    }
    // The id goes back unchanged; a caller that went on without the lock is not the owner, so its
    // Release is ignored.
    Report(deadLock ? Conflict::DeadLock : Conflict::WentOnWithout, active, section);
    return id;
}

ULONGLONG AccessLockMgr::TryAcquire(const CString& section, std::chrono::milliseconds wait)
{
    const DWORD caller = GetCurrentThreadId();
    std::unique_lock guard(m_fields);
    if (m_ownerThread == caller) {
        ++m_recursion;
        return m_currentAccessId;
    }
    ++m_waiting;
    const bool free = m_released.wait_for(guard, wait, [this] { return m_ownerThread == 0; });
    --m_waiting;
    if (!free)
        return ACCESS_ID_NONE;
    return Take(caller, section);
}

ULONGLONG AccessLockMgr::TryAcquireBehindOthers(const CString& section, std::chrono::milliseconds wait)
{
    const DWORD caller = GetCurrentThreadId();
    std::unique_lock guard(m_fields);
    if (m_ownerThread == caller) {
        ++m_recursion;
        return m_currentAccessId;
    }
    // Not counted as waiting itself: two such jobs still take turns.
    if (!m_released.wait_for(guard, wait, [this] { return m_ownerThread == 0 && m_waiting == 0; }))
        return ACCESS_ID_NONE;
    return Take(caller, section);
}

ULONGLONG AccessLockMgr::Take(DWORD caller, const CString& section)
{
    m_ownerThread = caller;
    m_recursion = 1;
    // Release leaves this id in place, which is why GetOwnId compares the owner thread first.
    m_currentAccessId = m_nextAccessId++;
    m_activeSection = section;
    return m_currentAccessId;
}

void AccessLockMgr::Report(Conflict conflict, const CString& active, const CString& section) const
{
    const char* name = m_lockName.GetString();
    if (conflict == Conflict::DeadLock) {
        WriteErrorLog("AccessLockMgr (%s): DeadLock\n The same Thread tries to acquire two different\n AccessLocks at "
                      "the same time.\n \n active Section: %s\n second Section: %s",
                      name, active.GetString(), section.GetString());
        DumpContext::Log(GDumpContext, "ALM(%s): AccessID-DeadLock: -%s- (active) | -%s-", name, active.GetString(),
                         section.GetString());
    } else {
        if (conflict == Conflict::WentOnWithout)
            WriteErrorLog("AccessLockMgr (%s): WaitingLock\n active Section: %s\n second Section: %s", name,
                          active.GetString(), section.GetString());
        DumpContext::Log(GDumpContext, "ALM(%s): WaitingLock: -%s- (active) | -%s-", name, active.GetString(),
                         section.GetString());
    }
}

void AccessLockMgr::Release(const CString&, ULONGLONG)
{
    {
        std::lock_guard guard(m_fields);
        if (m_ownerThread != GetCurrentThreadId() || m_recursion == 0)
            return;
        if (--m_recursion != 0)
            return;
        m_ownerThread = 0;
        m_activeSection.Empty();
    }
    // Waking just one thread could pick a TryAcquireBehindOthers caller, whose condition fails
    // while others wait, and leave those others asleep.
    m_released.notify_all();
}

ULONGLONG AccessLockMgr::GetOwnId() const
{
    std::lock_guard guard(m_fields);
    return m_ownerThread == GetCurrentThreadId() ? m_currentAccessId : ACCESS_ID_NONE;
}

DWORD AccessLockMgr::GetOwnerThread() const
{
    std::lock_guard guard(m_fields);
    return m_ownerThread;
}

ULONGLONG AccessLockMgr::GetRecursionCount() const
{
    std::lock_guard guard(m_fields);
    return m_recursion;
}

CString AccessLockMgr::GetActiveSection() const
{
    std::lock_guard guard(m_fields);
    return m_activeSection;
}
