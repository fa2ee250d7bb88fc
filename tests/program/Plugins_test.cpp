// Visual-effect plug-ins that misbehave once a song plays: one that crashes
// in its frame, one that never comes back from it, and one that never comes
// back from being told of the song.

#include "tests/program/ProgramTest.h"

#include <csignal>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class MisbehavingPlugin : public ProgramTest {
protected:
    // The plug-in, alone in the plug-ins folder, is the effect the panel shows.
    void Install(const char* plugin, const std::string& name)
    {
        const fs::path folder = home.Path() / "plugins";
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms(0755));
        fs::copy_file(plugin, folder / name);
        fs::permissions(folder / name, fs::perms(0755));
        WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n xvf { mode: 4; }\n}\n");
        environment.push_back({"XVF_FIXTURE_LOG", (home.Path() / "calls.log").string()});
    }

    std::vector<fs::path> Named(const std::string& start, const fs::path& folder)
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(start, 0) == 0)
                found.push_back(entry.path());
        return found;
    }
};

TEST_F(MisbehavingPlugin, OneThatCrashesInAFrameIsReportedBeforeTheDialogAndLeftOutAtTheNextStart)
{
    Install(QUORIX_CRASHING_PLUGIN, "xvf_crashes.so");
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitWindow("Program Failure", 60s)) << "no crash dialog";
    const std::vector<fs::path> reports = Named("crashdump_", home.Path());
    ASSERT_EQ(reports.size(), 1u) << "the report was not written before the dialog";
    const std::string report = ReadBytes(reports[0]);
    EXPECT_NE(report.find("occurred in module 'xvf_crashes'...\r\n...while calling the visual-effect plug-in "
                          "'xvf_crashes.so'"),
              std::string::npos)
        << report.substr(0, 2000);
    EXPECT_EQ(ReadBytes(home.Path() / "plugin_starting"), "xvf_crashes.so\n");
    // The dialog's loop never paints the crashed window again.
    EXPECT_FALSE(WaitFor([&] { return !player->Alive(); }, 3s)) << "the program died under its crash dialog";
    player.reset();

    Child next = StartAgain({});
    EXPECT_TRUE(WaitFor([&] { return Named("xvf_crashes.so.bad-", home.Path() / "plugins").size() == 1; }, 60s))
        << "the plug-in was not moved aside";
    EXPECT_FALSE(fs::exists(home.Path() / "plugins" / "xvf_crashes.so"));
}

TEST_F(MisbehavingPlugin, OneThatNeverReturnsFromAFrameStillLetsSigtermEndTheProgramWithItsPlaylistKept)
{
    Install(QUORIX_LOOPING_PLUGIN, "xvf_loops.so");
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(home.Path() / "calls.log").find(":frame ") != std::string::npos; },
                        60s))
        << "the plug-in never drew";
    EXPECT_TRUE(player->EndsOn(SIGTERM, 20s)) << "SIGTERM did not end the program";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Tone.flac"), std::string::npos);
}

// The plug-in hangs the main thread when told of the song: SIGTERM still
// ends the program within moments, with the playlist and the settings kept.
TEST_F(MisbehavingPlugin, OneThatNeverReturnsFromASongChangeStillLetsSigtermKeepThePlaylistAndTheSettings)
{
    Install(QUORIX_SONG_LOOPING_PLUGIN, "xvf_songloops.so");
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(home.Path() / "calls.log").find("Tester - Tone") != std::string::npos; },
                        60s))
        << "the plug-in was never told of the song";
    EXPECT_TRUE(player->EndsOn(SIGTERM, 8s)) << "SIGTERM did not end the program promptly";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Tone.flac"), std::string::npos);
    EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty()) << "the settings were not saved";
}

}  // namespace
