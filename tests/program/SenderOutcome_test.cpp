// What a second start tells of its line: its exit status and its standard
// error say what became of it, about the player it was sent to. A start that
// only ends the player ("-exit") never opens a window: it fails on standard
// error, at once where it cannot reach the player, after its minute where the
// player takes no line, and at once with the player's reasons under the box
// of a failed end, also among many others while the slots are full. A start
// ended by a signal in its first moments ends with success only when its song
// was added, and by the signal only when it never will be; an "-exit" ended
// by a signal while the end it asked for goes on fails and says so.

#include "tests/program/ProgramTest.h"

#include <csignal>
#include <list>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Way {
    // The user's close, its save failed and its box up.
    UnderTheFailureBox,
    // The same, with every slot held by a start with a song and many
    // "-exit" at once.
    StormUnderTheFailureBoxWithSlotsFull,
    // Started in another login shell (sudo, ssh -X): another runtime folder,
    // the display set.
    AnotherRuntimeFolder,
    // The player stopped in its terminal (Ctrl+Z): it takes no line.
    StoppedPlayer,
    // The player took the "-exit" and ends slowly (a plug-in takes its
    // time); the "-exit" is ended by SIGTERM meanwhile (timeout, Ctrl+C).
    SignalWhileTheEndTakesLong,
};

struct ExitCase {
    const char* name;
    Way way;
    // What each "-exit" must say on standard error, and must not.
    const char* says;
    const char* neverSays;
    // Ends within this, with status 1.
    std::chrono::seconds limit;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ExitSender : public ProgramTest, public testing::WithParamInterface<ExitCase> {
protected:
    // Starts the player with a song, then closes it by its button while its
    // list cannot be written: its box stays up.
    void CloseUnderTheFailureBox()
    {
        Start({Song("Unsaved", 30).string()});
        ASSERT_TRUE(WaitTitle("Tester - Unsaved"));
        const fs::path list = home.Path() / "Quorix.xpl";
        fs::remove(list);
        fs::create_symlink("Quorix.xpl", list);
        Click(kCloseButton);
        box = WaitShown("Error", 30s);
        ASSERT_TRUE(box) << "the failed save was not shown";
    }

    std::optional<ScreenWindow> box;
};

TEST_P(ExitSender, FailsOnStandardErrorWithTheTruthAndNeverOpensAWindow)
{
    const ExitCase c = GetParam();
    Environment senderEnvironment = PlayerEnvironment();
    const TemporaryFolder otherRuntime{"quorix-program-other-runtime"};
    std::list<Child> songStarts;
    switch (c.way) {
    case Way::UnderTheFailureBox:
    case Way::StormUnderTheFailureBoxWithSlotsFull:
        CloseUnderTheFailureBox();
        if (HasFatalFailure())
            return;
        break;
    case Way::SignalWhileTheEndTakesLong: {
        const fs::path plugins = home.Path() / "plugins";
        fs::create_directories(plugins);
        fs::copy_file(QUORIX_SLOW_EXIT_PLUGIN, plugins / "xvf_slow.so");
        WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n xvf { mode: 4; }\n}\n");
        environment.push_back({"XVF_FIXTURE_LOG", (home.Path() / "calls.log").string()});
        environment.push_back({"XVF_FIXTURE_EXIT_SECONDS", "10"});
        senderEnvironment = PlayerEnvironment();
    }
        [[fallthrough]];
    case Way::AnotherRuntimeFolder:
    case Way::StoppedPlayer:
        Start({Song("Resident", 30).string()});
        ASSERT_TRUE(WaitTitle("Tester - Resident"));
        if (c.way == Way::StoppedPlayer)
            ASSERT_TRUE(player->Send(SIGSTOP));
        else if (c.way == Way::AnotherRuntimeFolder)
            for (auto& [name, value] : senderEnvironment)
                if (name == "XDG_RUNTIME_DIR")
                    value = otherRuntime.Path().string();
        break;
    }
    const std::vector<ScreenWindow> before = OtherWindows();
    if (c.way == Way::StormUnderTheFailureBoxWithSlotsFull) {
        // An ending player keeps these lines for their starts, which wait
        // for its end: they hold every slot. Nothing outside shows when they
        // lie there; a start writes its line within moments, and what the
        // "-exit" starts must do is the same either way.
        for (int i = 0; i < 6; ++i) {
            const std::string song = Song("Waiting" + std::to_string(i)).string();
            songStarts.emplace_back(std::vector<std::string>{QUORIX_EXECUTABLE, song}, PlayerEnvironment(),
                                    (music.Path() / "song-starts.txt").string());
        }
        std::this_thread::sleep_for(2s);
    }
    const int count = c.way == Way::StormUnderTheFailureBoxWithSlotsFull ? 10 : 1;
    std::list<Child> exits;
    for (int i = 0; i < count; ++i)
        exits.emplace_back(std::vector<std::string>{QUORIX_EXECUTABLE, "-exit"}, senderEnvironment,
                           (music.Path() / ("exit-" + std::to_string(i) + ".txt")).string());
    if (c.way == Way::SignalWhileTheEndTakesLong) {
        ASSERT_TRUE(WaitFor([&] { return ReadBytes(home.Path() / "calls.log").find(":exit ") != std::string::npos; },
                            60s))
            << "the player did not begin to end";
        exits.front().Send(SIGTERM);
    }

