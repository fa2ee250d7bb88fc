// Visual-effect plug-ins that misbehave: one that crashes in its frame, in a
// thread of its own or in its end, one that never comes back from a frame,
// and one that never comes back from being told of the song; and a healthy
// one that takes its time to end, while signals come.

#include "tests/program/ProgramTest.h"

#include <csignal>
#include <set>
#include <sstream>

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

    // The crash dialog, among all windows: it is a process of its own, whose
    // window may take the number the crashed player's main window had.
    bool WaitCrashDialog(std::chrono::milliseconds limit)
    {
        return WaitFor([&] { return screen->Find("Quorix Program Failure").has_value(); }, limit);
    }

    // The names (/proc/PID/comm) of the processes that show the dialogs over
    // a report in this test's home.
    std::vector<std::string> DialogProcessNames()
    {
        std::vector<std::string> names;
        std::error_code gone;
        for (const auto& entry : fs::directory_iterator("/proc", gone)) {
            const std::string command = ReadBytes(entry.path() / "cmdline");
            const std::string dialog = std::string(1, '\0') + "-crash-dialogs" + '\0' + home.Path().string() + "/";
            if (command.find(dialog) == std::string::npos)
                continue;
            std::string name = ReadBytes(entry.path() / "comm");
            if (!name.empty() && name.back() == '\n')
                name.pop_back();
            names.push_back(name);
        }
        return names;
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

// A plug-in that crashes in its frame, by a wild store or by freeing a block
// twice (the C library then aborts inside free with its lock held, and the
// crashed process can allocate nothing more).
struct CrashingCase {
    const char* name;
    const char* plugin;
    const char* file;
};

class CrashingPlugin : public MisbehavingPlugin, public testing::WithParamInterface<CrashingCase> {};

// The report is written, for its owner's eyes only, and the dialog shows it
// from a process of its own, which bears the program's name: the crashed
// player ends at once, so "-exit" finds none to end, and the next start is
// the player, which leaves the plug-in out.
TEST_P(CrashingPlugin, IsReportedInADialogApartWhileTheCrashedPlayerEndsAndTheNextStartLeavesItOut)
{
    const std::string file = GetParam().file;
    Install(GetParam().plugin, file);
    Launch({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitCrashDialog(60s)) << "no crash dialog";
    const std::vector<fs::path> reports = Named("crashdump_", home.Path());
    ASSERT_EQ(reports.size(), 1u) << "the report was not written before the dialog";
    const std::string report = ReadBytes(reports[0]);
    EXPECT_NE(report.find("...\r\n...while calling the visual-effect plug-in '" + file + "'"), std::string::npos)
        << report.substr(0, 2000);
    EXPECT_EQ(fs::status(reports[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(home.Path() / "plugin_starting"), file + "\n");
    EXPECT_TRUE(WaitFor([&] { return !player->Alive(); }, 20s)) << "the crashed player lived on under its dialog";
    EXPECT_TRUE(WaitCrashDialog(5s)) << "the dialog ended with the crashed player";
    EXPECT_EQ(DialogProcessNames(), std::vector<std::string>{"quorix"});

    Child ender = StartAgain({"-exit"});
    EXPECT_EQ(ender.WaitExitStatus(20s), 0) << "\"-exit\" was held by the crashed player";
    Child next = StartAgain({});
    EXPECT_TRUE(WaitFor([&] { return Named(file + ".bad-", home.Path() / "plugins").size() == 1; }, 60s))
        << "the next start was held: the plug-in was not moved aside";
    EXPECT_FALSE(fs::exists(home.Path() / "plugins" / file));
}

INSTANTIATE_TEST_SUITE_P(, CrashingPlugin,
                         testing::Values(CrashingCase{"WildStore", QUORIX_CRASHING_PLUGIN, "xvf_crashes.so"},
                                         CrashingCase{"DoubleFree", QUORIX_DOUBLE_FREEING_PLUGIN,
                                                      "xvf_doublefrees.so"}),
                         [](const testing::TestParamInfo<CrashingCase>& info) { return info.param.name; });

// A plug-in whose own thread crashes two seconds after its start, outside
// any call of the player's: the crash is traced to it all the same, and the
// next start leaves it out and says so, rather than crash again.
TEST_F(MisbehavingPlugin, OneThatCrashesInAThreadOfItsOwnIsLeftOutFromTheNextStart)
{
    const std::string file = "xvf_threadcrashes.so";
    Install(QUORIX_THREAD_CRASHING_PLUGIN, file);
    Launch();
    ASSERT_TRUE(WaitCrashDialog(60s)) << "no crash dialog";
    ASSERT_TRUE(WaitFor([&] { return !player->Alive(); }, 20s)) << "the crashed player lived on under its dialog";
    EXPECT_NE(ReadBytes(home.Path() / "calls.log").find(":thread-crash "), std::string::npos);
    EXPECT_EQ(ReadBytes(home.Path() / "plugin_starting"), file + "\n");

    Child next = StartAgain({});
    EXPECT_TRUE(WaitStartBox(" Warning", 60s)) << "the next start said nothing of the plug-in";
    EXPECT_EQ(Named(file + ".bad-", home.Path() / "plugins").size(), 1u) << "the plug-in was not moved aside";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.log").find(file + " refused - it crashed the program"),
              std::string::npos);
}

// A plug-in that crashes when it is ended: the session's files are written
// before, the song added in the session among them.
TEST_F(MisbehavingPlugin, OneThatCrashesInItsEndCostsNoneOfTheSessionsFiles)
{
    Install(QUORIX_EXIT_CRASHING_PLUGIN, "xvf_exitcrashes.so");
    Start({Song("Appended", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Appended"));
    Click(kCloseButton);
    ASSERT_TRUE(WaitCrashDialog(60s)) << "no crash dialog";
    EXPECT_NE(ReadBytes(home.Path() / "calls.log").find(":exit "), std::string::npos);
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Appended.flac"), std::string::npos)
        << "the playlist was not written";
    EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty()) << "the settings were not written";
    EXPECT_EQ(ReadBytes(home.Path() / "plugin_starting"), "xvf_exitcrashes.so\n");
}

// The threads of the player, by their ids.
std::set<std::string> Threads(pid_t pid)
{
    std::set<std::string> threads;
    std::error_code gone;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone))
        threads.insert(entry.path().filename().string());
    return threads;
}

// The start's warning about a plug-in that crashed the last session waits
// for the session bus (the toolkit's accessibility asks for it). Without a
// bus named in the environment, the first connection starts one by fork; a
// child forked while another thread allocates may find the allocator locked
// and hang, and the box with it (one start in eleven under load). The bus is
// started before the player's own threads run: a starter of the test's own
// notes the threads running when it is called.
TEST_F(MisbehavingPlugin, TheWarningAboutOneThatCrashedStartsNoSessionBusWhileThePlayersThreadsRun)
{
    Install(QUORIX_CRASHING_PLUGIN, "xvf_crashed.so");
    WriteBytes(home.Path() / "plugin_starting", "xvf_crashed.so\n");
    const fs::path starter = music.Path() / "bin" / "dbus-launch";
    const fs::path noted = home.Path() / "threads-at-bus-start.txt";
    fs::create_directories(starter.parent_path());
    WriteBytes(starter, "#!/bin/sh\nls /proc/$PPID/task > '" + noted.string() + "'\nexit 1\n");
    fs::permissions(starter, fs::perms(0755));
    const char* path = std::getenv("PATH");
    environment.push_back({"PATH", starter.parent_path().string() + ":" + (path ? path : "/usr/bin:/bin")});
    Launch();
    ASSERT_TRUE(WaitStartBox(" Warning", 60s)) << "the start showed no box; it runs: " << player->Alive();
    if (!fs::exists(noted))
        GTEST_SKIP() << "the system's own bus starter ran in place of the test's";
    std::set<std::string> atBusStart;
    std::istringstream lines(ReadBytes(noted));
    for (std::string thread; std::getline(lines, thread);)
        atBusStart.insert(thread);
    std::vector<std::string> later;
    for (const std::string& thread : Threads(player->Pid()))
        if (!atBusStart.count(thread))
            later.push_back(thread);
    EXPECT_FALSE(later.empty()) << "the bus was started while every thread that runs under the box ran";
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

// A song played with the slow plug-in in view, then the close button; once
// the plug-in has begun to end, the signal comes from outside.
class SlowPlugin : public MisbehavingPlugin {
protected:
    void SignalWhileThePluginEnds(int signal, const char* exitSeconds)
    {
        environment.push_back({"XVF_FIXTURE_EXIT_SECONDS", exitSeconds});
        Install(QUORIX_SLOW_EXIT_PLUGIN, "xvf_slow.so");
        Start({Song("Kept", 30).string()});
        ASSERT_TRUE(WaitTitle("Tester - Kept"));
        Click(kCloseButton);
        ASSERT_TRUE(WaitFor([&] { return CallsLogged(":exit ") == 1; }, 20s)) << "the plug-in was not told to end";
        ASSERT_TRUE(player->Send(signal));
    }

    size_t CallsLogged(const std::string& call)
    {
        const std::string log = ReadBytes(home.Path() / "calls.log");
        size_t count = 0;
        for (size_t at = log.find(call); at != std::string::npos; at = log.find(call, at + 1))
            ++count;
        return count;
    }

    void ExpectFilesKept()
    {
        EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty()) << "the settings were not written";
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Kept.flac"), std::string::npos)
            << "the playlist was not written";
    }
};

// The shut-down outlasts the time a running program has to take up SIGTERM:
// it goes on, and ends the program by itself with everything written.
TEST_F(SlowPlugin, SigtermDuringAShutDownThatTakesSecondsLetsItEndAndSave)
{
    SignalWhileThePluginEnds(SIGTERM, "5");
    EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the shut-down did not end the program by itself";
    ExpectFilesKept();
}

// A plug-in that never comes back from its end keeps the shut-down from its
// saves: SIGTERM still ends the program, with what the shut-down would write.
TEST_F(SlowPlugin, SigtermDuringAShutDownStuckInThePluginEndsItWithEverythingWritten)
{
    SignalWhileThePluginEnds(SIGTERM, "600");
    EXPECT_TRUE(WaitFor([&] { return !player->Alive(); }, 60s)) << "SIGTERM did not end the stuck shut-down";
    ExpectFilesKept();
}

// SIGSEGV sent by another process while the plug-in runs is no fault of the
// plug-in: it stays in at the next start.
TEST_F(SlowPlugin, ASegmentationSignalFromAnotherProcessLeavesTheHealthyPluginIn)
{
    SignalWhileThePluginEnds(SIGSEGV, "5");
    ASSERT_TRUE(WaitCrashDialog(60s)) << "no crash dialog";
    EXPECT_FALSE(fs::exists(home.Path() / "plugin_starting"));
    player.reset();

    Child next = StartAgain({});
    EXPECT_TRUE(WaitFor([&] { return CallsLogged(":init ") == 2; }, 60s)) << "the plug-in was not loaded again";
    EXPECT_TRUE(fs::exists(home.Path() / "plugins" / "xvf_slow.so"));
    EXPECT_TRUE(Named("xvf_slow.so.bad-", home.Path() / "plugins").empty()) << "the plug-in was moved aside";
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
    // Within the shut-down's 30 s: the watcher did not wait for it.
    EXPECT_TRUE(player->EndsOn(SIGTERM, 20s)) << "SIGTERM did not end the program promptly";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Tone.flac"), std::string::npos);
    EXPECT_FALSE(Setting({"playback"}, "internal_volume").empty()) << "the settings were not saved";
}

}  // namespace
