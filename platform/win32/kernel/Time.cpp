/*
 * Converts between the system's clocks, calendar fields and Win32 file times. The common form is a
 * 64-bit count of 100-ns ticks since 1601: Unix times reach it by adding the epoch difference,
 * calendar dates by way of a day count. Tick and performance counters read the monotonic clock,
 * which setting the date does not move, while dates come from the real-time clock. Process times
 * come from getrusage and /proc.
 */
#include "platform/win32/kernel/Time.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Thread.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDifference = 116444736000000000ULL;
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;
constexpr ULONGLONG kTicksPerDay = 86400ULL * kTicksPerSecond;

ULONGLONG ToTicks(const FILETIME& time)
{
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks)
{
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Days since 1601-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so that a leap day falls at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The -399 makes the
    // division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and January month 10; the -3 works through unsigned wrap-around. (153
    // * month + 2) / 5 gives the days before that month: 0 for March, 31 for April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 has era 4 and day 135080 within it: 584388 + 135080 - 719468 + 134774 = 134774.
    // 1601-01-01 gives 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 134774;  // 134774: 1601 to 1970
}

// Inverse of DaysFromCivil, with the same March-based years and eras; a change to one needs the
// matching change in the other.
void CivilFromDays(int64_t days, int64_t& y, unsigned& m, unsigned& d)
{
    const int64_t z = days - 134774 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365, so the result stays within 0 to 399. The
    // last day, 146096, gives (146096 - 100 + 4 - 1) / 365 = 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Back to calendar months: 0 to 9 are March to December, 10 and 11 are January and February,
    // which also move to the next year below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 but 28 in 1900.
unsigned DaysInMonth(unsigned year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

timespec Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now;
}

SYSTEMTIME SystemTimeFromTm(const tm& parts, long nanoseconds)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(parts.tm_year + 1900);
    time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time.wDay = static_cast<WORD>(parts.tm_mday);
    time.wHour = static_cast<WORD>(parts.tm_hour);
    time.wMinute = static_cast<WORD>(parts.tm_min);
    // A leap second can come as 60, which SystemTimeToFileTime would refuse.
    time.wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    time.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
    return time;
}

// The local offset from UTC, in seconds, at a UTC instant.
long UtcOffsetAt(time_t utc)
{
    tm parts{};
    localtime_r(&utc, &parts);
    return parts.tm_gmtoff;
}

// For durations, so the epoch difference is not added; one microsecond is 10 ticks.
FILETIME FromTimeval(const timeval& time)
{
    return FromTicks(static_cast<ULONGLONG>(time.tv_sec) * kTicksPerSecond + static_cast<ULONGLONG>(time.tv_usec) * 10);
}

// Process start from /proc: clock ticks after boot, plus the boot time.
bool ProcessStart(FILETIME& start)
{
    std::ifstream statFile("/proc/self/stat");
    std::string line;
    if (!std::getline(statFile, line))
        return false;
    // The program name stands in parentheses and may itself hold spaces or ")", so the fields are
    // counted from the last one.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    unsigned long long startTicks = 0;
    // Field 22 is the start time; the text after ")" begins with field 3.
    const char* p = line.c_str() + close + 2;
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    if (std::sscanf(p, "%llu", &startTicks) != 1)
        return false;
    std::ifstream procStat("/proc/stat");
    unsigned long long bootTime = 0;
    // The "btime" line gives the boot time in seconds since 1970.
    while (std::getline(procStat, line))
        if (std::sscanf(line.c_str(), "btime %llu", &bootTime) == 1)
            break;
    if (bootTime == 0)
        return false;
    const long hz = sysconf(_SC_CLK_TCK);
    // Multiplied before dividing to keep the fraction: 12345 clock ticks at 100 per second are
    // 123.45 s, or 1234500000 ticks.
    const ULONGLONG ticks = (bootTime * kTicksPerSecond) + startTicks * kTicksPerSecond / static_cast<ULONGLONG>(hz);
    start = FromTicks(ticks + kEpochDifference);
    return true;
}

}  // namespace

FILETIME FileTimeFromTimespec(const timespec& time)
{
    const int64_t ticks = static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
    const int64_t shifted = ticks + static_cast<int64_t>(kEpochDifference);
    // Times before 1601 cannot be expressed and become 0.
    return FromTicks(shifted < 0 ? 0 : static_cast<ULONGLONG>(shifted));
}

