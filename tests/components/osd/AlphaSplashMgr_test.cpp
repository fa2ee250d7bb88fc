/*
 * Drives the splash manager together with its real display window, a playlist and the settings,
 * with timers fired by hand through ManagerTick. ShowSong and UpdateSong only note a request; the
 * delivery tick looks the song up and hands the text to the window. ShowSong also starts the fade,
 * while UpdateSong changes just the text. Other ticks check for full-screen windows and restore
 * the place on top, so each test has to fire the tick whose effect it checks.
 */
#include "platform/win32/kernel/Thread.h"
#include "tests/components/osd/SplashFixture.h"

#include <thread>

namespace quorix::test {
namespace {

using AlphaSplashManager = SplashFixture;

// A window of ours over the whole screen, in front.
struct FullScreenWindow {
    // A popup without a frame that covers the primary screen exactly. It lasts as long as the
    // object, so the end of a block takes the cover away.
    FullScreenWindow()
    {
        handle = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
        SetActiveWindow(handle);
    }
    ~FullScreenWindow() { DestroyWindow(handle); }
    HWND handle;
};

TEST_F(AlphaSplashManager, ASongChangeShowsItsTitleWithin25Milliseconds)
{
    AddSong(7, "Artist - Title");
    Start();
    EXPECT_EQ(manager->GetWindow(), nullptr) << "the display window is made on first use";
    // The window is still missing here, so there is no text to change and the update passes
    // without a trace.
    manager->UpdateSong(7, "(Paused) ");
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_EQ(manager->GetWindow(), nullptr) << "an update alone shows nothing, so it makes nothing";
    manager->ShowSong(7, "");
    EXPECT_EQ(manager->GetWindow(), nullptr) << "the caller returns before delivery";
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    // Safe to fetch only now, after the delivery has made the window.
    CAlphaSplashWnd_Pro7& window = Window();
    EXPECT_STREQ(window.GetText(), "Artist - Title");
    EXPECT_EQ(window.GetFade().GetState(), AlphaSplashFade::kFadingIn);
    EXPECT_TRUE(window.IsWindowVisible());

    // Paused and resumed: the prefix comes and goes, without a new fade-in.
    FadeIn();
    manager->UpdateSong(7, "(Paused) ");
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(window.GetText(), "(Paused) Artist - Title");
    EXPECT_EQ(window.GetFade().GetState(), AlphaSplashFade::kHolding);
    manager->UpdateSong(7, "");
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(window.GetText(), "Artist - Title");

    // Stopped: the program's own line.
    manager->UpdateSong(0, "ignored");
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(window.GetText(), CAlphaSplashWnd_Pro7::kDefaultText);
}

// Requests hold the song's ID, and the title is looked up at delivery. A song that has left the
// playlist by then gives the default line, and a pending show is dropped with it.
TEST_F(AlphaSplashManager, ASongRemovedBeforeDeliveryIsDropped)
{
    AddSong(3, "Going");
    AddSong(4, "Staying");
    Start();
    manager->ShowSong(3, "");
    playlist.RemoveSongAt(0, false, false, ACCESS_ID_NONE, false, true);
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(Window().GetText(), CAlphaSplashWnd_Pro7::kDefaultText);
    EXPECT_TRUE(Window().IsIdle()) << "nothing of a removed song shows";

    manager->UpdateSong(4, "(Stalled) ");
    // The same for an update: song 4 was there at the request but is gone at delivery.
    playlist.RemoveAllSongs();
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(Window().GetText(), CAlphaSplashWnd_Pro7::kDefaultText);
}

TEST_F(AlphaSplashManager, AnUpdateFromAnotherThreadIsDeliveredOnTheMainThread)
{
    AddSong(5, "Radio");
    StartWithDisplay();
    std::thread stall([this] { manager->UpdateSong(5, "(Stalled) "); });
    // Joining first makes sure that the request is complete, so the text checked next is not a
    // matter of timing.
    stall.join();
    // The other thread only handed the data over and asked for delivery.
    EXPECT_STREQ(Window().GetText(), CAlphaSplashWnd_Pro7::kDefaultText);
    // Messages posted by the other thread are handled here on the main thread, before the tick
    // that delivers.
    PumpPosted();
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(Window().GetText(), "(Stalled) Radio");
    EXPECT_TRUE(Window().IsIdle()) << "an update does not show the display";
}

TEST_F(AlphaSplashManager, AFullScreenWindowSuppressesTheDisplayUnlessItIsOurVisualEffects)
{
    AddSong(1, "Hidden");
    // The callback reads this variable by reference, so the test can switch the visual effects on
    // and off while the manager runs.
    bool visualsFullScreen = false;
    Start([&] { return visualsFullScreen; });
    EXPECT_TRUE(manager->IsDisplayAllowed());
    {
        FullScreenWindow cover;
        // The covering window belongs to the same program, yet it still blocks the display. Only
        // the callback makes an exception.
        EXPECT_FALSE(manager->TestDisplayAllowed());
        manager->ShowSong(1, "");
        ManagerTick(AlphaSplashMgr::kDeliverTimer);
        EXPECT_STREQ(Window().GetText(), "Hidden") << "the text is updated";
        EXPECT_TRUE(Window().IsIdle()) << "but not shown";
        ManagerTick(AlphaSplashMgr::kZOrderTimer);
        // The display also gives up its topmost style, so that it does not lie over the
        // full-screen window.
        EXPECT_FALSE(GetWindowLongPtrA(Window().m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

        visualsFullScreen = true;
        EXPECT_TRUE(manager->TestDisplayAllowed());
        manager->ShowSong(1, "");
        ManagerTick(AlphaSplashMgr::kDeliverTimer);
        EXPECT_FALSE(Window().IsIdle());
        ManagerTick(AlphaSplashMgr::kZOrderTimer);
        EXPECT_TRUE(GetWindowLongPtrA(Window().m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

        // A full screen coming up while the display fades hides it.
        visualsFullScreen = false;
        // The manager has to notice the change first; the window's own ticks then end the fade and
        // hide it.
        ManagerTick(AlphaSplashMgr::kFullScreenTimer);
        WindowTick(2);
        EXPECT_TRUE(Window().IsIdle());
        EXPECT_FALSE(Window().IsWindowVisible());
    }
    // The cover was destroyed at the end of the block, so nothing is in the way any more.
    EXPECT_TRUE(manager->TestDisplayAllowed());
}

TEST_F(AlphaSplashManager, ComesBackOnTopAfterAnotherWindowWasMadeTopmost)
{
    AddSong(1, "On top");
    Start();
    manager->ShowSong(1, "");
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
    // Becoming topmost puts the other window above those that already are. GW_HWNDNEXT gives the
    // next window below, so the display lies directly under it.
    SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(other, GW_HWNDNEXT), Window().m_hWnd);
    // Only a request; the order changes at the next z-order tick, after which the two windows have
    // swapped places.
    manager->RequestZOrderUpdate();
    ManagerTick(AlphaSplashMgr::kZOrderTimer);
    EXPECT_EQ(GetWindow(Window().m_hWnd, GW_HWNDNEXT), other);
    DestroyWindow(other);
}

TEST_F(AlphaSplashManager, WhileDisabledNothingShowsAndAWaitingUpdateIsDeliveredOnEnabling)
{
    AddSong(2, "Later");
    // Switched off before the start, so the manager begins disabled. The display is made by the
    // fixture, to have a window whose text can be checked.
    g_ConfigSettings.GetValue("quorix_cfg/alpha_splash:enabled").GetVariant(0).SetBool(false);
    StartWithDisplay();
    manager->ShowSong(2, "");
    // While disabled the two calls differ: the show is dropped, but the update waits.
    manager->UpdateSong(2, "(Paused) ");
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(Window().GetText(), CAlphaSplashWnd_Pro7::kDefaultText) << "no timer work while disabled";

    g_ConfigSettings.GetValue("quorix_cfg/alpha_splash:enabled").GetVariant(0).SetBool(true);
    // A changed setting takes effect only once LoadConfig has read it again.
    manager->LoadConfig();
    ManagerTick(AlphaSplashMgr::kDeliverTimer);
    EXPECT_STREQ(Window().GetText(), "(Paused) Later");
    EXPECT_TRUE(Window().IsIdle()) << "the disabled ShowSong was not kept";
}

TEST_F(AlphaSplashManager, PermanentTimingStaysUpUntilTurnedOff)
{
    g_ConfigSettings.GetValue("quorix_cfg/alpha_splash/timing:permanent").GetVariant(0).SetBool(true);
    Start();
    // No song is needed here, as a permanent display does not wait for the first request.
    ASSERT_TRUE(manager->IsUsable()) << "a permanent display is made at start";
    FadeIn();
    EXPECT_EQ(Window().GetFade().GetState(), AlphaSplashFade::kPermanent);
    EXPECT_EQ(Window().GetFade().GetLevel(), 255);
    g_ConfigSettings.GetValue("quorix_cfg/alpha_splash/timing:permanent").GetVariant(0).SetBool(false);
    manager->LoadConfig();
    // Turning the setting off fades the display out instead of removing it at once.
    EXPECT_EQ(Window().GetFade().GetState(), AlphaSplashFade::kFadingOut);
    // Leaving the system does not cut the running fade short, and the window can still be asked
    // for its state.
    manager->ExitSystem();
    EXPECT_EQ(Window().GetFade().GetState(), AlphaSplashFade::kFadingOut);
}

}  // namespace
}  // namespace quorix::test
