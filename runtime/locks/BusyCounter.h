#pragma once
// A plain nesting counter of one thread: no blocking, never below zero.

#include "platform/win32/Types.h"

class CBusyCounter {
public:
    CBusyCounter() = default;
    virtual ~CBusyCounter() = default;

    void Enter() { ++m_count; }

    void Leave()
    {
        if (m_count >= 1)
            --m_count;
    }

    LONG GetCount() const { return m_count; }

private:
    LONG m_count = 0;
};
