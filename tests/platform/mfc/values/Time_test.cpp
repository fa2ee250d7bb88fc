/*
 * Checks the time values and the rectangle and point types. CTime holds seconds since 1970 in UTC,
 * but its fields and Format are local, so those tests run in a fixture whose zone is an hour ahead
 * of UTC in winter and two in summer. CTimeSpan and the geometry types need no zone and use plain
 * tests.
 */
#include "platform/mfc/values/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/mfc/values/Rect.h"
#include "tests/TestTimeZone.h"

namespace {

class TimeTest : public quorix::test::CentralEuropeanTime {};

FILETIME FileTimeOf(LONGLONG seconds, LONGLONG extraTicks = 0)
{
    // A FILETIME counts 100 ns ticks from 1601, hence the factor and the offset to 1970. The sum
    // is made while still signed, so that seconds before 1970 work, and is then split into its two
    // halves.
    const ULONGLONG ticks = static_cast<ULONGLONG>(seconds * 10000000LL + 116444736000000000LL + extraTicks);
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

TEST_F(TimeTest, FileTimesConvertExactlyInSummerAndWinter)
{
    // 2020-01-15 12:00:00 UTC and 2020-07-15 12:00:00 UTC.
    EXPECT_EQ(CTime(FileTimeOf(1579089600)).GetTime(), 1579089600);
    // One tick short of the next second, yet the result must not round up.
    EXPECT_EQ(CTime(FileTimeOf(1594814400, 9999999)).GetTime(), 1594814400);
    EXPECT_EQ(CTime(FileTimeOf(-1, 1)).GetTime(), -1);  // before 1970 rounds down
    // Both inputs are 12:00 UTC; 14 and 13 show that the offset follows the date converted, not
    // today's.
    EXPECT_EQ(CTime(FileTimeOf(1594814400)).GetHour(), 14);
    EXPECT_EQ(CTime(FileTimeOf(1579089600)).GetHour(), 13);
}

TEST_F(TimeTest, LocalFieldsAndFormat)
{
    const CTime t(2021, 3, 7, 9, 5, 2);
    EXPECT_EQ(t.GetTime(), 1615104302);
    EXPECT_EQ(t.GetYear(), 2021);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 7);
    EXPECT_EQ(t.GetDayOfWeek(), 1);  // a Sunday
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2021-03-07 09:05:02");
    // The # flag drops the leading zero, but %M has none here and keeps its "05".
    EXPECT_EQ(t.Format("%#d.%#m.%Y %#H:%M"), "7.3.2021 9:05");
    EXPECT_EQ(t.FormatGmt("%H:%M"), "08:05");
    EXPECT_EQ(t.Format(""), "");
    EXPECT_EQ(t.Format("100%%"), "100%");

    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    // The SYSTEMTIME holds local fields, so the way back must apply the same offset to return to
    // the same second.
    EXPECT_EQ(CTime(st).GetTime(), t.GetTime());
    EXPECT_EQ((t + CTimeSpan(1, 0, 0, 0)).GetDay(), 8);
    EXPECT_EQ((CTime(2021, 3, 8, 9, 5, 2) - t).GetTotalHours(), 24);
    EXPECT_GE(CTime::GetCurrentTime(), t);
}

TEST(TimeSpanTest, PartsAndFormat)
{
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    // Totals take in the larger units, 1440 + 120 + 3 = 1563, while GetMinutes gives only the 3
    // left over from full hours.
    EXPECT_EQ(span.GetTotalMinutes(), 1563);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.Format("%D days %H:%M:%S (100%%)"), "1 days 02:03:04 (100%)");
}

TEST(GeometryTest, RectOperations)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));  // right and bottom are outside

    CRect overlap;
    EXPECT_TRUE(overlap.IntersectRect(r, CRect(100, 60, 200, 200)));
    EXPECT_EQ(overlap, CRect(100, 60, 110, 70));
    // The two only touch at x = 110, which r does not include. The failed call also clears the
    // earlier result.
    EXPECT_FALSE(overlap.IntersectRect(r, CRect(110, 20, 120, 30)));
    EXPECT_TRUE(overlap.IsRectNull());

    CRect both;
    EXPECT_TRUE(both.UnionRect(r, CRect()));  // an empty rectangle does not count
    EXPECT_EQ(both, r);
    EXPECT_EQ(r | CRect(0, 0, 5, 5), CRect(0, 0, 110, 70));

    r.OffsetRect(-10, -20);
    r.DeflateRect(1, 2);
    // The offset gives (0, 0, 100, 50), then each side moves in by 1 horizontally and 2
    // vertically.
    EXPECT_EQ(r, CRect(1, 2, 99, 48));
    // TopLeft returns a reference into r, so this moves the corner and leaves right and bottom at
    // 99 and 48. The size becomes 94 by 43, which MoveToXY keeps.
    r.TopLeft() = CPoint(5, 5);
    EXPECT_EQ(r.left, 5);
    r.MoveToXY(0, 0);
    EXPECT_EQ(r.Size(), CSize(94, 43));
    CRect flipped(10, 10, 0, 0);
    EXPECT_TRUE(flipped.IsRectEmpty());
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));

    EXPECT_EQ(CPoint(DWORD_PTR{0xFFFE0003}), CPoint(3, -2));  // signed words, as in mouse messages
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}

}  // namespace
