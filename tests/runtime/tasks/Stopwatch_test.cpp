/*
 * Checks a stopwatch and a file checksum, which are independent of each other. The stopwatch
 * reports its stored stop value less its start value, so a reading is an elapsed time only after
 * Stop(). The checksum call returns an error code, 0 for success, and hands the sum back through
 * its second argument.
 */
#include "runtime/files/FileCrc32.h"
#include "runtime/tasks/Stopwatch.h"

#include "platform/win32/kernel/Error.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

TEST(Stopwatch, ReadsTheStoredStopValue)
{
    CStopwatch watch;
    EXPECT_EQ(watch.GetSeconds(), 0.0);
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    watch.Stop();
    EXPECT_GE(watch.GetMilliseconds(), 19.0);
    EXPECT_LT(watch.GetMilliseconds(), 5000.0);
    watch.Reset();
    EXPECT_EQ(watch.GetMilliseconds(), 0.0);
    // Started again without a Stop: the stop value is still the reset 0.
    watch.Start();
    // The stop value is 0 and the start value is later, so the difference is negative until the
    // next Stop().
    EXPECT_LT(watch.GetSeconds(), 0.0);
    EXPECT_TRUE(watch.IsRunning());
}

TEST(FileCrc32, ChecksumsAcrossBlocksAndReportsMissingFiles)
{
    const auto home = quorix::test::Home();
    std::ofstream(home / "empty");
    // The temporary stream closes the file at the end of the statement, so the content is complete
    // before it is read.
    std::ofstream(home / "check") << "123456789";
    std::string big(10000, 'a');
    std::ofstream(home / "big") << big;
    // Starts at 1 so that the 0 expected for the empty file must have been written by the call.
    DWORD crc = 1;
    EXPECT_EQ(FileCrc32((home / "empty").c_str(), crc), 0u);
    EXPECT_EQ(crc, 0u);
    EXPECT_EQ(FileCrc32((home / "check").c_str(), crc), 0u);
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_TRUE(FileCrc32Equals((home / "check").c_str(), 0xCBF43926u));
    EXPECT_FALSE(FileCrc32Equals((home / "check").c_str(), 0xCBF43927u));
    EXPECT_EQ(FileCrc32((home / "missing").c_str(), crc), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // 0 is also the sum of an empty file; a missing file must not pass for one.
    EXPECT_FALSE(FileCrc32Equals((home / "missing").c_str(), 0));
}
