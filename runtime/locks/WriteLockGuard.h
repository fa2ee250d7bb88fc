/*
 * Holds a CReadWriteLock for writing during a scope and unlocks it only if it was obtained. With
 * tryOnly, callers must check IsAcquired before touching the guarded data; otherwise the
 * constructor blocks until the lock is held.
 */
#pragma once

#include "runtime/locks/ReadWriteLock.h"

class CWriteLockGuard {
public:
    // With tryOnly the guard gives up after about 3 ms; IsAcquired tells.
    explicit CWriteLockGuard(CReadWriteLock& lock, bool tryOnly = false) : m_lock(&lock)
    {
        if (tryOnly) {
            m_held = m_lock->TryLockWrite();
        } else {
            m_lock->LockWrite();
            m_held = true;
        }
        m_acquired = m_held;
    }

    virtual ~CWriteLockGuard()
    {
        if (m_held)
            m_lock->UnlockWrite();
        m_held = false;
        m_acquired = false;
    }

    CWriteLockGuard(const CWriteLockGuard&) = delete;
    CWriteLockGuard& operator=(const CWriteLockGuard&) = delete;

    bool IsAcquired() const { return m_acquired; }

private:
    CReadWriteLock* m_lock;
    bool m_held = false;
    bool m_acquired = false;
};