timespec TimespecFromFileTime(const FILETIME& time)
{
    const int64_t ticks = static_cast<int64_t>(ToTicks(time)) - static_cast<int64_t>(kEpochDifference);
    int64_t seconds = ticks / 10000000;
    int64_t rest = ticks % 10000000;
    // Division rounds toward zero, but tv_nsec must not be negative. One tick before 1970 gives 0
    // s and -1, corrected to -1 s and 9999999 ticks, or 999999900 ns.
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

// Keeps the low 32 bits, so it wraps to 0 after about 49.7 days; a DWORD difference across one
// wrap is still right.
DWORD GetTickCount()
{
    return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetTickCount64()
{
    const timespec now = Now(CLOCK_MONOTONIC);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec) / 1000000;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    const timespec now = Now(CLOCK_MONOTONIC);
    // Counts nanoseconds, which must agree with the frequency that QueryPerformanceFrequency
    // reports.
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

void GetSystemTime(LPSYSTEMTIME time)
{
    const timespec now = Now(CLOCK_REALTIME);
    tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    *time = SystemTimeFromTm(parts, now.tv_nsec);
}

void GetLocalTime(LPSYSTEMTIME time)
{
    const timespec now = Now(CLOCK_REALTIME);
    tm parts{};
    localtime_r(&now.tv_sec, &parts);
    *time = SystemTimeFromTm(parts, now.tv_nsec);
}

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    *time = FileTimeFromTimespec(Now(CLOCK_REALTIME));
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    // Refuses times with the top bit set, which would be negative as signed 64-bit values.
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ULONGLONG ticks = ToTicks(*fileTime);
    const int64_t days = static_cast<int64_t>(ticks / kTicksPerDay);
    ULONGLONG rest = ticks % kTicksPerDay;
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    systemTime->wDay = static_cast<WORD>(day);
    // Sunday is 0, so day 0 gives 1; day 134774, 1970-01-01, gives 4, a Thursday.
    systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    systemTime->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    systemTime->wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    systemTime->wSecond = static_cast<WORD>(rest / kTicksPerSecond);
    systemTime->wMilliseconds = static_cast<WORD>((rest % kTicksPerSecond) / 10000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    // The month is tested before DaysInMonth uses it as an index. 30827 is the last whole year
    // whose ticks stay below the top bit that FileTimeToSystemTime refuses. The given day of the
    // week is not looked at.
    if (!systemTime || !fileTime || systemTime->wYear < 1601 || systemTime->wYear > 30827 || systemTime->wMonth < 1 ||
        systemTime->wMonth > 12 || systemTime->wDay < 1 ||
        systemTime->wDay > DaysInMonth(systemTime->wYear, systemTime->wMonth) || systemTime->wHour > 23 ||
        systemTime->wMinute > 59 || systemTime->wSecond > 59 || systemTime->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days = DaysFromCivil(systemTime->wYear, systemTime->wMonth, systemTime->wDay);
    const ULONGLONG seconds = static_cast<ULONGLONG>(days) * 86400ULL + systemTime->wHour * 3600ULL +
                              systemTime->wMinute * 60ULL + systemTime->wSecond;
    *fileTime = FromTicks(seconds * kTicksPerSecond + systemTime->wMilliseconds * 10000ULL);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    if (!fileTime || !localFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset in force at the file's own time, not today's. A negative offset wraps when cast
    // to unsigned, and the addition then subtracts it.
    const long offset = UtcOffsetAt(TimespecFromFileTime(*fileTime).tv_sec);
    *localFileTime = FromTicks(ToTicks(*fileTime) + static_cast<ULONGLONG>(static_cast<int64_t>(offset) * 10000000));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    if (!localFileTime || !fileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset at the local time read as UTC, corrected once for a
    // daylight-saving change between the two instants.
    const time_t asUtc = TimespecFromFileTime(*localFileTime).tv_sec;
    // For local 12:00 at one hour ahead of UTC, the first look is at 12:00 UTC and the second at
    // 11:00, the real instant.
    long offset = UtcOffsetAt(asUtc);
    offset = UtcOffsetAt(asUtc - offset);
    *fileTime = FromTicks(ToTicks(*localFileTime) - static_cast<ULONGLONG>(static_cast<int64_t>(offset) * 10000000));
    return TRUE;
}

// Compares whole 64-bit values; both pointers must be valid, as they are read without a test.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second)
{
    const ULONGLONG a = ToTicks(*first);
    const ULONGLONG b = ToTicks(*second);
    return a < b ? -1 : (a > b ? 1 : 0);
}

BOOL GetProcessTimes(HANDLE process, LPFILETIME creationTime, LPFILETIME exitTime, LPFILETIME kernelTime,
                     LPFILETIME userTime)
{
    // Only the pseudo handle of this process is accepted, and every output pointer is required.
    if (process != GetCurrentProcess() || !creationTime || !exitTime || !kernelTime || !userTime) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    *kernelTime = FromTimeval(usage.ru_stime);
    *userTime = FromTimeval(usage.ru_utime);
    *exitTime = FILETIME{0, 0};
    // An unreadable start time does not fail the call; it is reported as zero, like the exit time
    // of the running process.
    if (!ProcessStart(*creationTime))
        *creationTime = FILETIME{0, 0};
    return TRUE;
}
