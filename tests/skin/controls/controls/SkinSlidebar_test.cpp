/*
 * Sets, drags, wheels and paints a CSkinSlidebar and checks the value against the peak's place. A
 * value is limited to the range, then snapped to a multiple of the step; the peak's left edge
 * follows from its share of the track. A change made with notification also updates the value
 * label, so label checks need the notifying form of SetValue. The mouse and the wheel end in
 * notifications to the owner.
 */
#include "skin/controls/controls/SkinSlidebar.h"

#include "skin/controls/controls/SkinStatic.h"
#include "tests/runtime/FakeRuntimeServices.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kValueChanged = WM_USER + 0x13;

class SkinSlidebarTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bar.Create(&owner, 20, 20, 100, 6)); }
    size_t ValueNotes() const
    {
        size_t n = 0;
        for (const Notification& note : owner.received)
            n += note.message == kValueChanged;
        return n;
    }

    FakeRuntimeServices runtime;
    FakeSkin skin;
    ControlsTestOwner owner;
    CSkinSlidebar bar;
};

TEST_F(SkinSlidebarTest, ThePeakRunsBetweenTheRangeBorders)
{
    EXPECT_EQ(bar.GetRect().bottom - bar.GetRect().top, 12) << "the left end's height";
    EXPECT_EQ(bar.GetMinPeakX(), 2);
    // The peak is 10 wide and the right border 2: 100 - 10 - 2 = 88.
    EXPECT_EQ(bar.GetMaxPeakX(), 88);
    EXPECT_EQ(bar.GetTrackLength(), 86);
    bar.SetValue(100.0f);
    EXPECT_EQ(bar.GetPeakRect().left, 88);
    EXPECT_EQ(bar.GetPeakRect().top, 2) << "centred: 12 / 2 - 8 / 2";
    bar.SetValue(50.0f);
    EXPECT_EQ(bar.GetPeakRect().left, 2 + 43);
}

TEST_F(SkinSlidebarTest, ValuesSnapDownToTheStepCountedFromZero)
{
    struct Case {
        float step, minimum, maximum, value;
        double expected;
    };
    // 3.3 holds 13 whole steps of 0.25, so 3.25. 20 is first limited to 10 and then falls to 9.
    // -0.55 becomes -0.5: the fraction is cut towards zero, not towards the lower value.
    const Case cases[] = {
        {0.25f, 0.0f, 10.0f, 3.3f, 3.25},
        {3.0f, 0.0f, 10.0f, 20.0f, 9.0},
        {3.0f, 1.0f, 10.0f, 0.0f, 0.0},   // the minimum 1 lies between the steps 0 and 3
        {0.1f, -1.0f, 1.0f, -0.55f, -0.5},
        {1.0f, 5.0f, 5.0f, 7.0f, 5.0},    // an empty range holds its minimum, no division by zero
    };
    for (const Case& c : cases) {
        CSkinSlidebar slider;
        ASSERT_TRUE(slider.Create(&owner, 0, 0, 100, 1));
        slider.SetStep(c.step);
        // Step and range come before the value, which is fitted to them when it is set.
        slider.SetRange(c.minimum, c.maximum);
        slider.SetValue(c.value);
        EXPECT_NEAR(slider.GetValue(), c.expected, 1e-6) << c.step << " " << c.value;
    }
    bar.SetStep(0.0f);
    // The scale is the number of steps in one unit, 1 / 0.000001.
    EXPECT_EQ(bar.GetScale(), 1000000.0f) << "a step of 0 becomes 0.000001";
    bar.SetValue(12.5f);
    EXPECT_NEAR(bar.GetValue(), 12.5, 1e-6);
}

