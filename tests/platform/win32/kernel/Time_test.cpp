/*
 * Checks the conversions between calendar time, file time and local time, and the system,
 * performance and process clocks. Ticks and FromTicks turn the two halves of a FILETIME into one
 * 64-bit number of 100 ns units and back, so tests can do plain arithmetic on it. The local time
 * test runs inside a ZoneScope, so its result does not depend on the host's zone.
 */
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/kernel/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

ULONGLONG Ticks(const FILETIME& time)
{
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks)
{
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Sets a time zone for one test and restores the previous one.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // The old value is copied, because setenv may invalidate the pointer that getenv returned.
        // m_had keeps an unset TZ apart from an empty one.
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library has to reread TZ here too, or later tests would keep the test zone.
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

}  // namespace

TEST(Time, SystemTimeAndFileTimeConvertBothWays)
{
    struct Case {
        SYSTEMTIME time;
        ULONGLONG ticks;
    };
    // The third SYSTEMTIME field is the day of the week, Sunday being 0, and the fourth is the day
    // of the month. Tick 0 is the start of 1601, and 2000 covers a leap day in a century year.
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2000, 2, 2, 29, 12, 30, 15, 250}, 125963010152500000ULL},
        {{2006, 1, 2, 10, 15, 58, 17, 0}, 127813822970000000ULL},
    };
    for (const Case& c : cases) {
        FILETIME file{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &file)) << c.time.wYear;
        EXPECT_EQ(Ticks(file), c.ticks) << c.time.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wDayOfWeek, c.time.wDayOfWeek) << c.time.wYear;
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
    }

    // Each entry breaks one rule: 29 February outside a leap year, month 13, a year before 1601,
    // and hour 24.
    const SYSTEMTIME invalid[] = {{2001, 2, 0, 29, 0, 0, 0, 0}, {2000, 13, 0, 1, 0, 0, 0, 0}, {1600, 1, 0, 1, 0, 0, 0, 0},
                                  {2000, 1, 0, 1, 24, 0, 0, 0}};
    for (const SYSTEMTIME& time : invalid) {
        FILETIME file{};
        EXPECT_FALSE(SystemTimeToFileTime(&time, &file)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    }
}

TEST(Time, ClocksAgreeWithTheSystem)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // Subtracting the ticks of 1970 and dividing by ten million ticks per second gives Unix time,
    // which may differ by 2 seconds.
    const long long seconds = static_cast<long long>((Ticks(now) - 116444736000000000ULL) / 10000000ULL);
    EXPECT_LE(std::llabs(seconds - static_cast<long long>(time(nullptr))), 2);

    LARGE_INTEGER frequency{}, first{}, second{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);
    QueryPerformanceCounter(&first);
    QueryPerformanceCounter(&second);
    EXPECT_GE(second.QuadPart, first.QuadPart);

    FILETIME creation{}, exitTime{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &creation, &exitTime, &kernel, &user));
    EXPECT_LE(Ticks(creation), Ticks(now));
    // 86400 seconds of ten million ticks are one day: the process must have started within the
    // last one.
    EXPECT_GT(Ticks(creation), Ticks(now) - 86400ULL * 10000000ULL);
}

TEST(Time, LocalFileTimeFollowsDaylightSaving)
{
    // A POSIX zone rule, where -1 means one hour ahead of UTC. Summer time runs from the last
    // Sunday in March to the last Sunday in October.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const SYSTEMTIME winter{2006, 1, 0, 10, 12, 0, 0, 0};
    const SYSTEMTIME summer{2006, 7, 0, 10, 12, 0, 0, 0};
    for (const auto& [utc, hours] : {std::pair{winter, 1ULL}, std::pair{summer, 2ULL}}) {
        FILETIME file{}, local{}, back{};
        ASSERT_TRUE(SystemTimeToFileTime(&utc, &file));
        ASSERT_TRUE(FileTimeToLocalFileTime(&file, &local));
        // One hour is 36000000000 ticks, so noon UTC becomes 13:00 in January and 14:00 in July.
        EXPECT_EQ(Ticks(local) - Ticks(file), hours * 36000000000ULL);
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(Ticks(back), Ticks(file));
    }
    const FILETIME early = FromTicks(1), late = FromTicks(2);
    EXPECT_EQ(CompareFileTime(&early, &late), -1);
    EXPECT_EQ(CompareFileTime(&late, &late), 0);
}