    // Any window of ours that shows while they run, beside those before. The
    // player's own band for its song may show after its title, later on a
    // loaded machine; a sender shows none.
    std::vector<std::string> opened;
    WaitFor(
        [&] {
            for (const ScreenWindow& window : OtherWindows()) {
                bool known = window.name.find("AlphaSplash") != std::string::npos;
                for (const ScreenWindow& old : before)
                    known |= old.id == window.id;
                if (!known && std::find(opened.begin(), opened.end(), window.name) == opened.end())
                    opened.push_back(window.name);
            }
            bool running = false;
            for (Child& exit : exits)
                running |= exit.Alive();
            return !running;
        },
        c.limit);
    int i = 0;
    for (Child& exit : exits) {
        const std::string said = ReadBytes(music.Path() / ("exit-" + std::to_string(i) + ".txt"));
        EXPECT_EQ(exit.WaitExitStatus(0s), 1) << "-exit " << i << " (-1: still runs)\n" << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << "-exit " << i << ":\n" << said;
        EXPECT_EQ(said.find(c.neverSays), std::string::npos) << "-exit " << i << ":\n" << said;
        ++i;
    }
    EXPECT_TRUE(opened.empty()) << "a window opened: " << opened.front();

    switch (c.way) {
    case Way::UnderTheFailureBox:
    case Way::StormUnderTheFailureBoxWithSlotsFull:
        // The player the lines were sent to still waits for the user.
        EXPECT_TRUE(player->Alive()) << "the player ended before its box was answered";
        EXPECT_TRUE(WaitWindow("Error", 0ms)) << "the box went without an answer";
        screen->Close(box->id);
        EXPECT_EQ(player->WaitExitStatus(60s), 1);
        break;
    case Way::StoppedPlayer:
        // The line was taken back: the player goes on.
        ASSERT_TRUE(player->Send(SIGCONT));
        EXPECT_TRUE(StartAgain({Song("Kept").string()}).WaitExit(60s));
        EXPECT_TRUE(WaitTitle("Tester - Kept"));
        EXPECT_TRUE(player->Alive());
        break;
    case Way::AnotherRuntimeFolder:
        EXPECT_TRUE(player->Alive());
        EXPECT_TRUE(TitleReads("Tester - Resident")) << Title();
        break;
    case Way::SignalWhileTheEndTakesLong:
        // It was told the truth: the end goes on, and writes its files.
        EXPECT_EQ(player->WaitExitStatus(60s), 0);
        EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Resident.flac"), std::string::npos);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitSender,
    testing::Values(
        ExitCase{"UnderTheFailureBox", Way::UnderTheFailureBox, "could not be saved to", "Quorix ended", 15s},
        ExitCase{"StormUnderTheFailureBoxWithSlotsFull", Way::StormUnderTheFailureBoxWithSlotsFull,
                 "could not be saved to", "Quorix ended", 20s},
        ExitCase{"AnotherRuntimeFolder", Way::AnotherRuntimeFolder, "another runtime folder", "FATAL", 15s},
        // The player is waited for a minute, as a loaded one may take that long.
        ExitCase{"StoppedPlayer", Way::StoppedPlayer, "did not take the command line within a minute", "Quorix ended",
                 100s},
        ExitCase{"SignalWhileTheEndTakesLong", Way::SignalWhileTheEndTakesLong, "took -exit and is ending",
                 "Quorix ended", 5s}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Songs handed over by starts that SIGTERM, SIGINT or SIGHUP end at moments
// spread over a whole hand-over (as `timeout` and Ctrl+C do): each start
// that ended with success has its song in the list, and none ended by its
// signal has, also once the player has taken every line left.
class SignalledSender : public ProgramTest {};

TEST_F(SignalledSender, AStartEndedByASignalEndsWithSuccessOnlyWhenItsSongWasAdded)
{
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    const fs::path model = Song("Model");
    // How long one whole hand-over takes here: the moments are spread over it.
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartAgain({"-append=" + model.string()}).WaitExit(60s));
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    const std::pair<const char*, int> signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
    constexpr int kMoments = 16;
    struct Kill {
        std::string song;
        std::string signal;
        int status;
    };
    std::vector<Kill> kills;
    for (const auto& [name, number] : signals) {
        for (int moment = 0; moment < kMoments; ++moment) {
            const std::string song = std::string("Killed") + name + std::to_string(moment) + ".flac";
            fs::copy_file(model, music.Path() / song);
            char delay[32];
            std::snprintf(delay, sizeof delay, "%.3f", whole.count() * (moment + 1) / (kMoments * 1000.0));
            Child sender({"timeout", "--preserve-status", "-s", name, delay, QUORIX_EXECUTABLE,
                          "-append=" + (music.Path() / song).string()},
                         PlayerEnvironment(), (home.Path() / "output-second.txt").string());
            const int status = sender.WaitExitStatus(60s);
            EXPECT_TRUE(status == 0 || status == 128 + number) << song << " ended with " << status;
            kills.push_back({song, name, status});
        }
    }
    // Every line given before this one is taken once this one is.
    ASSERT_TRUE(StartAgain({"-append=" + Song("Last").string()}).WaitExit(60s));
    ASSERT_TRUE(StartAgain({"-exit"}).WaitExit(60s));
    EXPECT_EQ(player->WaitExitStatus(60s), 0);
    const std::string list = ReadBytes(home.Path() / "Quorix.xpl");
    ASSERT_NE(list.find("Last.flac"), std::string::npos);
    for (const Kill& kill : kills) {
        const bool listed = list.find(kill.song) != std::string::npos;
        EXPECT_EQ(listed, kill.status == 0) << kill.song << " ended with " << kill.status
                                            << (listed ? " and was added" : " and was not added");
    }
}

}  // namespace
