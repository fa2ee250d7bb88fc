/*
 * Stores counter readings at Start and Stop and converts their difference with the frequency read
 * at construction.
 */
#include "runtime/tasks/Stopwatch.h"

#include "platform/win32/kernel/Time.h"

namespace {

LONGLONG Now()
{
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

}  // namespace

CStopwatch::CStopwatch()
{
    LARGE_INTEGER frequency{};
    m_valid = QueryPerformanceFrequency(&frequency) != FALSE;
    m_frequency = frequency.QuadPart;
}

void CStopwatch::Start()
{
    m_running = true;
    m_start = Now();
}

void CStopwatch::Stop()
{
    m_running = false;
    m_stop = Now();
}

void CStopwatch::Reset()
{
    // Leaves m_running alone, so a running watch still counts as running.
    m_start = 0;
    m_stop = 0;
}

double CStopwatch::GetSeconds() const
{
    if (!m_valid || m_frequency == 0)
        return 0.0;
    // At 10,000,000 counts per second, 25,000 counts give 0.0025 s, or 2.5 ms.
    return static_cast<double>(m_stop - m_start) / static_cast<double>(m_frequency);
}

double CStopwatch::GetMilliseconds() const
{
    return GetSeconds() * 1000.0;
}
