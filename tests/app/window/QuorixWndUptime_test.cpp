#include "app/window/QuorixWnd.h"

#include "platform/mfc/files/MemFile.h"
#include "runtime/files/DatabaseMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

class UptimeTest : public testing::Test {
protected:
    UptimeTest() { GDatabaseMgr = &database; }
    ~UptimeTest() override { GDatabaseMgr = nullptr; }

    std::vector<DWORD> Section()
    {
        std::vector<DWORD> words;
        CMemFile* section = database.GetSection("Uptime", false);
        if (!section)
            return words;
        DWORD word = 0;
        while (section->Read(&word, sizeof word) == sizeof word)
            words.push_back(word);
        return words;
    }

    DatabaseMgr database;
    CQuorixWnd window;
};

TEST_F(UptimeTest, ClockJumpsOfTwoSecondsOrMoreAreKeptOutOfTheUptime)
{
    window.SetLaunchTime(1000);
    window.UpdateUptime();
    EXPECT_EQ(window.GetUptime().current, 0) << "before any sample the run has lasted 0 s";

    window.SampleClock(1000);
    window.SampleClock(1001);
    EXPECT_EQ(window.GetClockCorrection(), 0) << "one second is the clock going on";
    window.SampleClock(1011);
    EXPECT_EQ(window.GetClockCorrection(), -10) << "a jump forward is corrected out";
    window.SampleClock(1005);
    EXPECT_EQ(window.GetClockCorrection(), -4) << "and so is a jump back";

    // The last jump already rewrote the record: 1 s of real time has passed.
    EXPECT_EQ(window.GetUptime().current, 1);
    const std::vector<DWORD> words = Section();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], kUptimeVersion);
    EXPECT_EQ(words[2], 1u);
    EXPECT_EQ(words[3], 1u);
}

TEST_F(UptimeTest, RewritesFromAnotherThreadNeverTearTheSavedRecord)
{
    window.SetLaunchTime(1000);
    std::thread sampler([this] {
        for (time_t now = 1000; now < 1400; ++now) {
            window.SampleClock(now);
            window.UpdateUptime();
        }
    });
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(database.Save());
    sampler.join();
    ASSERT_TRUE(database.Save());

    DatabaseMgr reloaded;
    reloaded.Load();
    CMemFile* section = reloaded.GetSection("Uptime", false);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetLength(), 16u);
}

}  // namespace
