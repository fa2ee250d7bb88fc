/*
 * Lays out, moves, drags and paints a CSkinScrollbar and checks the numbers behind its picture.
 * The position is a percentage, the peak a rectangle in pixels: the peak's top is 2 plus that
 * percentage of the travel, and the travel is the range between the borders minus the peak's
 * height. SetPos, the wheel and the mouse all change this one position, and the owner hears of it
 * when a change is to be notified. The fake skin's keys set the granularities that round size and
 * movement.
 */
#include "skin/controls/controls/SkinScrollbar.h"

#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kPosChanged = WM_USER + 0x11;

// The wheel goes to the window with the focus; the bar hears it when its owner passes it on.
void Wheel(const CWnd& bar, int delta) { ::SendMessageA(bar.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); }

// Has no bar of its own because the tests need different heights. A local bar is destroyed before
// the owner and skin it uses.
class SkinScrollbarTest : public testing::Test {
protected:
    size_t PositionNotes() const
    {
        size_t n = 0;
        for (const Notification& note : owner.received)
            n += note.message == kPosChanged;
        return n;
    }

    FakeSkin skin;
    ControlsTestOwner owner;
};

TEST_F(SkinScrollbarTest, LaysThePeakOutFromTheRangeBordersAndGranularities)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 20, 10, 104, 3));
    char name[64]{};
    ::GetClassNameA(bar.m_hWnd, name, sizeof(name));
    EXPECT_STREQ(name, "Quorix_SkinScrollbar_WndClass");
    EXPECT_EQ(bar.GetRect().right - bar.GetRect().left, 10) << "the track image's width";
    // Range 100, half of it: middle 50 - 6 = 44, peak 50; tops 2..52.
    EXPECT_EQ(bar.GetPeakRect().bottom - bar.GetPeakRect().top, 50);
    EXPECT_EQ(bar.GetMinPeakTop(), 2);
    EXPECT_EQ(bar.GetMaxPeakTop(), 52);
    EXPECT_EQ(bar.GetPeakRect().left, 1) << "centred: 10 / 2 - 8 / 2";
    EXPECT_EQ(bar.GetMinBarHeight(), 10);

    skin.keys["quorix_skin/scrollbar/peak:size_granularity"] = {5};
    // The changed key takes effect at the next SetPeakSize, without creating the bar again.
    bar.SetPeakSize(0.33f);  // middle 27 -> 25
    EXPECT_EQ(bar.GetPeakRect().bottom - bar.GetPeakRect().top, 31);
    // Rounding to a multiple of 0 would divide by zero. With 1 the peak is 33 pixels high, the
    // travel is 67, and half of it, 33.5, comes out as 34.
    for (int bad : {0, -2}) {
        skin.keys["quorix_skin/scrollbar/peak:size_granularity"] = {bad};
        skin.keys["quorix_skin/scrollbar/peak:move_granularity"] = {bad};
        bar.SetPeakSize(0.33f);
        EXPECT_EQ(bar.GetPeakRect().bottom - bar.GetPeakRect().top, 33) << "granularity " << bad << " counts as 1";
        bar.SetPos(50.0f, true, false);
        EXPECT_EQ(bar.GetPeakRect().top, 2 + 34);
    }
}

TEST_F(SkinScrollbarTest, PositionsAreClampedAndOnlyChangesNotify)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 20, 10, 104, 3));
    bar.SetPos(150.0f, false, true);
    EXPECT_EQ(bar.GetPos(), 100.0f);
    EXPECT_EQ(bar.GetPeakRect().top, 52);
    bar.SetPos(-3.0f, false, true);
    EXPECT_EQ(bar.GetPos(), 0.0f);
    EXPECT_EQ(owner.received, (std::vector<Notification>{{kPosChanged, 3, 0}, {kPosChanged, 3, 0}}));
    // Clears the pending paint, so that an update rectangle found below would come from the
    // repeated position.
    Pump();
    owner.received.clear();
    bar.SetPos(0.0f, false, true);
    RECT update{};
    EXPECT_TRUE(owner.received.empty());
    EXPECT_FALSE(::GetUpdateRect(bar.m_hWnd, &update, FALSE));

    skin.keys["quorix_skin/scrollbar/peak:move_granularity"] = {4};
    for (float percent : {10.0f, 33.0f, 71.0f, 99.0f}) {
        bar.SetPos(percent, false, false);
        EXPECT_EQ((bar.GetPeakRect().top - 2) % 4, 0) << percent;
    }
}

