/*
 * Drives a CSkinButton with injected mouse input and checks what it reports to its owner, the
 * state it ends in and the pixels it paints. Mouse and Click pump the message queue before
 * returning, so the owner's list can be compared at once; tests clear it between steps. Pixel
 * pumps as well, which lets pending paints finish before the colour is read. Expected colours and
 * sizes come from the fake skin's own functions and constants.
 */
#include "skin/controls/controls/SkinButton.h"

#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SkinButtonTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the skin is in place before the
    // owner window appears and is still there when it goes.
    FakeSkin skin;
    ControlsTestOwner owner;
};

TEST_F(SkinButtonTest, CreatesInTwoStepsWithItsClassAndRegistersWithTheSkin)
{
    CSkinButton button;
    EXPECT_FALSE(button.IsCreated());
    ASSERT_TRUE(button.Create(&owner, "Go", 10, 20, 60, 40, CSkinButton::kPlain, 7));
    EXPECT_FALSE(button.Create(&owner, "Again", 0, 0, 5, 5, CSkinButton::kPlain, 8)) << "a second Create fails";
    char name[64]{};
    ::GetClassNameA(button.m_hWnd, name, sizeof(name));
    EXPECT_STREQ(name, "Quorix_SkinButton_WndClass");
    EXPECT_EQ(button.GetStyle() & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(skin.controls.count(&button), 1u);

    // The arguments are edges: 110 - 10 gives the width 100 and 40 - 20 the height 20. Screen and
    // owner coordinates agree because the owner is a borderless popup at the screen's origin.
    button.SetRect(10, 20, 110, 40);
    RECT r{};
    ::GetWindowRect(button.m_hWnd, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 20);
    button.DestroyWindow();
}

TEST_F(SkinButtonTest, ControlsLeaveWithTheSkinWhenDestroyed)
{
    {
        CSkinButton button;
        button.Create(&owner, "", 0, 0, 30, 20, CSkinButton::kPlain, 1);
        // Nothing calls DestroyWindow in this scope, so the button's destructor alone must take it
        // off the skin's list.
        EXPECT_EQ(skin.controls.size(), 1u);
    }
    EXPECT_TRUE(skin.controls.empty());
}

TEST_F(SkinButtonTest, WidthSnapsToTheGranularityAndABadGranularityCountsAsOne)
{
    // Ends 4 + 5 = 9 wide.
    struct Case {
        int granularity, width, snapped;
    } cases[] = {{8, 9, 9}, {8, 10, 17}, {8, 17, 17}, {8, 3, 9}, {8, 26, 33}, {0, 21, 21}, {-4, 21, 21}, {1, 40, 40}};
    // The width is the two ends plus whole steps, rounded up and no less than the ends. With step
    // 8, 10 becomes 9 + 8 = 17, 26 becomes 9 + 24 = 33 and 3 becomes 9. Steps 0 and -4 act as 1,
    // so 21 stays 21.
    for (const Case& c : cases) {
        // The key changes between calls, so the width must be worked out from the current skin
        // values and not from remembered ones.
        skin.keys["quorix_skin/button/bitmap_style:size_granularity"] = {c.granularity};
        EXPECT_EQ(CSkinButton::GetGranularWidth(c.width), c.snapped) << c.granularity << " " << c.width;
    }
    skin.minButtonHeight = 24;
    EXPECT_EQ(CSkinButton::GetMinHeight(20), 24);
    EXPECT_EQ(CSkinButton::GetMinHeight(30), 30);

    CSkinButton button;
    skin.keys["quorix_skin/button/bitmap_style:size_granularity"] = {8};
    // Asks for 10 by 5 and gets 17 by 24: the width snaps up one step, and the height rises to the
    // minimum of 24 still set above.
    ASSERT_TRUE(button.Create(&owner, "", 5, 5, 15, 10, CSkinButton::kBitmap, 1));
    RECT r = button.GetRect();
    EXPECT_EQ(r.right - r.left, 17);
    EXPECT_EQ(r.bottom - r.top, 24);
}

TEST_F(SkinButtonTest, AClickCompletesOnlyWhenReleasedInside)
{
    CSkinButton button;
    // The value needs more than 16 bits, so the two modes can be told apart: WM_COMMAND carries
    // 0x2345, the private message the full 0x12345.
    ASSERT_TRUE(button.Create(&owner, "", 10, 10, 60, 30, CSkinButton::kPlain, 0x12345));
    Click(button, 5, 5);
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_COMMAND, 0x2345, 0}})) << "command mode: low 16 bits";
    EXPECT_EQ(button.GetState(), CSkinButton::kNormal);

    owner.received.clear();
    button.SetSendCommand(false);
    Click(button, 5, 5);
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_USER + 0x17, 0x12345, 0}}));

    owner.received.clear();
    Mouse(button, WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(button.GetState(), CSkinButton::kPressed);
    // The point lies outside the 50 by 20 button, yet the button must still learn of the release,
    // or it would stay pressed.
    Mouse(button, WM_LBUTTONUP, 200, 150);
    EXPECT_TRUE(owner.received.empty()) << "released outside";
    EXPECT_EQ(button.GetState(), CSkinButton::kNormal);
    EXPECT_EQ(::GetFocus(), owner.m_hWnd) << "the focus stays with the owner";
}

