/*
 * Sends mouse and timer messages to a CSkinDynaline in a window and checks where its handles end
 * up and what its owner hears. Percentages run down from the top edge, so 0 is the top and 100 the
 * bottom. A drag shows in three places that must agree: the handle's percentage, the pending
 * redraw and the notifications recorded in owner.received.
 */
#include "skin/controls/controls/SkinDynaline.h"

#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kChanged = WM_USER + 0x19;

class SkinDynalineTest : public testing::Test {
protected:
    // The control is 180 by 100 pixels, so one percent is one pixel of height.
    void SetUp() override { ASSERT_TRUE(line.Create(&owner, 10, 10, 190, 110, 5)); }
    size_t Changes() const
    {
        size_t n = 0;
        for (const Notification& note : owner.received)
            n += note.message == kChanged;
        return n;
    }

    FakeSkin skin;
    ControlsTestOwner owner;
    CSkinDynaline line;
};

TEST_F(SkinDynalineTest, HandlesStartInAZigZagAndReadInPercent)
{
    for (int i = 0; i < 10; ++i) {
        // Nine gaps share the 180 pixels, 20 each: handle 3 sits at x = 60.
        EXPECT_EQ(line.GetMark(i).x, i == 9 ? 180 : 180 * i / 9);
        EXPECT_DOUBLE_EQ(line.GetMarkPercent(i), i % 2 ? 65.0 : 50.0) << i;
    }
    line.SetMarkPercent(3, 150.0f);
    EXPECT_EQ(line.GetMark(3).y, 100) << "limited to the bottom edge";
    line.SetMarkPercent(4, -20.0f);
    EXPECT_EQ(line.GetMark(4).y, 0);
    // Indexes outside 0..9 are ignored when set and read as 50.
    line.SetMarkPercent(10, 30.0f);
    EXPECT_DOUBLE_EQ(line.GetMarkPercent(10), 50.0);
    EXPECT_DOUBLE_EQ(line.GetMarkPercent(-1), 50.0);
}

TEST_F(SkinDynalineTest, DraggingAHandleReportsEachPercentChange)
{
    const POINT mark = line.GetMark(2);  // (40, 50)
    EXPECT_EQ(Pixel(line, mark.x, mark.y), RGB(255, 255, 255)) << "the handle's fill";
    Mouse(line, WM_LBUTTONDOWN, mark.x, mark.y);
    Mouse(line, WM_MOUSEMOVE, mark.x, mark.y);
    EXPECT_EQ(Changes(), 0u) << "no change, no report";
    Mouse(line, WM_MOUSEMOVE, mark.x, -30);
    EXPECT_DOUBLE_EQ(line.GetMarkPercent(2), 0.0) << "pinned at the top";
    EXPECT_EQ(Changes(), 1u);
    EXPECT_TRUE(line.IsRedrawPending()) << "drags only ask for a redraw";
    Mouse(line, WM_MOUSEMOVE, mark.x, 20);
    Mouse(line, WM_LBUTTONUP, mark.x, 20);
    EXPECT_DOUBLE_EQ(line.GetMarkPercent(2), 20.0);
    EXPECT_EQ(owner.received.back(), (Notification{kChanged, 5, 0}));
    EXPECT_EQ(Changes(), 3u) << "once more on release";

    // The curve and the background start no drag.
    owner.received.clear();
    Mouse(line, WM_LBUTTONDOWN, 100, 95);
    Mouse(line, WM_MOUSEMOVE, 100, 10);
    Mouse(line, WM_LBUTTONUP, 100, 10);
    EXPECT_EQ(Changes(), 0u);
}

TEST_F(SkinDynalineTest, TheCaptionIsDrawnOnlyWhenThereIsOne)
{
    Pixel(line, 0, 0);
    EXPECT_FALSE(line.HasTextBitmap());
    line.SetText("Caption");
    EXPECT_TRUE(line.IsRedrawPending());
    // Timer 1 is delivered by hand, so the test need not wait; KillTimer below then fails because
    // no such timer is left.
    line.SendMessage(WM_TIMER, 1);
    // The timer ends with the redraw it served: an idle line has none that wakes the program.
    EXPECT_FALSE(::KillTimer(line.m_hWnd, 1));
    // Glyph shapes depend on the font, so one pixel in the caption colour anywhere in the area is
    // enough.
    bool caption = false;
    for (int x = 60; x < 120 && !caption; ++x)
        for (int y = 82; y < 98 && !caption; ++y)
            caption = Pixel(line, x, y) == FakeSkin::Color(43);
    EXPECT_TRUE(line.HasTextBitmap());
    EXPECT_TRUE(caption);
}

TEST_F(SkinDynalineTest, NarrowOrFlatControlsDivideByNothing)
{
    CSkinDynaline narrow;
    // Zero height: a percentage of it would divide by zero, so 0 is expected. The 5 pixels of
    // width are also fewer than the nine gaps.
    ASSERT_TRUE(narrow.Create(&owner, 0, 150, 5, 150, 6));
    EXPECT_DOUBLE_EQ(narrow.GetMarkPercent(1), 0.0);
    Pixel(narrow, 0, 0);
    narrow.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 0));
    narrow.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 0));
}

}  // namespace