TEST_F(SkinSlidebarTest, TheValueLabelShowsSignedWholeNumbersOrDecimals)
{
    CSkinStatic label;
    ASSERT_TRUE(label.CreateMarkup("earlier", 0, 50, 100, 70, &owner, 85));
    bar.SetRange(-10.0f, 10.0f);
    bar.SetValueLabel(&label, "Options|Volume %VALUE", 1.0f, 1);
    bar.SetValue(5.0f);
    EXPECT_EQ(label.GetText(), "earlier") << "only notified changes reach the label";
    // Zero shows a plus-minus sign in UTF-8. Its literal is split because the digit 0 would
    // otherwise be read as part of the hex escape.
    const std::pair<float, const char*> integers[] = {{5.0f, "<Volume +5>"}, {-5.0f, "<Volume -5>"}, {0.0f, "<Volume \xC2\xB1" "0>"}};
    for (const auto& [value, shown] : integers) {
        bar.SetValue(value, FALSE, 1);
        EXPECT_EQ(label.GetText(), shown);
    }
    bar.SetStep(0.5f);
    // The text before the bar sign does not reach the label; here the value keeps its decimal and
    // has no plus sign.
    bar.SetValueLabel(&label, "Options|Gain %VALUE dB", 0.5f, 0);
    bar.SetValue(2.5f, FALSE, 1);
    EXPECT_EQ(label.GetText(), "<Gain 2.5 dB>");

    bar.SetRangeLabels(&label, nullptr);
    bar.SetEnabled(false);
    EXPECT_EQ(label.GetColor(0), FakeSkin::Color(54));
    bar.SetEnabled(true);
    EXPECT_EQ(label.GetColor(0), FakeSkin::Color(55));
}

TEST_F(SkinSlidebarTest, DragsTheValueAndSnapsBackFarOffTheBar)
{
    bar.SetValue(50.0f);  // peak 45..55
    Mouse(bar, WM_LBUTTONDOWN, 47, 6);
    // The cursor goes 43 to the right and takes the peak from 45 to 88, the maximum.
    Mouse(bar, WM_MOUSEMOVE, 47 + 43, 6);
    EXPECT_EQ(bar.GetPeakRect().left, 88);
    EXPECT_EQ(bar.GetValue(), 100.0);
    Mouse(bar, WM_MOUSEMOVE, 47, 6 + 130);
    EXPECT_EQ(bar.GetValue(), 50.0) << "back to where the drag began";
    Mouse(bar, WM_MOUSEMOVE, 20, 6);
    EXPECT_LT(bar.GetValue(), 50.0) << "the drag resumes";
    Mouse(bar, WM_LBUTTONUP, 20, 6);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_GE(ValueNotes(), 3u);

    owner.received.clear();
    Mouse(bar, WM_MOUSEMOVE, 3, 4);
    ASSERT_FALSE(owner.received.empty());
    EXPECT_EQ(owner.received.back(), (Notification{WM_USER + 0x14, 0, MAKELPARAM(23, 24)}));
}

TEST_F(SkinSlidebarTest, AWheelNotchAwayFromTheUserLowersByOneStep)
{
    // Here a positive delta lowers the value, one step of 1 per notch; two notches the other way
    // add 2.
    bar.SetValue(10.0f);
    ::SendMessageA(bar.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(bar.GetValue(), 9.0);
    ::SendMessageA(bar.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0);
    EXPECT_EQ(bar.GetValue(), 11.0);
    bar.SetValue(0.0f);
    owner.received.clear();
    ::SendMessageA(bar.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(bar.GetValue(), 0.0);
    EXPECT_EQ(ValueNotes(), 1u) << "notified even at the minimum";
}

TEST_F(SkinSlidebarTest, PaintsTheTrackAndThePeak)
{
    bar.SetValue(0.0f);
    // The first number picks left end, middle, right end or peak, the second the enabled look. At
    // value 0 the peak covers x 2..11.
    EXPECT_EQ(Pixel(bar, 0, 0), FakeSkin::SlideColor(0, 1));
    EXPECT_EQ(Pixel(bar, 50, 0), FakeSkin::SlideColor(1, 1));
    EXPECT_EQ(Pixel(bar, 99, 11), FakeSkin::SlideColor(2, 1));
    EXPECT_EQ(Pixel(bar, 5, 5), FakeSkin::SlideColor(3, 1));
    EXPECT_EQ(Pixel(bar, 12, 5), FakeSkin::SlideColor(1, 1)) << "right of the peak";
    bar.SetEnabled(false);
    EXPECT_EQ(Pixel(bar, 50, 0), FakeSkin::SlideColor(1, 0));
}

}  // namespace
