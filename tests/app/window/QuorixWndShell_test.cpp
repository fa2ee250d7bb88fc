// What the running main window keeps beside itself: the tray icons, the
// system volume window and the statistics page.

#include "app/window/QuorixWnd.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/tasks/TaskMgr.h"
#include "tests/app/FakeTray.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/platform/audiolib/Media.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

// Hands out a reference into the global settings store, so a Set call on the result is seen at the
// window's next ApplySettings.
CConfigValue& Setting(const char* path)
{
    return g_ConfigSettings.GetValue(path);
}

class QuorixWndShellTest : public QuorixAppFixture {
protected:
    // Steps that wait for the condition, then run the action once; the last
    // closes the window.
    static std::deque<std::function<void()>> Once(std::function<bool()> ready, std::function<void()> action)
    {
        // Each step copies its captures, so the flag sits behind a shared pointer; a plain bool
        // would give every step a copy of its own and the action could run again.
        auto done = std::make_shared<bool>(false);
        std::deque<std::function<void()>> steps;
        for (int i = 0; i < 2000; ++i)
            steps.push_back([=] {
                // Once the action has run, the steps left over fall through here and do nothing.
                if (*done || !ready())
                    return;
                *done = true;
                // The flag is set before this call because the action dispatches messages itself:
                // a step reached from inside it returns instead of starting the action again.
                action();
                GQuorixWnd->PostMessage(WM_CLOSE);
            });
        // If the condition never came true the window is closed all the same, so the test ends in
        // failed expectations and not in a wait.
        steps.push_back([=] {
            if (!*done)
                GQuorixWnd->PostMessage(WM_CLOSE);
        });
        return steps;
    }

    // A member of the fixture, so that its list of shown icons can still be read after Run, when
    // the window is gone.
    FakeTray tray;
};

TEST_F(QuorixWndShellTest, TheTrayIconsAndTheVolumeWindowLiveWithTheWindowAndFollowThePlayer)
{
    const std::string song = media::Wav("shell_tray.wav", "2.0 sine 440");
    HWND volume = nullptr;
    bool allMade = false;
    size_t shownAfterLayout = 0;
    CString tip;
    CString title;
    // The action writes the test's locals by reference while the window lives; the expectations
    // below read them after it has closed.
    Run({"-no_default_xpl", song},
        Once([] { return GPlaylist && GPlaylist->GetSongCount() == 1; },
             [&] {
                 TrayIconSet& icons = GQuorixWnd->GetTrayIcons();
                 allMade = true;
                 for (int32_t id = 0; id < kTrayIconCount; ++id)
                     allMade = allMade && icons.GetControl(static_cast<TrayIconId>(id));
                 // The handle is copied out now, as the last check asks whether it still names a
                 // window after the main window is gone.
                 volume = GQuorixWnd->GetVolumeWindow().GetSafeHwnd();
                 Setting("quorix_cfg/tray_control/show:play").SetFirstBool(true);
                 GQuorixWnd->ApplySettings(nullptr);
                 // Counted before Play, so that the number shows only what ApplySettings did with
                 // the one button setting.
                 shownAfterLayout = tray.shown.size();
                 GPlayer->Play();
                 // The player's display updates reach the icons on this thread.
                 MSG message;
                 // PeekMessage returns at once on an empty queue, so the loop ends when the
                 // pending updates are handled.
                 while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                     ::DispatchMessageA(&message);
                 tip = icons.GetControl(TrayIcon_Main)->GetTooltipText();
                 title = GPlayer->GetCurrentSong()->m_strListTitle;
             }));
    EXPECT_TRUE(allMade);
    EXPECT_NE(volume, nullptr);
    EXPECT_FALSE(::IsWindow(volume)) << "the volume window goes with the main window";
    EXPECT_EQ(shownAfterLayout, 1u) << "only the play button is turned on, and the window is not in the tray";
    EXPECT_EQ(tip, title);
    EXPECT_TRUE(tray.shown.empty()) << "no icon outlives the window";
}

