/*
 * Keeps the process and system times of the last successful sample and turns their growth since
 * then into a percentage.
 */
#include "runtime/tasks/CpuUsageMeter.h"

#include "platform/win32/kernel/Thread.h"
#include "platform/win32/kernel/Time.h"

namespace {

ULONGLONG ToUInt64(const FILETIME& time)
{
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
    return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// Kernel plus user time of the process and the system time, in FILETIME units.
bool ReadTimes(ULONGLONG& processTime, ULONGLONG& systemTime)
{
    FILETIME creation{}, exit{}, kernel{}, user{}, now{};
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return false;
    GetSystemTimeAsFileTime(&now);
    processTime = ToUInt64(kernel) + ToUInt64(user);
    systemTime = ToUInt64(now);
    return true;
}

}  // namespace

CpuUsageMeter::CpuUsageMeter()
{
    m_processTimesAvailable = ReadTimes(m_lastProcessTime, m_lastSampleTime);
}

int CpuUsageMeter::Sample()
{
    ULONGLONG processTime = 0, systemTime = 0;
    if (!m_processTimesAvailable || !ReadTimes(processTime, systemTime))
        return -1;
    // Keeps the division below from dividing by zero; the baseline stays as it was.
    if (systemTime == m_lastSampleTime)
        return 100;
    const ULONGLONG elapsed = systemTime - m_lastSampleTime;
    const ULONGLONG used = processTime - m_lastProcessTime;
    m_lastProcessTime = processTime;
    m_lastSampleTime = systemTime;
    // Adding half the divisor rounds to nearest: 1,280,000 used of 5,000,000 elapsed is 25.6% and
    // gives 26. Two fully busy processors give 200.
    return static_cast<int>((used * 100 + elapsed / 2) / elapsed);
}
