/*
 * Keeps a CBusyCounter raised for a scope; m_held makes Release and the destructor leave it once
 * between them. The counter must outlive the guard, which stores only its address.
 */
#pragma once

#include "runtime/locks/BusyCounter.h"

class CBusyCounterGuard {
public:
    explicit CBusyCounterGuard(CBusyCounter& counter) : m_counter(&counter)
    {
        m_counter->Enter();
        m_held = true;
    }

    virtual ~CBusyCounterGuard() { Release(); }

    CBusyCounterGuard(const CBusyCounterGuard&) = delete;
    CBusyCounterGuard& operator=(const CBusyCounterGuard&) = delete;

    // Leaves early; the destructor then leaves nothing.
    void Release()
    {
        if (m_held)
            m_counter->Leave();
        m_held = false;
    }

private:
    CBusyCounter* m_counter;
    bool m_held = false;
};
