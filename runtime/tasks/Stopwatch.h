#pragma once
// Measures short intervals with the high-resolution counter. Readings use the
// stored stop value: a reading while running reflects the last Stop.

#include "platform/win32/Types.h"

class CStopwatch {
public:
    CStopwatch();
    virtual ~CStopwatch() = default;

    void Start();
    void Stop();
    void Reset();
    // (stop - start) / frequency; 0.0 without a counter.
    double GetSeconds() const;
    double GetMilliseconds() const;
    bool IsRunning() const { return m_running; }

private:
    bool m_valid = false;
    bool m_running = false;
    LONGLONG m_start = 0;
    LONGLONG m_stop = 0;
    LONGLONG m_frequency = 0;
};
