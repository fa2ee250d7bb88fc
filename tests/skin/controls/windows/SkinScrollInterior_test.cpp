/*
 * Tests how a scroll page and its container pass input on to their owner, how a page takes its
 * height from one child, and how it paints frames around its children. A message sent to a page
 * turns up in the owner's received list, with mouse points moved into the owner's coordinates. The
 * list is compared as a whole, so it is cleared before a new group of checks.
 */
#include "skin/controls/windows/SkinScrollContainer.h"
#include "skin/controls/windows/SkinScrollInterior.h"
#include "skin/controls/windows/SkinScrollRelay.h"

#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

namespace {

// Records the mouse messages too.
class RelayOwner : public ControlsTestOwner {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The range covers moves and the left, right and middle buttons; the wheel lies outside it
        // and is named separately. WM_USER + 0x0F and + 0x10 are recorded so that a test can show
        // they do not arrive.
        if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_KEYDOWN || message == WM_MOUSEWHEEL ||
            message == WM_USER + 0x0F || message == WM_USER + 0x10)
            received.push_back(Notification{message, wParam, lParam});
        return ControlsTestOwner::WindowProc(message, wParam, lParam);
    }
};

class SkinScrollInteriorTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.Create(10, 100, 110, 180, &owner, 0)); }

    FakeSkin skin;
    RelayOwner owner;
    CSkinScrollInterior page;
};

TEST_F(SkinScrollInteriorTest, RelaysMessagesWithPointsInTheOwnersCoordinates)
{
    // Messages with a point get the page's corner (10, 100) added, so (5, 7) becomes (15, 107).
    // Those sent with 77 must keep it unchanged; a wheel message, for one, already carries screen
    // coordinates. The wParam of 3 passes through in each case.
    const struct {
        UINT message;
        LPARAM sent;
        LPARAM expected;
    } cases[] = {
        {WM_LBUTTONDOWN, MAKELPARAM(5, 7), MAKELPARAM(15, 107)},
        {WM_MOUSEMOVE, MAKELPARAM(-3, -4), MAKELPARAM(7, 96)},  // a drag above and left of the page
        {WM_USER + 0x12, MAKELPARAM(1, 2), MAKELPARAM(11, 102)},
        {WM_USER + 0x14, MAKELPARAM(1, 2), MAKELPARAM(11, 102)},
        {WM_USER + 0x11, 77, 77},
        {WM_USER + 0x13, 77, 77},
        {WM_USER + 0x15, 77, 77},
        {WM_USER + 0x19, 77, 77},
        {WM_USER + 0x0A, 77, 77},
        {WM_KEYDOWN, 77, 77},
        {WM_MOUSEWHEEL, 77, 77},
    };
    for (const auto& c : cases) {
        owner.received.clear();
        EXPECT_EQ(page.SendMessage(c.message, 3, c.sent), 0);
        EXPECT_EQ(owner.received, (std::vector<Notification>{{c.message, 3, c.expected}})) << std::hex << c.message;
    }
    owner.received.clear();
    page.SendMessage(WM_USER + 0x0F, 1, 2);
    page.SendMessage(WM_USER + 0x10, 1, 2);
    EXPECT_TRUE(owner.received.empty());

    CSkinScrollContainer container;
    ASSERT_TRUE(container.Create(0, 20, 50, 60, &owner));
    // A second Create on a container that already has its window is refused, and the first window
    // keeps working.
    EXPECT_FALSE(container.Create(0, 20, 50, 60, &owner));
    EXPECT_EQ(container.GetHeight(), 40);
    container.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(2, 3));
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_RBUTTONUP, 0, MAKELPARAM(2, 23)}}));

    EXPECT_TRUE(RelayScrollMessage(page.m_hWnd, nullptr, WM_LBUTTONDOWN, 0, 0)) << "nobody to tell, no crash";
}

TEST_F(SkinScrollInteriorTest, TakesItsHeightFromTheReferenceChild)
{
    // Owners make pages at the top and move them into the container afterwards.
    CSkinScrollInterior page;
    ASSERT_TRUE(page.Create(10, 0, 110, 80, &owner, 1));
    // Without a reference child there is no height to compute, which -1 reports; UpdateHeight then
    // makes the page 0 high.
    EXPECT_EQ(page.ComputeHeight(), -1);
    page.UpdateHeight();
    RECT client{};
    page.GetClientRect(&client);
    EXPECT_EQ(client.bottom, 0);

    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 30, 20, 25, page.m_hWnd, nullptr));
    page.SetBottomChild(&child, FALSE);
    // The child starts at 30 and is 25 high, so its bottom is at 55. SetBottomChild has already
    // resized the page, without a call to UpdateHeight. With TRUE the page gets one pixel more.
    EXPECT_EQ(page.ComputeHeight(), 55);
    page.GetClientRect(&client);
    EXPECT_EQ(client.bottom, 55);
    page.SetBottomChild(&child, TRUE);
    EXPECT_EQ(page.ComputeHeight(), 56);
}

TEST_F(SkinScrollInteriorTest, FramesVisibleChildrenInTheirColours)
{
    CWnd shown, hidden;
    ASSERT_TRUE(shown.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, page.m_hWnd, nullptr));
    ASSERT_TRUE(hidden.CreateEx(0, "STATIC", "", WS_CHILD, 10, 40, 20, 10, page.m_hWnd, nullptr));
    page.AddChild(&shown, RGB(1, 2, 3));
    page.AddChild(&hidden, RGB(4, 5, 6));
    EXPECT_TRUE(page.HasChild(&shown));
    EXPECT_FALSE(page.HasChild(&page));
    ::InvalidateRect(page.m_hWnd, nullptr, FALSE);
    // The frame lies one pixel outside the child. For a child at (10, 10) of 20 x 10 its corners
    // are (9, 9) and (30, 20), the two points read here and below.
    EXPECT_EQ(Pixel(page, 9, 9), RGB(1, 2, 3));
    EXPECT_EQ(Pixel(page, 9, 39), FakeSkin::Color(50)) << "an invisible child gets no frame";
    page.SetChildValue(&shown, RGB(7, 8, 9));
    EXPECT_EQ(Pixel(page, 30, 20), RGB(7, 8, 9));

    // Static, so the callback can use it without capturing anything. Each call adds the user value
    // 5, so a total of 5 means exactly one call.
    static int calls = 0;
    page.SetPaintCallback([](CDC*, DWORD user) { calls += static_cast<int>(user); }, 5);
    ::InvalidateRect(page.m_hWnd, nullptr, FALSE);
    Pixel(page, 0, 0);
    EXPECT_EQ(calls, 5);
}

}  // namespace