// A list that grows by a song a frame sets the peak's size and place every
// frame; the bar is repainted only when its picture changes.
TEST_F(SkinScrollbarTest, RepaintsOnlyWhenThePeakMoves)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 20, 10, 104, 3));
    // Asks without validating, so the region stays pending until Pump has it painted.
    const auto due = [&] {
        RECT update{};
        return ::GetUpdateRect(bar.m_hWnd, &update, FALSE) != FALSE;
    };
    bar.SetPeakSize(0.1f);
    ASSERT_TRUE(due());
    Pump();
    ASSERT_FALSE(due());
    struct Step {
        const char* change;
        float size;
        float position;
        bool moves;
    };
    // 0.1005 of a range of 100 is 10.05, still 10 pixels, and 0.1 percent of the travel of 90 is
    // 0.09 pixels: neither changes the picture.
    const Step steps[] = {
        {"the same again", 0.1f, 0.0f, false},
        {"a size a little larger, the same pixels", 0.1005f, 0.0f, false},
        {"a position a little further, the same pixels", 0.1005f, 0.1f, false},
        {"a shorter peak", 0.05f, 0.1f, true},
        {"a lower peak", 0.05f, 50.0f, true},
        {"no peak at all", 1.0f, 50.0f, true},
    };
    for (const Step& step : steps) {
        bar.SetPeakSize(step.size);
        bar.SetStepValue(1.0f);
        bar.SetPos(step.position, true, false);
        EXPECT_EQ(due(), step.moves) << step.change;
        Pump();
    }
    // A new skin may draw the same peak otherwise.
    bar.Relayout();
    EXPECT_TRUE(due());
}

TEST_F(SkinScrollbarTest, AFullPeakLeavesNothingToScroll)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 20, 10, 10, 3));  // range 6 = the peak's ends
    // The peak fills the whole range, so there is no distance that a percentage could be turned
    // into, and the wheel sends no notification.
    bar.SetPeakSize(1.0f);
    EXPECT_EQ(bar.GetTravel(), 0);
    Wheel(bar, -120);
    EXPECT_EQ(PositionNotes(), 0u);
    bar.SetPos(80.0f, false, false);
    EXPECT_EQ(bar.GetPeakRect().top, 2);

    CSkinScrollbar tiny;
    // The range is 5 - 4 = 1, less than the ends' 6; the travel is held at 0 instead of turning
    // negative.
    ASSERT_TRUE(tiny.Create(&owner, 40, 10, 5, 4));
    EXPECT_EQ(tiny.GetTravel(), 0) << "a track shorter than the ends";
}

