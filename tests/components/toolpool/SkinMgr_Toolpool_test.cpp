/*
 * Checks how the toolpool window is made, placed, shown, hidden and rebuilt while the whole
 * program runs. The command, ToggleToolpool, Show and the close button are different ways to the
 * same state, and the tests compare window visibility, the stored enabled setting and the main
 * window's button after them. RunWith hands a test a window that is made but still hidden; the
 * test of the first show uses Run instead, because there the making itself is checked. The enabled
 * setting also links one program run to the next.
 */
#include "config/ConfigStores.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinMgr.h"
#include "tests/components/toolpool/ToolpoolFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The stored wish to have the toolpool open. It is read again at the next start, so it must follow
// each show and hide.
bool Enabled()
{
    return g_ConfigSettings.GetValue("quorix_cfg/skin_mgr/toolpool:enabled").GetVariant(0).GetBool();
}

// In screen coordinates, so the rectangles of two top-level windows can be compared directly.
RECT WindowRect(const CWnd& window)
{
    RECT rect{};
    ::GetWindowRect(window.GetSafeHwnd(), &rect);
    return rect;
}

TEST_F(ToolpoolTest, CtrlThreeShowsItBesideTheMainWindowAndClosingOnlyHidesIt)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        EXPECT_FALSE(toolpool.IsVisible());
        EXPECT_EQ(GSkinMgr->GetToolpoolWindow(), &toolpool);
        EXPECT_EQ(GSkinMgr->m_pToolpoolWnd, &toolpool);

        // Ctrl+3's command, and the main window's button 16, switch it.
        GQuorixWnd->SendMessage(WM_COMMAND, 40125, 0);
        // The placement checks below mean nothing for a window that is not shown, so the test
        // stops here if it is not.
        ASSERT_TRUE(toolpool.IsVisible());
        EXPECT_TRUE(Enabled());
        EXPECT_TRUE(GSkinMgr->IsComponentShown(kToolpoolButton));
        // Right of the main window where there is room, else left of it, else
        // as far right as the screen allows.
        const RECT main = WindowRect(*GQuorixWnd);
        const RECT tool = WindowRect(toolpool);
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // With a work area from 0 to 1024, a main window from 100 to 500 and a toolpool 300 wide,
        // 500 + 300 fits and the left edge is 500. With the work area ending at 700 neither side
        // has room (800 > 700, 100 - 300 < 0), so the left edge is max(0, 700 - 300) = 400.
        const int width = tool.right - tool.left;
        if (main.right + width <= work.right)
            EXPECT_EQ(tool.left, main.right);
        else if (main.left - width >= work.left)
            EXPECT_EQ(tool.right, main.left);
        else
            EXPECT_EQ(tool.left, std::max(work.left, work.right - width));
        EXPECT_EQ(tool.top, main.top);

        GSkinMgr->ToggleToolpool();
        EXPECT_FALSE(toolpool.IsVisible());
        EXPECT_FALSE(Enabled());

        // Moved by the user, it comes back where it was left.
        GSkinMgr->ToggleToolpool();
        // Position 7, 9 stands for the user's own choice. The next show must not place the window
        // beside the main window again.
        toolpool.SetWindowPos(nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        toolpool.Show(false);
        toolpool.Show(true);
        EXPECT_EQ(WindowRect(toolpool).left, 7);

        // Closing goes the same way as hiding: the setting and the main window's button follow,
        // and the window object is kept for the next show.
        toolpool.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_FALSE(toolpool.IsVisible());
        EXPECT_FALSE(Enabled());
        EXPECT_FALSE(GSkinMgr->IsComponentShown(kToolpoolButton));
        EXPECT_NE(GToolpool, nullptr) << "closing keeps the window";
    });
}

TEST_F(ToolpoolTest, ShownAtTheLastEndItComesBackAtTheStart)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) { toolpool.Show(true); });
    // The second start has nothing but this setting to go by, so there is no point in going on
    // without it.
    ASSERT_TRUE(Enabled());
    bool shown = false;
    // The assignment inside the return keeps the last answer, so shown remains false if the
    // program ends without the toolpool ever having come up.
    StartAgain([&] { return shown = GToolpool && GToolpool->IsVisible(); });
    EXPECT_TRUE(shown);
}

