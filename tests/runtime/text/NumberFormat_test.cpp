/*
 * Checks the display texts for durations, byte sizes, track numbers and grouped numbers, along
 * with rounding and MP3 bitrate snapping.
 */
#include "runtime/text/NumberFormat.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

namespace {

class NumberFormat : public testing::Test {
protected:
    FakeRuntimeServices m_services;
};

}  // namespace

TEST_F(NumberFormat, Durations)
{
    // The word names the largest unit shown, and that unit's number picks singular or plural, with
    // 0 taking the singular. Lower units are padded: 31536000 seconds are 365 days, hence one
    // year, then 000 days and 00:00:00.
    const struct {
        LONGLONG seconds;
        bool words;
        const char* expected;
    } cases[] = {
        {0, false, "0"},
        {0, true, "0 <Second:Singular>"},
        {5, false, "5"},
        {1, true, "1 <Second:Singular>"},
        {65, false, "1:05"},
        {-65, true, "- 1:05 <Minute:Singular>"},
        {3725, true, "1:02:05 <Hour:Singular>"},
        {7200, true, "2:00:00 <Hour:Plural>"},
        {2 * 86400 + 5, true, "2:00:00:05 <Day:Plural>"},
        {31536000, true, "1:000:00:00:00 <Year:Singular>"},
        {600, false, "10:00"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FormatDuration(c.seconds, c.words), c.expected) << c.seconds;
}

TEST_F(NumberFormat, ByteSizes)
{
    // The digits after the comma count the next smaller unit, not thousandths: 1 GB plus 512 MB
    // reads 1,512 GB. The form that is not compact lists GB, MB, KB and bytes in turn, so 1024
    // ends in 001,000.
    const struct {
        ULONGLONG bytes;
        bool unit;
        bool compact;
        const char* expected;
    } cases[] = {
        {0, true, true, "0 Byte"},
        {0, false, true, "0"},
        {1023, true, true, "1023 Byte"},
        {100, true, true, "100 Byte"},
        {1024, true, true, "1 KB"},
        {5 * 1024, true, true, "5 KB"},
        {1048576, true, true, "1,000 MB"},
        {(1ull << 30) + 512ull * 1048576, true, true, "1,512 GB"},
        {1024, true, false, "0,000,001,000 Byte"},
        {1024, false, false, "0,000,001,000"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FormatByteSize(c.bytes, c.unit, c.compact), c.expected) << c.bytes;
}

TEST_F(NumberFormat, TrackNumbersAndGroupsAndRounding)
{
    EXPECT_STREQ(PadTrackNumber("<?>"), "<?>");
    EXPECT_STREQ(PadTrackNumber("7"), "07");
    EXPECT_STREQ(PadTrackNumber("10"), "10");
    // Padded to the width of the total, but to at least two digits.
    EXPECT_STREQ(PadTrackNumber("3/12"), "03/12");
    EXPECT_STREQ(PadTrackNumber("5/100"), "005/100");
    EXPECT_STREQ(PadTrackNumber("12/3"), "12/3");
    EXPECT_STREQ(FormatNumberGrouped(1234567), "1.234.567");
    EXPECT_STREQ(FormatNumberGrouped(123), "123");
    EXPECT_STREQ(FormatNumberGrouped(-123456), "-123.456");
    EXPECT_STREQ(FormatTwoDigits(5), "05");
    EXPECT_STREQ(FormatMinSec(3, 7), "03:07");
    EXPECT_EQ(RoundDouble(2.5), 3);
    EXPECT_EQ(RoundDouble(2.49), 2);
    // This is what adding 0.5 and truncating toward zero gives: -2.2 becomes -2.
    EXPECT_EQ(RoundDouble(-2.7), -2);
}

TEST_F(NumberFormat, Mp3BitrateSnapping)
{
    // The nearest rate wins, the higher one on a tie: 144 lies midway between 128 and 160 and goes
    // to 160. Values outside 32..320 end at the nearer limit.
    const std::pair<int, int> cases[] = {{0, 32},    {500, 320}, {320, 320}, {128, 128},
                                         {143, 128}, {144, 160}, {33, 32},   {36, 40}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SnapToMp3Bitrate(in), out) << in;
}
