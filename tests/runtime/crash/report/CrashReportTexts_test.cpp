// The crash-time texts, written for any second from notes made earlier,
// against the C library's own local time, in a zone that changes its offset.

#include "runtime/crash/report/CrashReportTexts.h"
#include "tests/TestTimeZone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

class CrashTexts : public quorix::test::CentralEuropeanTime {
protected:
    static std::string Expected(time_t when, const char* format)
    {
        tm local{};
        localtime_r(&when, &local);
        char text[CrashReportTexts::kSize];
        return strftime(text, sizeof text, format, &local) ? text : "";
    }

    static void ExpectTexts(time_t when)
    {
        char time[CrashReportTexts::kSize];
        char fileName[CrashReportTexts::kSize];
        CrashReportTexts::Format(when, time, fileName);
        EXPECT_EQ(std::string(time), Expected(when, "%A, %d. %B %Y - %H:%M:%S")) << when;
        EXPECT_EQ(std::string(fileName), Expected(when, "crashdump_%Y%m%d_%H%M%S.txt")) << when;
    }

    // 29 March 2026, 01:00 UTC: 02:00 CET becomes 03:00 CEST.
    static time_t SummerTime()
    {
        tm utc{};
        utc.tm_year = 2026 - 1900;
        utc.tm_mon = 2;
        utc.tm_mday = 29;
        utc.tm_hour = 1;
        return timegm(&utc);
    }
};

TEST_F(CrashTexts, EverySecondAfterTheNotesIsWrittenAsTheLibraryWouldAcrossAChangeOfOffset)
{
    const time_t change = SummerTime();
    const time_t noted = change - 1800;
    CrashReportTexts::Update(noted);
    // The notes' own second, a minute on (where a polled text was a minute old),
    // both sides of the change, a day on, and the end of February of a leap year.
    for (time_t later : {0, 59, 1799, 1800, 1801, 86400 + 3661})
        ExpectTexts(noted + later);
    tm leap{};
    leap.tm_year = 2028 - 1900;
    leap.tm_mon = 1;
    leap.tm_mday = 29;
    leap.tm_hour = 23;
    leap.tm_min = 59;
    leap.tm_sec = 59;
    const time_t lastOfFebruary = timegm(&leap) - 3600;
    CrashReportTexts::Update(lastOfFebruary);
    ExpectTexts(lastOfFebruary);
    ExpectTexts(lastOfFebruary + 1);
}

TEST_F(CrashTexts, TheNotesAreMadeAgainAtTheNextChangeOrADayLater)
{
    const time_t change = SummerTime();
    CrashReportTexts::Update(change - 1800);
    EXPECT_EQ(CrashReportTexts::NextUpdateIn(change - 1800), 1800);
    EXPECT_EQ(CrashReportTexts::NextUpdateIn(change + 5), 1) << "late: at once";
    CrashReportTexts::Update(change + 10);
    EXPECT_EQ(CrashReportTexts::NextUpdateIn(change + 10), 24 * 60 * 60);
}

}  // namespace
