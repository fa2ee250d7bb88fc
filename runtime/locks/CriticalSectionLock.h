#pragma once
// A re-entrant lock that an owner can switch off at construction, for objects
// that are shared in one configuration and single-threaded in another.

#include <mutex>

class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(bool enabled = true) : m_enabled(enabled) {}
    virtual ~CCriticalSectionLock() = default;

    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

    void Lock() const
    {
        if (m_enabled)
            m_section.lock();
    }

    void Unlock() const
    {
        if (m_enabled)
            m_section.unlock();
    }

    // For std::lock_guard; a reader of the guarded data locks it as a writer does.
    void lock() const { Lock(); }
    void unlock() const { Unlock(); }

private:
    const bool m_enabled;
    mutable std::recursive_mutex m_section;
};
