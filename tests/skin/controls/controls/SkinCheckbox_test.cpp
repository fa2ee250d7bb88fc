/*
 * Checks how a CSkinCheckbox sizes itself, toggles, reports and paints, using an owner window that
 * records messages and a skin with known part sizes. Create takes a position but no size, so the
 * expected sizes are derived from the 9-pixel box and the offset key. Input helpers pump the
 * queue, so state and notifications are settled when they return.
 */
#include "skin/controls/controls/SkinCheckbox.h"

#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

namespace {

class SkinCheckboxTest : public testing::Test {
protected:
    FakeSkin skin;
    ControlsTestOwner owner;
};

TEST_F(SkinCheckboxTest, SizesItselfToTheBoxAndCaption)
{
    CSkinCheckbox empty;
    ASSERT_TRUE(empty.Create(&owner, "", 10, 10, 1));
    EXPECT_FALSE(empty.Create(&owner, "", 10, 10, 1));
    // Box 9 + 12 + offset x 1; height at least 13 and at least box 9 + offset y 2.
    EXPECT_EQ(empty.GetRect().right - empty.GetRect().left, 22);
    EXPECT_GE(empty.GetRect().bottom - empty.GetRect().top, 13);
    char name[64]{};
    ::GetClassNameA(empty.m_hWnd, name, sizeof(name));
    EXPECT_STREQ(name, "Quorix_SkinButton_WndClass");

    skin.keys["quorix_skin/checkbox/box:offset"] = {1, 20};
    CSkinCheckbox tall;
    ASSERT_TRUE(tall.Create(&owner, "Caption", 10, 40, 1));
    // The box now needs 9 + 20 = 29 rows, which outweighs the minimum of 13.
    EXPECT_EQ(tall.GetRect().bottom - tall.GetRect().top, 29);
    EXPECT_GT(tall.GetRect().right - tall.GetRect().left, 22);
}

TEST_F(SkinCheckboxTest, TogglesOncePerClickInsideAndReportsIt)
{
    CSkinCheckbox box;
    ASSERT_TRUE(box.Create(&owner, "x", 10, 10, 0x10005));
    Click(box, 3, 3);
    EXPECT_TRUE(box.GetCheck());
    // The pointer is still over the box after the release, so it ends in hover and not in normal.
    EXPECT_EQ(box.GetState(), CSkinCheckbox::kHover);
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_COMMAND, 5, 0}}));

    owner.received.clear();
    box.SetSendCommand(false);
    Click(box, 3, 3);
    EXPECT_FALSE(box.GetCheck());
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_USER + 0x18, 0x10005, 0}}));

    owner.received.clear();
    Mouse(box, WM_LBUTTONDOWN, 3, 3);
    Mouse(box, WM_LBUTTONUP, 250, 150);
    EXPECT_FALSE(box.GetCheck()) << "released outside";
    EXPECT_EQ(box.GetState(), CSkinCheckbox::kNormal);
    EXPECT_TRUE(owner.received.empty());
}

TEST_F(SkinCheckboxTest, SetCheckRedrawsOnlyOnChange)
{
    CSkinCheckbox box;
    ASSERT_TRUE(box.Create(&owner, "", 10, 10, 1));
    // Lets the first paint finish, so that an update area found below can only come from SetCheck.
    Pump();
    RECT update{};
    box.SetCheck(false);
    EXPECT_FALSE(::GetUpdateRect(box.m_hWnd, &update, FALSE));
    box.SetCheck(true);
    EXPECT_TRUE(::GetUpdateRect(box.m_hWnd, &update, FALSE));
}

TEST_F(SkinCheckboxTest, PaintsTheStatesBoxAtTheOffsetOnTheBackground)
{
    CSkinCheckbox box;
    ASSERT_TRUE(box.Create(&owner, "", 10, 10, 1));
    box.SetCheck(true);
    EXPECT_EQ(Pixel(box, 0, 0), FakeSkin::Color(50)) << "left of and above the offset";
    EXPECT_EQ(Pixel(box, 1, 2), FakeSkin::BoxColor(CSkinCheckbox::kNormal, true));
    // The box covers columns 1 to 9 and rows 2 to 10, so this is its last pixel and (10, 11) is
    // background again.
    EXPECT_EQ(Pixel(box, 9, 10), FakeSkin::BoxColor(CSkinCheckbox::kNormal, true));
    EXPECT_EQ(Pixel(box, 10, 11), FakeSkin::Color(50));
    // Disabling changes the state image but keeps the check mark.
    box.SetEnabled(false);
    EXPECT_EQ(Pixel(box, 5, 5), FakeSkin::BoxColor(CSkinCheckbox::kDisabled, true));
}

}  // namespace