TEST_F(SkinScrollbarTest, DragsWithinTheBandAndSnapsBackOutsideIt)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 100, 10, 104, 3));
    bar.SetPos(50.0f, false, false);  // top 27
    Mouse(bar, WM_LBUTTONDOWN, 5, 30);  // grabs the peak 3 below its top
    Mouse(bar, WM_MOUSEMOVE, 5, 40);
    // 40 - 3 = 37 for the top, and (37 - 2) / 50 gives 70 percent.
    EXPECT_EQ(bar.GetPeakRect().top, 37);
    EXPECT_EQ(bar.GetPos(), 70.0f);
    Mouse(bar, WM_MOUSEMOVE, 10 + 99, 45);
    EXPECT_EQ(bar.GetPeakRect().top, 42) << "99 pixels right of the bar is still inside the band";
    // The button is still down: the position returns, but the drag and its grab offset of 3 live
    // on.
    Mouse(bar, WM_MOUSEMOVE, -100, 45);
    EXPECT_EQ(bar.GetPos(), 50.0f) << "back to where the drag began";
    Mouse(bar, WM_MOUSEMOVE, 5, 20);
    EXPECT_EQ(bar.GetPeakRect().top, 17) << "the drag resumes";
    Mouse(bar, WM_LBUTTONUP, 5, 20);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Every move over the bar tells the owner, without button flags, in its coordinates.
    owner.received.clear();
    Mouse(bar, WM_MOUSEMOVE, 3, 7);
    ASSERT_FALSE(owner.received.empty());
    // The cursor at (3, 7) plus the bar's corner (100, 10) in the owner.
    EXPECT_EQ(owner.received.back(), (Notification{WM_USER + 0x12, 0, MAKELPARAM(103, 17)}));
}

TEST_F(SkinScrollbarTest, APressOffThePeakCentresItOnTheCursor)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 100, 10, 104, 3));
    // The peak covers 2..51, so 90 is on the track; its half height is 25.
    Mouse(bar, WM_LBUTTONDOWN, 5, 90);
    EXPECT_EQ(bar.GetPeakRect().top, 52) << "90 - 25 limited to the maximum top";
    EXPECT_EQ(bar.GetPos(), 100.0f);
    Mouse(bar, WM_LBUTTONUP, 5, 90);
}

TEST_F(SkinScrollbarTest, TheWheelStepsByTheStepValue)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 100, 10, 104, 3));
    bar.SetStepValue(5.0f);
    // Two notches of 5 percent in one message give one notification.
    Wheel(bar, -240);
    EXPECT_EQ(bar.GetPos(), 10.0f);
    Wheel(bar, 120);
    EXPECT_EQ(bar.GetPos(), 5.0f);
    EXPECT_EQ(PositionNotes(), 2u);
    bar.SetEnabled(false);
    Wheel(bar, -120);
    EXPECT_EQ(bar.GetPos(), 5.0f);
}

TEST_F(SkinScrollbarTest, PaintsTrackAndPeakFromTheSixImages)
{
    CSkinScrollbar bar;
    ASSERT_TRUE(bar.Create(&owner, 100, 10, 40, 3));  // range 36: peak 18, tops 2..20
    bar.SetPos(0.0f, true, false);
    // Images 0 to 2 are the track's top, middle and bottom, 3 to 5 the same for the peak, which
    // covers x 1..8 and y 2..19.
    EXPECT_EQ(Pixel(bar, 0, 0), FakeSkin::ScrollColor(0));
    EXPECT_EQ(Pixel(bar, 0, 20), FakeSkin::ScrollColor(1));
    EXPECT_EQ(Pixel(bar, 9, 39), FakeSkin::ScrollColor(2));
    EXPECT_EQ(Pixel(bar, 1, 2), FakeSkin::ScrollColor(3));
    EXPECT_EQ(Pixel(bar, 8, 10), FakeSkin::ScrollColor(4));
    EXPECT_EQ(Pixel(bar, 1, 19), FakeSkin::ScrollColor(5));
    EXPECT_EQ(Pixel(bar, 0, 10), FakeSkin::ScrollColor(1)) << "beside the peak";
    EXPECT_EQ(Pixel(bar, 1, 20), FakeSkin::ScrollColor(1)) << "below the peak";

    // Everything in view: no peak shows, though the granularity leaves it a little room.
    bar.SetPeakSize(1.0f);
    bar.UpdateWindow();
    for (const int y : {10, 19, 30})
        EXPECT_EQ(Pixel(bar, 1, y), FakeSkin::ScrollColor(1)) << y;
}

}  // namespace
