/*
 * Runs the window's plug-in mode with real shared objects: the sample plug-in and two copies of a
 * fixture plug-in. The fixture class fills a folder in the test home, starts the plug-in manager
 * and takes window and manager down in order. The tests read the pixels the sample drew and follow
 * the current index through commands and clicks.
 */
#include "tests/components/xvf/XVFWindowFixture.h"

#include "tests/TestHome.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// The sample plug-in's colour of a song: FNV-1a of its text, brightened.
COLORREF SongColor(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    // Each channel is at least 0x40, so a song's colour is never black, the colour expected below
    // without a song.
    const uint32_t rgb = (hash & 0x00FFFFFFu) | 0x00404040u;
    return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

class XVFPluginWindowTest : public xvftest::XVFWindowTest {
protected:
    // The files must be in place before InitSystem. copy_file fails on an existing target, so each
    // test needs a home without these copies.
    void SetUp() override
    {
        XVFWindowTest::SetUp();
        g_ConfigSettings.GetOrAddValue("quorix_cfg/plugin_mgr/plugin:xvf", ConfigKind_String, 1, 1)
            .SetFirstString("N/A");
        const fs::path folder = quorix::test::Home() / "plugins";
        fs::create_directories(folder);
        chmod(folder.c_str(), 0755);
        sample = folder / "xvf_embers.so";
        fs::copy_file(XVF_SAMPLE_PLUGIN, sample);
        for (const char* name : {"xvf_f1.so", "xvf_f2.so"})
            fs::copy_file(fs::path(XVF_FIXTURE_FOLDER) / "xvf_fixture_good.so", folder / name);
        plugins.InitSystem();
        ASSERT_EQ(plugins.GetPluginCount(), 3);
    }
    void TearDown() override
    {
        // The window was made with a pointer to plugins, so it must go before the manager shuts
        // down.
        window.reset();
        plugins.ExitSystem();
        XVFWindowTest::TearDown();
    }

    PluginMgr plugins;
    fs::path sample;
};

}  // namespace

TEST_F(XVFPluginWindowTest, TheSamplePluginDrawsAtTheAnnouncedSizeWithTheSongsColour)
{
    Make(&plugins);
    ASSERT_NO_FATAL_FAILURE(Play());
    // The length of 15 counts the 14 characters and the closing zero; SongColor hashes the 14
    // alone.
    plugins.SongChanged("Artist - Title", 15);
    ASSERT_TRUE(window->SelectPlugin(0));
    EXPECT_EQ(window->GetMode(), CSkinMgr_XVF::Mode_Plugin);

    EXPECT_EQ(Shown(100, 1), SongColor("Artist - Title"));
    EXPECT_EQ(Pixel(*window, 0, 20), kWhite);
    EXPECT_EQ(Pixel(*window, 199, 20), kWhite);
    EXPECT_EQ(Pixel(*window, 100, 49), kWhite);

    // A new size and song reach the plug-in before its next frame.
    window->m_Rect = RECT{10, 10, 160, 50};
    window->LoadConfig();
    plugins.SongChanged(nullptr, 0);
    // The area is now 150 by 40, so the white edges are column 149 and row 39.
    EXPECT_EQ(Shown(149, 20), kWhite);
    EXPECT_EQ(Pixel(*window, 100, 39), kWhite);
    EXPECT_EQ(Pixel(*window, 100, 1), RGB(0, 0, 0));

    window.reset();
    plugins.ExitSystem();
}

TEST_F(XVFPluginWindowTest, InPluginModeAClickTakesTheNextPluginAndSpaceAndWheelDoNothing)
{
    Make(&plugins);
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(window->RunCommand(CSkinMgr_XVF::kCmdFirstPlugin + 2));
    EXPECT_EQ(plugins.GetCurrentPlugin(), 2);
    // With three plug-ins the step from index 2 wraps to 0.
    window->Click(CPoint(5, 5));
    EXPECT_EQ(plugins.GetCurrentPlugin(), 0);
    window->Click(CPoint(5, 5));
    EXPECT_EQ(plugins.GetCurrentPlugin(), 1);
    EXPECT_EQ(window->GetMode(), CSkinMgr_XVF::Mode_Plugin);

    calls.clear();
    skin.space = true;
    window->Click(CPoint(5, 5));
    window->HandleModeWheel(0, 120, CPoint(5, 5));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(window->IsLevelMeterShown());
    EXPECT_EQ(plugins.GetCurrentPlugin(), 1);
    EXPECT_FALSE(window->SelectPlugin(3));
}