TEST_F(ToolpoolTest, HiddenAtTheStartItIsMadeOnItsFirstShowAndTakesTheActivation)
{
    // The expectations sit in a callback. If the main window never became visible they would not
    // run at all, and this flag turns that into a failure.
    bool checked = false;
    // False means ask again later, true closes the window. RunWith cannot be used here, because it
    // makes the toolpool before the test's body starts.
    Run({"-no_default_xpl"}, CloseWhen([&] {
            if (!GQuorixWnd || !GQuorixWnd->IsWindowVisible())
                return false;
            EXPECT_EQ(GToolpool, nullptr) << "made before it shows";
            EXPECT_EQ(GSkinMgr->GetToolpoolWindow(), nullptr);
            EXPECT_FALSE(GSkinMgr->IsComponentShown(kToolpoolButton));
            GQuorixWnd->SendMessage(WM_COMMAND, 40125, 0);
            EXPECT_NE(GToolpool, nullptr);
            if (!GToolpool)
                return true;
            EXPECT_EQ(GSkinMgr->GetToolpoolWindow(), GToolpool);
            EXPECT_TRUE(GToolpool->IsVisible());
            EXPECT_TRUE(Enabled());
            EXPECT_TRUE(GSkinMgr->IsComponentShown(kToolpoolButton));
            EXPECT_EQ(WindowRect(*GToolpool).top, WindowRect(*GQuorixWnd).top) << "beside the main window";
            EXPECT_EQ(::GetActiveWindow(), GToolpool->GetSafeHwnd());
            // Kept so that the check after hiding can tell the same window from a new one in its
            // place.
            CSkinMgr_Toolpool* made = GToolpool;
            GQuorixWnd->SendMessage(WM_COMMAND, 40125, 0);
            EXPECT_FALSE(made->IsVisible());
            EXPECT_EQ(GToolpool, made) << "hiding keeps the window";
            checked = true;
            return true;
        }));
    EXPECT_TRUE(checked);
}

TEST_F(ToolpoolTest, TheTabsSwitchThePagesAndAShortPageDoesNotScroll)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        toolpool.Show(true);
        // True only if the page's interior, its label and its scrollbar all show. The page number
        // serves as the label's index too, which works for labels 0 and 1.
        const auto shown = [&](int page) {
            return toolpool.PageInterior(page).IsWindowVisible() && toolpool.Label(page).IsWindowVisible() &&
                   toolpool.PageScrollbar(page).IsWindowVisible();
        };
        EXPECT_EQ(toolpool.GetCurrentPage(), CSkinMgr_Toolpool::Page_Equalizer);
        EXPECT_TRUE(shown(0));
        EXPECT_FALSE(shown(1));

        Click(toolpool, CSkinMgr_Toolpool::Button_TabRecorder);
        EXPECT_EQ(toolpool.GetCurrentPage(), CSkinMgr_Toolpool::Page_Recorder);
        EXPECT_FALSE(shown(0));
        EXPECT_TRUE(shown(1));
        EXPECT_TRUE(toolpool.PathEdit().IsWindowVisible());
        Click(toolpool, CSkinMgr_Toolpool::Button_TabEqualizer);
        EXPECT_TRUE(shown(0));
        EXPECT_FALSE(shown(1));

        // Both pages fit the frame: their bars are off and stay at the top.
        for (int page = 0; page < 2; ++page) {
            CSkinScrollbar& bar = toolpool.PageScrollbar(page);
            EXPECT_FALSE(bar.IsEnabled()) << page;
            // Moves the bar by force and reports it as a drag would. The window's handler has to
            // put the position back to 0, and because the message is sent, the result can be read
            // at once.
            bar.SetPos(60.0f, true, false);
            toolpool.SendMessage(WM_SKIN_SCROLL_POSCHANGED, static_cast<WPARAM>(page), 0);
            EXPECT_EQ(bar.GetPos(), 0.0f) << page;
        }
    });
}

TEST_F(ToolpoolTest, AChangeOfSkinMakesTheWindowAnewAsItWas)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        toolpool.Show(true);
        Click(toolpool, CSkinMgr_Toolpool::Button_TabRecorder);
        // Replaces the window, so from here on it is reached through GToolpool. The parameter
        // refers to the one made before the change.
        GSkinMgr->LoadSkin(CSkinMgr::kInternalSkin);
        ASSERT_NE(GToolpool, nullptr);
        EXPECT_EQ(GSkinMgr->m_pToolpoolWnd, GToolpool);
        EXPECT_EQ(GSkinMgr->GetToolpoolWindow(), GToolpool);
        // The new window need not be visible when LoadSkin returns, so messages are pumped until
        // it is.
        EXPECT_TRUE(quorix::test::PumpUntil([] { return GToolpool->IsVisible(); }));
        EXPECT_EQ(GToolpool->GetCurrentPage(), CSkinMgr_Toolpool::Page_Equalizer) << "a new window starts on its first page";
    });
}

TEST_F(ToolpoolTest, TheWheelGoesOnlyToTheControlUnderTheCursor)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        toolpool.Show(true);
        CSkinCombobox& presets = toolpool.Presets();
        // Sends one notch downwards to the toolpool itself, with the middle of the given control
        // as the cursor's place. Wheel messages carry screen coordinates, which is what
        // GetWindowRect returns. The cast to WORD keeps the sign bits: -120 becomes 65416, which
        // the receiver reads back as -120.
        const auto wheelAt = [&](const CWnd& window) {
            RECT at{};
            ::GetWindowRect(window.GetSafeHwnd(), &at);
            toolpool.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                                 MAKELPARAM((at.left + at.right) / 2, (at.top + at.bottom) / 2));
        };
        const int before = presets.GetList().GetCursor();
        wheelAt(toolpool.Label(2));
        EXPECT_EQ(presets.GetList().GetCursor(), before) << "not over a control that scrolls";
        wheelAt(presets);
        // One notch moves the preset list by exactly one entry, although the message went to the
        // toolpool and not to the combobox.
        EXPECT_EQ(presets.GetList().GetCursor(), before + 1);
    });
}

}  // namespace
