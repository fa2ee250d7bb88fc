/*
 * Checks how CQuorixWnd counts its uptime from pairs of readings, the wall clock in seconds and a
 * running tick count in milliseconds. Where the two drift apart by two seconds or more, the
 * difference goes into a correction that keeps clock settings out of the result. The outcome is
 * stored in the database section "Uptime", which the tests read back as DWORDs. The second test
 * rewrites that record on one thread while another saves the database.
 */
#include "app/window/QuorixWnd.h"

#include "platform/mfc/files/MemFile.h"
#include "runtime/files/DatabaseMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

class UptimeTest : public testing::Test {
protected:
    // The window finds the database through this global. It is cleared in the destructor's body,
    // before the members themselves are destroyed.
    UptimeTest() { GDatabaseMgr = &database; }
    ~UptimeTest() override { GDatabaseMgr = nullptr; }

    std::vector<DWORD> Section()
    {
        std::vector<DWORD> words;
        CMemFile* section = database.GetSection("Uptime", false);
        if (!section)
            return words;
        DWORD word = 0;
        // A short read ends the loop, so an incomplete word at the end would not be counted.
        while (section->Read(&word, sizeof word) == sizeof word)
            words.push_back(word);
        return words;
    }

    DatabaseMgr database;
    CQuorixWnd window;
};

TEST_F(UptimeTest, ClockSettingsOfTwoSecondsOrMoreAreKeptOutOfTheUptime)
{
    using Reading = CQuorixWnd::ClockReading;
    window.SetLaunchTime(1000);
    window.UpdateUptime(Reading{1000, 50'000});
    EXPECT_EQ(window.GetUptime().current, 0) << "the first sample is the start";

    window.SampleClock(Reading{1001, 51'000});
    EXPECT_EQ(window.GetClockCorrection(), 0) << "one second is the clock going on";
    window.SampleClock(Reading{1101, 151'000});
    EXPECT_EQ(window.GetClockCorrection(), 0) << "so are 100 s without a sample";
    // The wall clock gained 10 s and the ticks 1 s, so 9 s are taken off.
    window.SampleClock(Reading{1111, 152'000});
    EXPECT_EQ(window.GetClockCorrection(), -9) << "a setting forward is corrected out";
    // The wall clock fell by 6 s within half a second: -9 + 6 = -3.
    window.SampleClock(Reading{1105, 152'500});
    EXPECT_EQ(window.GetClockCorrection(), -3) << "and so is one back";
    window.SampleClock(Reading{1107, 153'900});
    EXPECT_EQ(window.GetClockCorrection(), -3) << "a second lost to rounding is no setting";

    // The last setting already rewrote the record: 102 s of real time had passed.
    EXPECT_EQ(window.GetUptime().current, 102);
    std::vector<DWORD> words = Section();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], kUptimeVersion);
    EXPECT_EQ(words[2], 102u);
    EXPECT_EQ(words[3], 102u);

    // A rewrite takes a sample of its own and so notices a setting nobody
    // reported; 60 s after the last sample, with the clock set back an hour.
    window.UpdateUptime(Reading{1107 + 60 - 3600, 213'900});
    EXPECT_EQ(window.GetClockCorrection(), 3597);
    EXPECT_EQ(window.GetUptime().current, 164);
    words = Section();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[3], 164u);
}

TEST_F(UptimeTest, RewritesFromAnotherThreadNeverTearTheSavedRecord)
{
    window.SetLaunchTime(1000);
    std::thread sampler([this] {
        for (time_t now = 1000; now < 1400; ++now) {
            window.SampleClock(CQuorixWnd::ClockReading{now, static_cast<ULONGLONG>(now) * 1000});
            window.UpdateUptime(CQuorixWnd::ClockReading{now, static_cast<ULONGLONG>(now) * 1000});
        }
    });
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(database.Save());
    sampler.join();
    // Saved once more after the join, so the file holds the sampler's last record.
    ASSERT_TRUE(database.Save());

    DatabaseMgr reloaded;
    reloaded.Load();
    CMemFile* section = reloaded.GetSection("Uptime", false);
    ASSERT_NE(section, nullptr);
    // Four DWORDs of 4 bytes: a record caught half written or written twice would have another
    // length.
    EXPECT_EQ(section->GetLength(), 16u);
}

}  // namespace
