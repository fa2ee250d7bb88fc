/*
 * Tests the tooltip at two levels: PPTipText is called directly on a memory DC to measure and draw
 * markup, while CPPTooltip runs as a window driven by simulated mouse moves and real waiting time.
 * The fixture relays each move to the tooltip by hand, and PumpUntil then dispatches messages
 * until the tip appears or goes. The owner plays the parent: it rewrites the text when the display
 * notification arrives and records the clicks the tip hands on.
 */
#include "skin/controls/windows/PPTooltip.h"

#include "platform/win32/window/WindowSystem.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/controls/windows/PPTooltipText.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Changes the text of every tip before it shows.
class NotifiedOwner : public ControlsTestOwner {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            received.push_back(Notification{message, wParam, lParam});
        if (message == WM_NOTIFY) {
            // Only the header is read until the code has matched, since other notifications carry
            // a different structure behind it.
            auto* display = reinterpret_cast<NM_PPTOOLTIP_DISPLAY*>(lParam);
            if (display->hdr.code == UDM_TOOLTIP_DISPLAY) {
                ++displays;
                display->ti->sTooltip = "changed";
            }
        }
        return ControlsTestOwner::WindowProc(message, wParam, lParam);
    }
    int displays = 0;
};

// Pumps first and checks afterwards, about every 5 ms, so a change made by a timer message is
// noticed soon after its dispatch. A condition that stays false costs the full time, which is how
// a test can prove that nothing shows too early. With 0 milliseconds nothing is pumped and the
// condition alone decides.
bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

LOGFONTA Tahoma()
{
    LOGFONTA font{};
    // A negative height asks for the character height, without the internal leading a cell height
    // would include.
    font.lfHeight = -11;
    font.lfWeight = 400;
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

class PPTooltipTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tip.Create(&owner, TRUE)); }
    // Moves the cursor over the owner and relays the move.
    void Hover(int x, int y)
    {
        // The injected move needs the point in screen coordinates, while the relayed message
        // carries the same point in client coordinates.
        POINT screen{x, y};
        ::ClientToScreen(owner.m_hWnd, &screen);
        quorix::win::InjectMouse(WM_MOUSEMOVE, screen);
        MSG move{owner.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {}};
        tip.RelayEvent(&move);
    }

    // Members are destroyed in reverse order, so the tip goes before its owner and the owner
    // before the skin.
    FakeSkin skin;
    NotifiedOwner owner;
    CPPTooltip tip;
};

TEST(PPTipText, TagsChangeTheLayout)
{
    COLORREF colors[CPPTooltip::kColorSlots]{};
    // The style refers to the colour array rather than holding a copy: slot 5 is filled only
    // further down and still reaches the drawing call.
    const PPTipTextStyle style{Tahoma(), colors, 0};
    const HDC dc = ::CreateCompatibleDC(nullptr);
    auto size = [&](const char* text) { return PPTipText(dc, text, style, POINT{0, 0}, false); };
    const SIZE one = size("Wide");
    EXPECT_GT(size("<b>Wide</b>").cx, one.cx);
    EXPECT_EQ(size("<B>Wide</B>").cx, size("<b>Wide</b>").cx) << "names without regard to case";
    EXPECT_EQ(size("Wide<br>Wide").cy, 2 * one.cy);
    EXPECT_EQ(size("Wide\nWide").cy, 2 * one.cy);
    // Three breaks after the first line start three more, which makes four line heights.
    EXPECT_EQ(size("Wide<br=3>Wide").cy, 4 * one.cy);
    EXPECT_EQ(size("Wide<br>").cy, one.cy) << "a break at the end adds no line";
    EXPECT_GT(size("a<t=2>b").cx, size("a<t>b").cx);
    EXPECT_EQ(size("a<t>b").cx, size("a\tb").cx);
    EXPECT_EQ(size("<unknown>Wide</unknown>").cx, one.cx) << "other tags are ignored";
    EXPECT_EQ(size("<hr=40>").cx, 40);

    // Colours: "ct" with a value, "cti" from a slot, "cb" makes the text background opaque.
    colors[5] = RGB(0, 200, 0);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 200, 20};
    FillSolidRect(dc, all, RGB(255, 255, 255));
    // Tag colours are read as red, green, blue from the high byte down, so 0x0000ff has to come
    // out as RGB(0, 0, 255). A COLORREF with that number would be red. The three spaces show their
    // colour only through the opaque background.
    PPTipText(dc, "<cb=0x0000ff>   </cb><cti=5>MMMM</cti><ct=0xff0000>MMMM</ct><cti=99>x", style, POINT{0, 0}, true);
    // One pixel of each exact colour is enough, so blended pixels at the edges of the letters do
    // no harm.
    bool red = false, green = false, blue = false;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y) {
            const COLORREF c = ::GetPixel(dc, x, y);
            red = red || c == RGB(255, 0, 0);
            green = green || c == RGB(0, 200, 0);
            blue = blue || c == RGB(0, 0, 255);
        }
    EXPECT_TRUE(red && green && blue);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

