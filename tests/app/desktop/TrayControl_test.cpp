#include "app/desktop/TrayIconSet.h"
#include "app/desktop/TrayWindow.h"

#include "platform/win32/gdi/GdiIcon.h"
#include "runtime/language/LanguageMgr.h"
#include "tests/app/FakeTray.h"
#include "tests/playlist/PlayerFixture.h"

#include <QImage>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quorix::test;

// Registers itself as the tray window for as long as it lives. Tests set the flags directly; the
// quick access calls flip theirs, so a click's effect can be read back.
struct Window final : TrayWindow {
    Window() { SetTrayWindow(this); }
    ~Window() override { SetTrayWindow(nullptr); }
    bool IsLocked() override { return locked; }
    bool IsInTray() override { return inTray; }
    CString GetTitleText() override { return "Quorix - a title"; }
    bool IsQuickAccess() override { return quickAccess; }
    void ShowQuickAccess() override { quickAccess = true; }
    void HideQuickAccess() override { quickAccess = false; }
    // Keeps just the menu type, in call order, so a test can tell which clicks opened a menu.
    void DisplayHistoryMenu(int32_t type, HWND, int32_t, int32_t) override { menus.push_back(type); }
    bool locked = false;
    bool inTray = false;
    bool quickAccess = false;
    std::vector<int32_t> menus;
};

class TrayTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
        ASSERT_TRUE(language.Init());
        GLanguageMgr = &language;
    }
    void TearDown() override
    {
        // The set goes first, while the language manager, the fake tray and the window it works
        // with still exist.
        set.reset();
        GLanguageMgr = nullptr;
        // Drops what Show and the tests wrote, since the settings are global and the next test
        // counts on the defaults.
        g_ConfigSettings.RemoveBlock("quorix_cfg/tray_control");
        PlayerTest::TearDown();
    }
    // Writes the setting only; icons follow at the next Create or TrayControl_UpdateLayout.
    static void Show(const char* key, bool on)
    {
        SetSetting((std::string("quorix_cfg/tray_control/show:") + key).c_str(), ConfigKind_Bool, on);
    }
    // Needs a set on which Create has run, because GetControl gives null before that.
    HWND WindowOf(TrayIconId id) const { return set->GetControl(id)->GetSafeHwnd(); }
    std::vector<HWND> ShownOrder() const
    {
        std::vector<HWND> order;
        for (const auto& icon : tray.shown)
            order.push_back(icon.window);
        return order;
    }
    // The icon must be in the tray at this moment, as the result of Find is used unchecked; the
    // same holds for Icon.
    std::string Tip(TrayIconId id) { return tray.Find(WindowOf(id))->tip; }
    QImage Icon(TrayIconId id) { return quorix::gdi::IconPicture(tray.Find(WindowOf(id))->icon); }
    // Pictures are compared by their pixels, so a separately loaded icon can serve as the expected
    // value. The picture is taken before the handle is destroyed.
    static QImage Image(UINT id)
    {
        HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(id));
        QImage picture = quorix::gdi::IconPicture(icon);
        DestroyIcon(icon);
        return picture;
    }

    LanguageMgr language;
    FakeTray tray;
    Window window;
    // Declared last and so destroyed first, ahead of the window and the tray, should TearDown not
    // have reset it.
    std::unique_ptr<TrayIconSet> set = std::make_unique<TrayIconSet>();
};

TEST(TrayControlTip, CutAtTheFieldWithEllipsis)
{
    // 63 bytes is the longest tip kept whole. At 64 the text is cut to 59 bytes plus the four of "
    // ...", which makes 63 again.
    const CString fits(std::string(63, 'a').c_str());
    EXPECT_EQ(CTrayControl::CutTip(fits), fits);
    const CString cut = CTrayControl::CutTip(CString(std::string(64, 'b').c_str()));
    EXPECT_EQ(cut.GetLength(), 63);
    EXPECT_EQ(cut.Right(4), " ...");
    // A character of several bytes at the cut goes whole.
    const CString wide = CTrayControl::CutTip(CString((std::string(58, 'c') + "\xC3\xA9\xC3\xA9\xC3\xA9").c_str()));
    // 58 letters and three two-byte characters make 64 bytes. A cut at 59 would split the first of
    // these, so it falls back to 58 and the result is 62 bytes long.
    EXPECT_EQ(wide.str(), std::string(58, 'c') + " ...");
}