TEST_F(SkinButtonTest, NoValueAndDisabledButtonsSendNothing)
{
    CSkinButton button;
    // The value -1 stands for no value: in private-message mode a full click then sends nothing.
    ASSERT_TRUE(button.Create(&owner, "", 10, 10, 60, 30, CSkinButton::kPlain, -1));
    button.SetSendCommand(false);
    Click(button, 5, 5);
    EXPECT_TRUE(owner.received.empty());

    // Command mode is switched on again so that the silence of a disabled button is checked in
    // that mode too.
    button.SetSendCommand(true);
    button.SetEnabled(false);
    EXPECT_EQ(button.GetState(), CSkinButton::kDisabled);
    // Moving over and clicking a disabled button must not take it to hover or pressed.
    Mouse(button, WM_MOUSEMOVE, 6, 6);
    Click(button, 5, 5);
    EXPECT_TRUE(owner.received.empty());
    EXPECT_EQ(button.GetState(), CSkinButton::kDisabled);
    button.SetEnabled(true);
    EXPECT_EQ(button.GetState(), CSkinButton::kNormal);
}

TEST_F(SkinButtonTest, PlainAndFlatStylesPaintTheirStateColours)
{
    CSkinButton plain, flat;
    ASSERT_TRUE(plain.Create(&owner, "", 10, 10, 40, 30, CSkinButton::kPlain, 1));
    ASSERT_TRUE(flat.Create(&owner, "", 50, 10, 80, 30, CSkinButton::kFlat, 2));
    // The corner and an inner point share one colour, so the plain style has no frame of its own.
    EXPECT_EQ(Pixel(plain, 0, 0), FakeSkin::Color(50));
    EXPECT_EQ(Pixel(plain, 15, 10), FakeSkin::Color(50));

    // Normal, hover, pressed and disabled: fill 67 + state, frame 75 + state.
    EXPECT_EQ(Pixel(flat, 0, 0), FakeSkin::Color(76));
    // Normal counts as state 1 here, so the fill is 67 + 1 = 68 and the frame 75 + 1 = 76. Hover
    // is 2 and pressed 3, while disabled is 0 and shows 67 and 75.
    EXPECT_EQ(Pixel(flat, 15, 10), FakeSkin::Color(68));
    Mouse(flat, WM_MOUSEMOVE, 15, 10);
    EXPECT_EQ(Pixel(flat, 29, 19), FakeSkin::Color(77));
    EXPECT_EQ(Pixel(flat, 15, 10), FakeSkin::Color(69));
    Mouse(flat, WM_LBUTTONDOWN, 15, 10);
    EXPECT_EQ(Pixel(flat, 15, 10), FakeSkin::Color(70));
    Mouse(flat, WM_LBUTTONUP, 15, 10);
    flat.SetEnabled(false);
    EXPECT_EQ(Pixel(flat, 0, 19), FakeSkin::Color(75));
    EXPECT_EQ(Pixel(flat, 15, 10), FakeSkin::Color(67));
}

TEST_F(SkinButtonTest, BitmapStyleTilesTheMiddleBetweenTheEndsOfItsState)
{
    CSkinButton button;
    // 9 + 16 = 25 wide: left 0..3, middle 4..19, right 20..24.
    ASSERT_TRUE(button.Create(&owner, "", 10, 10, 34, 30, CSkinButton::kBitmap, 1));
    // The middle is 25 - 4 - 5 = 16 wide and its image 6, so two whole tiles fit and the third is
    // cut to 4 columns before the right end begins.
    ASSERT_EQ(button.GetRect().right - button.GetRect().left, 25);
    for (int state : {CSkinButton::kNormal, CSkinButton::kPressed}) {
        if (state == CSkinButton::kPressed)
            Mouse(button, WM_LBUTTONDOWN, 12, 10);
        // The columns tested in this loop are the first and last of each part, where an error of
        // one pixel in the tiling would show.
        for (int x : {0, 3})
            EXPECT_EQ(Pixel(button, x, 10), FakeSkin::ButtonColor(0, state)) << x;
        for (int x : {4, 12, 19})
            EXPECT_EQ(Pixel(button, x, 5), FakeSkin::ButtonColor(1, state)) << x;
        for (int x : {20, 24})
            EXPECT_EQ(Pixel(button, x, 19), FakeSkin::ButtonColor(2, state)) << x;
    }
    Mouse(button, WM_LBUTTONUP, 12, 10);

    // The window region is the union of the parts, moved from where the skin's map has them.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into a region that must already exist, and returns ERROR if the window
    // has none. The copy belongs to the test, which deletes it below.
    ASSERT_NE(::GetWindowRgn(button.m_hWnd, region), ERROR);
    RECT box{};
    ::GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    // The parts in the map are only 15 wide together, so reaching 25 needs the middle's region to
    // cover the whole tiled stretch.
    EXPECT_EQ(box.right, 25);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_TRUE(::PtInRegion(region, 24, 10)) << "the right end ends at the button's right edge";
    ::DeleteObject(region);
}

TEST_F(SkinButtonTest, TheCaptionIsDrawnInTheStateColourInsideTheInsets)
{
    CSkinButton button;
    ASSERT_TRUE(button.Create(&owner, "WWWWWWWW", 10, 10, 90, 30, CSkinButton::kPlain, 1));
    // Glyph edges are smoothed, so the caption shows as pixels nearer to the text colour than to the fill.
    auto distance = [](COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b));
    };
    int caption = 0;
    // Covers the whole 80 by 20 button, as the caption's exact position depends on the font.
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 20; ++y) {
            const COLORREF c = Pixel(button, x, y);
            // Adds 1 for a pixel closer to the text colour. The two colours are 14 + 14 + 98 = 126
            // apart, so an untouched fill pixel measures 126 against 0 and is not counted.
            caption += distance(c, FakeSkin::Color(64)) < distance(c, FakeSkin::Color(50));
        }
    EXPECT_GT(caption, 20) << "normal caption in colour 63 + 1";
}

}  // namespace
