/*
 * Holds a CReadWriteLock for reading during a scope; the constructor blocks while a writer is
 * active, and the lock must outlive the guard.
 */
#pragma once

#include "runtime/locks/ReadWriteLock.h"

class CReadLockGuard {
public:
    explicit CReadLockGuard(CReadWriteLock& lock) : m_lock(&lock)
    {
        m_lock->LockRead();
        m_held = true;
    }

    virtual ~CReadLockGuard()
    {
        if (m_held)
            m_lock->UnlockRead();
        m_held = false;
    }

    CReadLockGuard(const CReadLockGuard&) = delete;
    CReadLockGuard& operator=(const CReadLockGuard&) = delete;

private:
    CReadWriteLock* m_lock;
    bool m_held = false;
};