TEST_F(PPTooltipTest, SettingsOutsideTheirSlotsChangeNothing)
{
    const COLORREF before = tip.GetColor(25);
    tip.SetColor(26, RGB(1, 2, 3));
    tip.SetColor(25, RGB(4, 5, 6));
    EXPECT_EQ(tip.GetColor(25), RGB(4, 5, 6));
    EXPECT_NE(before, RGB(1, 2, 3));
    tip.SetSize(12, 99);
    EXPECT_EQ(tip.GetSize(12), 0);
    // Index 1 takes no value of its own, and the delays at 3 and 2 keep their starting 500 and
    // 5000 ms.
    tip.SetDelayTime(1, 7);
    EXPECT_EQ(tip.GetDelayTime(3), 500u);
    EXPECT_EQ(tip.GetDelayTime(2), 5000u);
    tip.SetDirection(7);
    EXPECT_EQ(tip.GetDirection(), 3u);
    EXPECT_EQ(tip.GetSize(0), 16) << "balloon sizes";
}

TEST_F(PPTooltipTest, ATipShowsAfterTheInitialDelayAndHidesAfterTheAutoHideDelay)
{
    RECT tool{10, 10, 60, 40};
    tip.AddTool(&owner, "tool tip", &tool);
    // Index 2 is the time until the tip hides itself; 300 ms instead of 5000 keeps the wait short.
    tip.SetDelayTime(2, 300);
    tip.SetNotify(TRUE);
    Hover(20, 20);
    EXPECT_EQ(tip.GetPendingTool(), 0);
    // Waits the whole 300 ms. The next wait allows 600 more, so the tip must come between 300 and
    // about 900 ms after the move.
    EXPECT_FALSE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }, 300)) << "not before 500 ms";
    EXPECT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }, 600));
    EXPECT_EQ(tip.GetShownTool(), 0);
    EXPECT_EQ(owner.displays, 1);
    EXPECT_EQ(tip.GetCurrentTool().sTooltip, "changed") << "the display notification may change the text";
    EXPECT_TRUE(PumpUntil([&] { return !tip.IsWindowVisible(); }, 800)) << "auto-hidden";

    // Off every tool the tooltip forgets the tool; back on it, it starts again.
    Hover(200, 150);
    EXPECT_EQ(tip.GetPendingTool(), -1);
    EXPECT_EQ(tip.GetShownTool(), -1);
    Hover(25, 20);
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }, 900));
    // Moving within the shown tool without behaviour 1 hides it.
    Hover(26, 21);
    // Nothing is pumped after the move, so the tip must already be hidden when Hover returns.
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(PPTooltipTest, FreeTipsStayOnTheScreenAndHandClicksToTheParent)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    tip.ShowTipAt(POINT{width - 2, height - 2}, "A tip near the corner of the screen");
    Pump();
    ASSERT_TRUE(tip.IsWindowVisible());
    RECT at{};
    tip.GetWindowRect(&at);
    EXPECT_LE(at.right, width);
    EXPECT_LE(at.bottom, height);
    EXPECT_GE(at.left, 0);
    EXPECT_EQ(tip.GetDirection(), 1u) << "above and to the left of the point";
    // A free tip belongs to no tool and reports -2, which keeps it apart from -1 for no tip and
    // from tool indexes, which start at 0.
    EXPECT_EQ(tip.GetShownTool(), -2);
    // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
    // has none.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(::GetWindowRgn(tip.m_hWnd, region), ERROR) << "the balloon is a window region";
    ::DeleteObject(region);

    owner.received.clear();
    tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetShownTool(), -1);
    // The tip's client point (4, 5) is shifted by its window corner, which was read while the tip
    // was still showing.
    EXPECT_EQ(owner.received, (std::vector<Notification>{{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.left + 4, at.top + 5)}}))
        << "the click reaches the parent at the same screen position";

    tip.ShowTipAt(POINT{50, 50}, "");
    Pump();
    EXPECT_FALSE(tip.IsWindowVisible()) << "an empty tip without an icon shows nothing";
}

}  // namespace