TEST_F(TrayTest, StartUpAndLayoutFollowTheSettingsAndTheTrayState)
{
    set->Create();
    EXPECT_TRUE(tray.shown.empty()) << "by default only the main icon, and only in the tray";
    window.inTray = true;
    set->TrayControl_UpdateLayout();
    ASSERT_EQ(ShownOrder(), std::vector<HWND>{WindowOf(TrayIcon_Main)});
    EXPECT_EQ(Tip(TrayIcon_Main), "Quorix - a title");

    for (const char* key : {"play", "stop", "prev", "next", "shuffle", "fav_only"})
        Show(key, true);
    set->TrayControl_UpdateLayout();
    std::vector<HWND> all;
    // With everything switched on, the icons must stand in the order of their ids.
    for (int32_t id = 0; id < kTrayIconCount; ++id)
        all.push_back(WindowOf(static_cast<TrayIconId>(id)));
    EXPECT_EQ(ShownOrder(), all);
    EXPECT_EQ(Tip(TrayIcon_Prev), "Previous Track");
    EXPECT_EQ(Tip(TrayIcon_FavoritesOnly), "Play Favorites only");
    // Shuffle is off: its button shows the normal image.
    EXPECT_EQ(Icon(TrayIcon_Shuffle), Image(486));

    // Without this setting the buttons stay visible whatever the tray state; with it, leaving the
    // tray hides even those switched on.
    SetSetting("quorix_cfg/tray_control:show_only_if_in_tray", ConfigKind_Bool, 1);
    window.inTray = false;
    set->TrayControl_UpdateLayout();
    EXPECT_TRUE(tray.shown.empty());
}

TEST_F(TrayTest, ShowIconAddsOnceAndHidingAHiddenIconSendsNothing)
{
    // A control of its own, outside the set, so the counts of adds and deletes come from it alone.
    CTrayControl control;
    ASSERT_TRUE(control.Create(TrayIcon_Stop, "Stop", false, false));
    control.ShowIcon(true);
    control.ShowIcon(true);
    EXPECT_EQ(tray.adds, 1);
    control.ShowIcon(false);
    control.ShowIcon(false);
    EXPECT_EQ(tray.deletes, 1);
    EXPECT_TRUE(control.Refresh()) << "a hidden icon is not missed";
    EXPECT_FALSE(control.SetTooltipText("hidden")) << "the tray refuses a change to an icon it does not show";
    // The new text is kept although the call returned false.
    EXPECT_EQ(control.GetTooltipText(), "hidden");
}

TEST_F(TrayTest, ClicksDriveThePlayer)
{
    // Long enough that no song ends by itself while a slow machine works through the clicks.
    Load(Songs(2, "30"));
    for (const char* key : {"play", "stop", "prev", "next", "shuffle", "fav_only"})
        Show(key, true);
    set->Create();
    const HWND play = WindowOf(TrayIcon_Play);
    // The audio core reports its idle channel as playing until the player first stops it.
    player->Stop();
    ASSERT_TRUE(core->IsStopped());

    tray.Click(play, WM_LBUTTONUP);
    // Playback changes state after the click has returned, so messages are pumped until the core
    // reports it. The icon is then updated explicitly, and its image and tip follow the state at
    // that time.
    ASSERT_TRUE(PumpUntil([&] { return core->IsPlaying(); }));
    set->TrayControl_UpdateIcon(TrayIcon_Play);
    EXPECT_EQ(Icon(TrayIcon_Play), Image(480));
    EXPECT_EQ(Tip(TrayIcon_Play), "Pause");
    tray.Click(play, WM_LBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return core->IsPaused(); }));
    set->TrayControl_UpdateIcon(TrayIcon_Play);
    EXPECT_EQ(Icon(TrayIcon_Play), Image(478));
    EXPECT_EQ(Tip(TrayIcon_Play), "Resume");
    tray.Click(play, WM_LBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return core->IsPlaying(); }));

    tray.Click(WindowOf(TrayIcon_Next), WM_LBUTTONUP);
    EXPECT_TRUE(PumpUntil([&] { return PlayingIndex() == 1; }));
    tray.Click(WindowOf(TrayIcon_Shuffle), WM_LBUTTONUP);
    EXPECT_TRUE(player->IsShuffle());
    set->TrayControl_UpdateIcon(TrayIcon_Shuffle);
    EXPECT_EQ(Icon(TrayIcon_Shuffle), Image(487));
    EXPECT_EQ(Tip(TrayIcon_Shuffle), "Disable Shuffle");
    set->TrayControl_UpdateIcon(TrayIcon_FavoritesOnly);
    EXPECT_EQ(Tip(TrayIcon_FavoritesOnly), "No Favorites in Playlist");

    // While the input lock is held nothing reacts, whatever the button.
    window.locked = true;
    for (UINT button : {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP})
        tray.Click(WindowOf(TrayIcon_Stop), button);
    EXPECT_TRUE(core->IsPlaying());
    window.locked = false;
    // The same click works once the lock is gone, which shows that the lock was what held it back.
    tray.Click(WindowOf(TrayIcon_Stop), WM_LBUTTONUP);
    EXPECT_TRUE(PumpUntil([&] { return core->IsStopped(); }));

    // Right clicks: history menus on previous and next only.
    for (TrayIconId id : {TrayIcon_Play, TrayIcon_Stop, TrayIcon_Shuffle, TrayIcon_FavoritesOnly, TrayIcon_Prev,
                          TrayIcon_Next})
        tray.Click(WindowOf(id), WM_RBUTTONUP);
    // Previous is clicked before next, so 2 is the menu of the former and 3 that of the latter;
    // the other four add nothing.
    EXPECT_EQ(window.menus, (std::vector<int32_t>{2, 3}));

    // The main icon shows only in the tray, so the layout must be updated before it can be
    // clicked. Two clicks then open and close quick access.
    window.inTray = true;
    set->TrayControl_UpdateLayout();
    tray.Click(WindowOf(TrayIcon_Main), WM_LBUTTONUP);
    EXPECT_TRUE(window.quickAccess);
    tray.Click(WindowOf(TrayIcon_Main), WM_LBUTTONUP);
    EXPECT_FALSE(window.quickAccess);
}

