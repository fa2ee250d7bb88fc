/*
 * Exercises a CSkinCombobox together with the popup list it opens, through clicks, wheel messages
 * and direct calls. The fixture fills the box with three items before each test, and the owner
 * records a notification for each selection made. Opening and closing the list are followed both
 * in the popup itself and in the skin services, which know the dropdown that is open.
 */
#include "skin/controls/controls/SkinCombobox.h"

#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kSelChange = WM_USER + 0x0E;

class SkinComboboxTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(box.Create(&owner, 10, 10, 110, 30, 5, 4));
        box.AddString("one", 10);
        box.AddString("two", 20);
        // Shares its value with the item before it, so a search by value has to settle on one of
        // them.
        box.AddString("three", 20);
    }

    FakeSkin skin;
    ControlsTestOwner owner;
    // Declared last and so destroyed first, while its owner window and the skin still exist.
    CSkinCombobox box;
};

TEST_F(SkinComboboxTest, SelectsByIndexAndByValue)
{
    // An index past the last item clears the selection and text without a notification.
    box.SetCurSel(5);
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(box.GetText(), "");
    EXPECT_TRUE(owner.received.empty());
    EXPECT_TRUE(box.SelectByValue(20));
    EXPECT_EQ(box.GetCurSel(), 1) << "the first of two items with the value";
    EXPECT_EQ(box.GetText(), "two");
    EXPECT_EQ(owner.received, (std::vector<Notification>{{kSelChange, 4, 0}}));
    EXPECT_FALSE(box.SelectByValue(99));
    EXPECT_EQ(box.GetItemValue(2), 20u);
    EXPECT_EQ(box.SetItemData(0, 5), 0u);
    EXPECT_EQ(box.GetItemData(0), 5u);
}

TEST_F(SkinComboboxTest, TheBoxOpensAndClosesItsListBelowItself)
{
    box.SetCurSel(0);
    Click(box, 50, 10);
    ASSERT_TRUE(box.GetDropdown().IsShown());
    RECT popup{};
    box.GetDropdown().GetWindowRect(&popup);
    EXPECT_EQ(popup.left, 10);
    EXPECT_EQ(popup.top, 30) << "directly below the box";
    EXPECT_EQ(skin.GetOpenDropdown(), &box.GetList());
    Click(box, 50, 10);
    EXPECT_FALSE(box.GetDropdown().IsShown());
    EXPECT_EQ(skin.GetOpenDropdown(), nullptr);
    EXPECT_EQ(box.GetCurSel(), 0) << "closing changes nothing";

    // A row picked in the open list is committed.
    Click(box, 50, 10);
    owner.received.clear();
    // With rows 13 high, y = 2 * 13 + 5 = 31 falls in the third row, index 2, which covers 26 to
    // 38.
    Click(box.GetList(), 20, 2 * 13 + 5);
    EXPECT_EQ(box.GetCurSel(), 2);
    EXPECT_EQ(box.GetText(), "three");
    EXPECT_FALSE(box.GetDropdown().IsShown());
    EXPECT_EQ(owner.received, (std::vector<Notification>{{kSelChange, 4, 0}}));
}

TEST_F(SkinComboboxTest, AnotherActiveWindowClosesTheList)
{
    Click(box, 50, 10);
    ASSERT_TRUE(box.GetDropdown().IsShown());
    ::SetActiveWindow(owner.m_hWnd);
    Pump();
    EXPECT_FALSE(box.GetDropdown().IsShown());
}

TEST_F(SkinComboboxTest, TheWheelStepsThroughTheItems)
{
    box.SetCurSel(0);
    ::SendMessageA(box.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetText(), "two");
    // One notification comes from SetCurSel(0) and one from the wheel, so selecting in code is
    // reported like user input.
    EXPECT_EQ(owner.received, (std::vector<Notification>{{kSelChange, 4, 0}, {kSelChange, 4, 0}}));
    ::SendMessageA(box.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(box.GetCurSel(), 0);
    // Item 0 is selected and a step down would be possible, so an unchanged index shows that the
    // disabled box ignored the wheel.
    box.SetEnabled(false);
    ::SendMessageA(box.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(box.GetCurSel(), 0);
}

TEST_F(SkinComboboxTest, PaintsFillFrameAndArrow)
{
    EXPECT_EQ(Pixel(box, 0, 0), FakeSkin::Color(90));
    EXPECT_EQ(Pixel(box, 3, 10), FakeSkin::Color(84));
    // The chevron's middle stroke passes through the arrow area's centre column.
    const int cx = 100 - 10 - 1 + 5;
    // The point is (94, 11) in a box 100 by 20.
    EXPECT_EQ(Pixel(box, cx, 10 - 2 + 3), RGB(255, 0, 0));
    box.SetEnabled(false);
    EXPECT_EQ(Pixel(box, 3, 10), FakeSkin::Color(83));
}

}  // namespace
