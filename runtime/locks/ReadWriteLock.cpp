/*
 * Implements the lock as a reader count and a writing flag under m_state, which is released during
 * waits. Writers first queue on m_writerMutex, then wait for the readers to drain.
 */
#include "runtime/locks/ReadWriteLock.h"

#include "platform/win32/kernel/Thread.h"

#include <chrono>

namespace {

constexpr auto kTryWait = std::chrono::milliseconds(3);

}  // namespace

void CReadWriteLock::LockRead()
{
    std::unique_lock lock(m_state);
    m_changed.wait(lock, [this] { return !m_writing; });
    ++m_readers;
}

void CReadWriteLock::UnlockRead()
{
    std::lock_guard lock(m_state);
    // Only writers wait for the count, so the last reader alone notifies; a surplus call changes
    // nothing.
    if (m_readers > 0 && --m_readers == 0)
        m_changed.notify_all();
}

void CReadWriteLock::LockWrite()
{
    m_writerMutex.lock();
    std::unique_lock lock(m_state);
    m_changed.wait(lock, [this] { return !m_writing && m_readers == 0; });
    m_writing = true;
    m_writerThread = GetCurrentThreadId();
}

bool CReadWriteLock::TryLockWrite()
{
    if (!m_writerMutex.try_lock_for(kTryWait))
        return false;
    std::unique_lock lock(m_state);
    if (!m_changed.wait_for(lock, kTryWait, [this] { return !m_writing && m_readers == 0; })) {
        // Both mutexes must be given back here, or later writers would stay shut out.
        lock.unlock();
        m_writerMutex.unlock();
        return false;
    }
    m_writing = true;
    m_writerThread = GetCurrentThreadId();
    return true;
}

void CReadWriteLock::UnlockWrite()
{
    {
        std::lock_guard lock(m_state);
        m_writerThread = static_cast<DWORD>(-1);
        m_writing = false;
    }
    m_changed.notify_all();
    // A mutex must be unlocked by its locking thread, so LockWrite and UnlockWrite belong on the
    // same thread.
    m_writerMutex.unlock();
}

LONG CReadWriteLock::GetReaderCount() const
{
    std::lock_guard lock(m_state);
    // Two readers give 1, none gives -1.
    return m_readers - 1;
}

DWORD CReadWriteLock::GetWriterThread() const
{
    std::lock_guard lock(m_state);
    return m_writerThread;
}