class QuorixWndStatisticsTest : public QuorixWndShellTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the template has to be on disk before an action names it
        // in the settings.
        QuorixWndShellTest::SetUp();
        const fs::path folder = home / "templates" / "stats_keys";
        fs::create_directories(folder);
        WriteBytes(folder / "template.cfg", "[QuorixTemplate]\nExtension=txt\n");
        // With the extension from template.cfg, stats.template.txt becomes stats.output.txt in the
        // output folder. For one song the two keys give its title, a bar and 1.
        WriteBytes(folder / "stats.template.txt", "%CURRENT_SONG__TITLE|%PLAYLIST__SONGS");
        fs::create_directories(home / "out");
    }

    // Update type 0 exports on the timer, 1 on playback events and 2 on both. Exports are switched
    // on here, so a test that wants them off must say so after this call.
    static void Configure(int32_t updateType)
    {
        Setting("quorix_cfg/stats_exporter:enabled").SetFirstBool(true);
        // The folder on disk is stats_keys: the name is expected to match in any case.
        Setting("quorix_cfg/stats_exporter:template").SetFirstString("STATS_KEYS");
        Setting("quorix_cfg/stats_exporter:update_type").SetFirstInt(updateType);
        // QUORIX_HOME must be set and name the same folder as home, or the page lands where the
        // test does not look.
        Setting("quorix_cfg/stats_exporter:output_directory")
            .SetFirstString((std::filesystem::path(std::getenv("QUORIX_HOME")) / "out").c_str());
    }
};

TEST_F(QuorixWndStatisticsTest, ThePageIsWrittenOnPlaybackEventsAndTheTimerFollowsTheUpdateType)
{
    const std::string song = media::Wav("shell_stats.wav", "2.0 sine 440");
    // The four flags start at the opposite of what is expected, so the test fails if the action
    // never runs.
    bool found = false;
    bool timedOnEvents = true;
    bool timedWhenTimed = false;
    bool missingFound = true;
    CString title;
    Run({"-no_default_xpl", song},
        Once([] { return GPlaylist && GPlaylist->GetSongCount() == 1; },
             [&] {
                 Configure(2);
                 Setting("quorix_cfg/stats_exporter:enabled").SetFirstBool(false);
                 // The pointer receives whether the template was found, which is answered even
                 // with exports off; null means the caller does not ask.
                 GQuorixWnd->ApplySettings(&found);
                 timedOnEvents = GTaskMgr->IsTaskExecuting("ExportStatistic");
                 Configure(0);
                 GQuorixWnd->ApplySettings(nullptr);
                 timedWhenTimed = GTaskMgr->IsTaskExecuting("ExportStatistic");
                 // Events alone are left as the trigger before the song starts, so the timer has
                 // no part in the export that Play brings about.
                 Configure(1);
                 GQuorixWnd->ApplySettings(nullptr);
                 // The song's start is a playback event.
                 GPlayer->Play();
                 MSG message;
                 while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                     ::DispatchMessageA(&message);
                 title = GPlayer->GetCurrentSong()->m_strListTitle;
                 // No folder has this name, so the lookup must report false; the page written
                 // before is still there for the last check.
                 Setting("quorix_cfg/stats_exporter:template").SetFirstString("stats_none");
                 GQuorixWnd->ApplySettings(&missingFound);
             }));
    EXPECT_TRUE(found);
    EXPECT_FALSE(timedOnEvents) << "both kinds of update, but exports are off";
    EXPECT_TRUE(timedWhenTimed);
    EXPECT_FALSE(missingFound);
    // The line end is not in the template: the export adds it.
    EXPECT_EQ(ReadBytes(home / "out" / "stats.output.txt"), std::string(title.GetString()) + "|1\r\n");
}

}  // namespace
