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

    void Lock()
    {
        if (m_enabled)
            m_section.lock();
    }

    void Unlock()
    {
        if (m_enabled)
            m_section.unlock();
    }

private:
    const bool m_enabled;
    std::recursive_mutex m_section;
};
