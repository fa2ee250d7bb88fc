// The visual effects in the whole program: the built-in skin, the real audio
// core on the "no sound" device, the frame tasks and the sample plug-in.

#include "app/AppComponentWindows.h"
#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "audio/AudioCore.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/tasks/TaskMgr.h"
#include "tests/TestHome.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/skin/controls/ModalScript.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs the whole program on one song with the sample plug-in in the test home's plugins folder. A
// test passes its steps to Run as stages; Effects, Colors, IsLoaded and Playing are what the
// stages look at.
class XVFProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "quorix-test-none", 1);
        setenv("XDG_RUNTIME_DIR", quorix::test::PrivateRuntimeFolder().c_str(), 1);
        const fs::path folder = quorix::test::Home() / "plugins";
        fs::create_directories(folder);
        // create_directories leaves the mode to the umask, so the folder is set to 0755 whatever
        // the umask of the machine.
        chmod(folder.c_str(), 0755);
        sample = folder / "xvf_embers.so";
        // copy_file without options throws when the target exists, so the plugins folder must not
        // hold an older copy.
        fs::copy_file(XVF_SAMPLE_PLUGIN, sample);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // The stages run in order, each once its condition holds; then the window closes.
    struct Stage {
        // Polled once per step until it returns true, so it must bear being called many times and
        // before the windows exist.
        std::function<bool()> ready;
        std::function<void()> action;
    };
    void Run(const std::string& song, std::vector<Stage> stages)
    {
        std::vector<char*> argv{name, const_cast<char*>(song.c_str())};
        app.m_argc = 2;
        app.m_argv = argv.data();
        std::deque<std::function<void()>> steps;
        // At most one stage runs per step, which gives the program time to react between stages.
        // The 3000 steps bound the wait: if a condition never holds, the closing step after the
        // loop still ends the program. Steps left over once the last stage is done do nothing.
        for (int i = 0; i < 3000; ++i)
            steps.push_back([&] {
                if (next < stages.size() && stages[next].ready()) {
                    stages[next].action();
                    // Raised only after the action, so next is both the index of the stage waited
                    // for and the number of stages finished.
                    if (++next == stages.size())
                        GQuorixWnd->PostMessage(WM_CLOSE);
                }
            });
        steps.push_back([] { GQuorixWnd->PostMessage(WM_CLOSE); });
        ModalScript script(std::move(steps));
        app.InitInstance();
    }

    static CSkinMgr_XVF* Effects()
    {
        // Null as long as the component windows are not the application's own, which lets the
        // first stage poll before start-up is complete.
        auto* windows = dynamic_cast<AppComponentWindows*>(&GetComponentWindows());
        return windows ? windows->GetXVF() : nullptr;
    }

    // The colours of the effect's picture.
    static std::set<COLORREF> Colors(CSkinMgr_XVF& effects)
    {
        RECT client{};
        effects.GetClientRect(&client);
        const HDC dc = ::GetDC(effects.m_hWnd);
        // A set keeps each colour once, so a size of 1 means a picture of one flat colour.
        std::set<COLORREF> colors;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                colors.insert(::GetPixel(dc, x, y));
        ::ReleaseDC(effects.m_hWnd, dc);
        return colors;
    }

    // Asking takes a reference of its own, which is given back at once.
    bool IsLoaded() const
    {
        void* handle = dlopen(sample.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    static bool Playing() { return g_pAudioCore && g_pAudioCore->IsPlaying(); }

    char name[7] = "quorix";
    CQuorixApp app;
    fs::path sample;
    // Left readable after Run, where the test compares it with its number of stages to tell which
    // one never came.
    size_t next = 0;
};

}  // namespace

TEST_F(XVFProgramTest, TheEffectAnimatesWhilePlayingAndItsTasksRestOtherwise)
{
    const std::string song = media::Wav("xvf_program.wav", "8 pinknoise vol 0.6");
    RECT embedded{};
    bool pluginLoaded = false;
    std::set<COLORREF> playingColors, stoppedColors;
    Run(song, {
                  {[] { return GPlaylist && GPlaylist->GetSongCount() == 1 && Effects(); },
                   [] { GPlayer->Play(); }},
                  {[] { return Playing() && Effects()->IsRunning(); },
                   [&] {
                       CSkinMgr_XVF& effects = *Effects();
                       EXPECT_TRUE(effects.IsVisible());
                       EXPECT_TRUE(GTaskMgr->IsTaskExecuting("XVF_DoFrame"));
                       // Kept before the switch to full screen, to check that leaving it restores
                       // the same rectangle.
                       embedded = effects.m_Rect;
                       pluginLoaded = IsLoaded();
                   }},
                  {[&] {
                       // The condition does the work here: it stores the colours at each poll and
                       // holds once there are two or more, so the action is empty.
                       playingColors = Colors(*Effects());
                       return playingColors.size() > 1;
                   },
                   [] {}},
                  {[] { return true; },
                   [&] {
                       CSkinMgr_XVF& effects = *Effects();
                       effects.RunCommand(CSkinMgr_XVF::kCmdFullscreen);
                       EXPECT_TRUE(effects.IsFullscreen());
                       EXPECT_EQ(::GetParent(effects.m_hWnd), nullptr);
                       effects.RunCommand(CSkinMgr_XVF::kCmdFullscreen);
                       EXPECT_EQ(::GetParent(effects.m_hWnd), GQuorixWnd->m_hWnd);
                       EXPECT_TRUE(::EqualRect(&effects.m_Rect, &embedded));
                       GPlayer->Stop();
                   }},
                  {[] { return !Playing(); },
                   [&] {
                       CSkinMgr_XVF& effects = *Effects();
                       // Called directly so that the two task checks below do not depend on when
                       // the program next does it.
                       effects.UpdateActiveState();
                       EXPECT_FALSE(GTaskMgr->IsTaskExecuting("XVF_DoFrame"));
                       EXPECT_FALSE(GTaskMgr->IsTaskExecuting("XVF_FFTFlush"));
                       // Repaints at once; otherwise the window could still show the last frame
                       // drawn while playing.
                       effects.Invalidate(FALSE);
                       effects.UpdateWindow();
                       stoppedColors = Colors(effects);
                   }},
              });
    // Stage 2 comes once bars show over the background.
    ASSERT_EQ(next, 5u) << "stage " << next << " never came";
    // Noted during playback, because by now the program has ended and only the later state could
    // be asked.
    EXPECT_TRUE(pluginLoaded);
    EXPECT_EQ(stoppedColors.size(), 1u) << "only the background while stopped";
    EXPECT_TRUE(IsLoaded()) << "its code stays mapped after its exit";
}