TEST_F(TrayTest, LostIconsAreRebuiltInOrderWithTheirTooltipsAndState)
{
    for (const char* key : {"play", "shuffle", "fav_only"})
        Show(key, true);
    window.inTray = true;
    set->Create();
    set->TrayControl_UpdateLayout();
    set->TrayControl_SetTooltipText(TrayIcon_Main, CString(std::string(80, 'x').c_str()));
    const int adds = tray.adds;
    set->TrayControl_CheckExistance();
    EXPECT_EQ(tray.adds, adds) << "nothing lost, nothing done";

    // Shuffle changes without an icon update, so the rebuilt icon must take its image and tip from
    // the present state, not from what was shown before.
    player->SwitchShuffle();
    tray.Restart();
    set->TrayControl_CheckExistance();
    ASSERT_EQ(tray.shown.size(), 4u);
    EXPECT_EQ(ShownOrder(), (std::vector<HWND>{WindowOf(TrayIcon_Main), WindowOf(TrayIcon_Play),
                                               WindowOf(TrayIcon_Shuffle), WindowOf(TrayIcon_FavoritesOnly)}));
    // The control keeps all 80 characters; only the tip given to the tray is cut, to 59 plus "
    // ...".
    EXPECT_EQ(set->GetControl(TrayIcon_Main)->GetTooltipText().GetLength(), 80);
    EXPECT_EQ(Tip(TrayIcon_Main), std::string(59, 'x') + " ...");
    EXPECT_EQ(Icon(TrayIcon_Shuffle), Image(487));
    EXPECT_EQ(Tip(TrayIcon_Shuffle), "Disable Shuffle");
}

TEST_F(TrayTest, CallsFromOtherThreadsRunOnTheMainThread)
{
    window.inTray = true;
    set->Create();
    set->TrayControl_UpdateLayout();
    // This local thread hides the fixture's player of the same name.
    std::thread player([this] { set->TrayControl_SetTooltipText(TrayIcon_Main, "from the player"); });
    player.join();
    // The join proves the call has returned, yet its work still waits for the main thread to pump
    // messages.
    EXPECT_EQ(Tip(TrayIcon_Main), "Quorix - a title") << "not touched from the other thread";
    EXPECT_TRUE(PumpUntil([&] { return Tip(TrayIcon_Main) == "from the player"; }));

    // A call still waiting when the set goes is dropped.
    std::thread late([this] { set->TrayControl_UpdateIcon(TrayIcon_Play); });
    late.join();
    set.reset();
    // The condition never holds, so this pumps for the full 50 ms and gives the waiting call its
    // chance to run against the destroyed set. The test passes by getting through it.
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
}

TEST_F(TrayTest, WithoutTrayTheControlsAreAbsentAndCallsAreDropped)
{
    quorix::win::InstallTrayHost(nullptr);
    window.inTray = true;
    set->Create();
    set->TrayControl_UpdateLayout();
    // Unlike a hidden icon, for which Refresh succeeds, one that should be showing but has no tray
    // reports failure.
    EXPECT_FALSE(set->GetControl(TrayIcon_Main)->Refresh());
    // Create is never called on this set, so it has no controls and its calls must do nothing.
    TrayIconSet empty;
    empty.TrayControl_UpdateLayout();
    empty.TrayControl_SetTooltipText(TrayIcon_Main, "dropped");
    EXPECT_EQ(empty.GetControl(TrayIcon_Main), nullptr);
}

}  // namespace
