/*
 * Holds a duration as one signed count of seconds and derives the other units on demand. The total
 * getters divide that count, while the hour, minute and second getters subtract the next larger
 * unit to leave a remainder. Arithmetic and comparison work on the count directly.
 */
#pragma once
// CTimeSpan: a signed number of seconds.

#include <compare>
#include <ctime>

#include "platform/mfc/values/String.h"
#include "platform/win32/Types.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t time) : m_timeSpan(time) {}
    // The parts are summed without a range check: 1, 2, 3, 4 gives ((24 + 2) * 60 + 3) * 60 + 4 =
    // 93784. Widening lDays first keeps the sum in 64 bits.
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_timeSpan(((static_cast<LONGLONG>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

    LONGLONG GetDays() const { return m_timeSpan / 86400; }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    // Division truncates toward zero, so a negative span has negative parts: -90 seconds gives -1
    // minute and -90 + 60 = -30 seconds.
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    time_t GetTimeSpan() const { return m_timeSpan; }

    // "%D" days, "%H" hours, "%M" minutes, "%S" seconds (two digits each but
    // the days), "%%" a percent sign.
    CString Format(LPCTSTR pFormat) const;

    CTimeSpan operator+(CTimeSpan span) const { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan span) const { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan span)
    {
        m_timeSpan += span.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan span)
    {
        m_timeSpan -= span.m_timeSpan;
        return *this;
    }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    LONGLONG m_timeSpan = 0;
};
