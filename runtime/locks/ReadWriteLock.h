#pragma once
// Many readers or one writer. Readers nest on any thread and take precedence:
// while any reader holds the lock, new readers enter even when a writer
// waits. The write lock does not nest, and a writer must not take the read lock.

#include "platform/win32/Types.h"

#include <condition_variable>
#include <mutex>

class CReadWriteLock {
public:
    CReadWriteLock() = default;
    virtual ~CReadWriteLock() = default;

    CReadWriteLock(const CReadWriteLock&) = delete;
    CReadWriteLock& operator=(const CReadWriteLock&) = delete;

    void LockRead();
    void UnlockRead();
    void LockWrite();
    // Gives up after about 3 ms at either of its two waits.
    bool TryLockWrite();
    void UnlockWrite();

    // Observers for diagnostics and tests: -1 when no reader holds the lock.
    LONG GetReaderCount() const;
    // The thread id of the current writer, or (DWORD)-1 when none.
    DWORD GetWriterThread() const;

private:
    // Serialises writers; re-entrant so that a second LockWrite on the
    // writer's thread passes it and blocks on the lock itself, as callers expect.
    std::recursive_timed_mutex m_writerMutex;
    mutable std::mutex m_state;
    std::condition_variable m_changed;
    LONG m_readers = 0;
    bool m_writing = false;
    DWORD m_writerThread = static_cast<DWORD>(-1);
};
