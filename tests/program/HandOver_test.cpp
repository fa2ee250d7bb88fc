// Second starts that hand their command lines to the running player: many at
// once, each long ("Open with" on several albums), a start that cannot
// reach the player that holds its program folder, and every kind of start
// against every state of the player.

#include "tests/program/ProgramTest.h"

#include <csignal>
#include <fstream>
#include <list>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class HandOver : public ProgramTest {
protected:
    // A command line of about the bytes given: names of files that are not
    // there (which the player passes over), then one song of its own, last,
    // so that it arrives only with the whole line.
    std::vector<std::string> LongCommandLine(const fs::path& song, size_t bytes)
    {
        const std::string stem = song.stem().string();
        const fs::path missing = music.Path() / "missing" / std::string(200, 'm') / std::string(200, 'i') /
                                 std::string(200, 's') / std::string(200, 'i');
        std::vector<std::string> line;
        for (size_t used = 0; used < bytes; used += line.back().size() + 1)
            line.push_back((missing / (stem + "-" + std::to_string(line.size()) + ".none")).string());
        line.push_back(song.string());
        return line;
    }

    // As many second starts at once, each with a command line of the bytes
    // and a song named for it, each run through the launcher when one is
    // given; each must end with success. The names of the songs.
    std::vector<std::string> StartManyAtOnce(int count, size_t bytes, std::chrono::seconds limit,
                                             const std::vector<std::string>& launcher = {})
    {
        const fs::path model = Song("Model");
        std::vector<std::vector<std::string>> lines;
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("Sender" + std::to_string(i) + ".flac");
            fs::copy_file(model, music.Path() / names.back());
            lines.push_back(LongCommandLine(music.Path() / names.back(), bytes));
        }
        std::list<Child> senders;
        for (auto& line : lines) {
            line.insert(line.begin(), QUORIX_EXECUTABLE);
            line.insert(line.begin(), launcher.begin(), launcher.end());
            senders.emplace_back(line, PlayerEnvironment(), (home.Path() / "output-second.txt").string());
        }
        // Each is reaped as it ends, as a file manager does.
        WaitFor(
            [&] {
                bool running = false;
                for (Child& sender : senders)
                    running |= sender.Alive();
                return !running;
            },
            limit);
        int i = 0;
        for (Child& sender : senders)
            EXPECT_EQ(sender.WaitExitStatus(0s), 0) << "second start " << i++ << " did not end with success";
        return names;
    }

    // The songs are in the list that the player saves every minute.
    void ExpectListed(const std::vector<std::string>& names)
    {
        std::vector<std::string> missing;
        WaitFor(
            [&] {
                missing.clear();
                const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
                for (const std::string& name : names)
                    if (kept.find(name) == std::string::npos)
                        missing.push_back(name);
                if (!missing.empty())
                    std::this_thread::sleep_for(1s);
                return missing.empty();
            },
            180s);
        EXPECT_TRUE(missing.empty()) << missing.size() << " of " << names.size() << " never arrived, such as "
                                     << missing.front();
    }
};

// Sixteen albums of about 2,000 songs each opened at once: every start ends
// with success only once the player has its line, and every line arrives.
TEST_F(HandOver, SeveralLongCommandLinesAtOnceAllArrive)
{
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    ExpectListed(StartManyAtOnce(16, 200000, 120s));
}

// Far more than the player holds at once for lines in parts: the starts
// beyond it wait for their turn, and all of them arrive.
TEST_F(HandOver, CommandLinesPastWhatThePlayerHoldsAtOnceWaitAndAllArrive)
{
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    ExpectListed(StartManyAtOnce(24, 1800000, 300s));
}

// Second starts against a stopped player, each ended by a signal while it
// waits (as `timeout` ends them): each ends as its signal says, and none of
// their songs is added once the player goes on, so a script that retries
// gets its song once. A later start's song is.
TEST_F(HandOver, AStartEndedByASignalWhileThePlayerIsStoppedHasItsSongNeverAdded)
{
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    const std::pair<std::string, int> signals[] = {
        {"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}, {"KILL", SIGKILL}};
    std::vector<fs::path> songs;
    for (const auto& [name, number] : signals)
        songs.push_back(Song("Gone" + name));
    ASSERT_TRUE(player->Send(SIGSTOP));
    std::list<Child> senders;
    for (size_t i = 0; i < songs.size(); ++i)
        senders.emplace_back(std::vector<std::string>{"timeout", "--foreground", "--preserve-status", "-s",
                                                      signals[i].first, "10", QUORIX_EXECUTABLE, "-append",
                                                      songs[i].string()},
                             PlayerEnvironment(), (home.Path() / "output-second.txt").string());
    size_t i = 0;
    for (Child& sender : senders) {
        EXPECT_EQ(sender.WaitExitStatus(60s), 128 + signals[i].second) << signals[i].first;
        ++i;
    }
    player->Send(SIGCONT);
    Child kept = StartAgain({"-append", Song("Kept").string()});
    EXPECT_EQ(kept.WaitExitStatus(60s), 0);
    ExpectListed({"Kept.flac"});
    const std::string list = ReadBytes(home.Path() / "Quorix.xpl");
    for (const auto& [name, number] : signals)
        EXPECT_EQ(list.find("Gone" + name), std::string::npos) << name;
}

// Starts that cannot reach the player that holds their program folder: its
// runtime folder is not the one they see (set in one shell and not in the
// other), or they have none and no display (a cron job). Each, a song or only
// "-exit", does not become a second player on the same folder, says so (a
// song's start in a box, or without a display on standard error, at once; an
// "-exit" is in SenderOutcome_test) and fails; the running player goes on,
// and its list is the one kept.
struct UnreachableCase {
    const char* name;
    bool onlyExit;       // else a song
    bool runtimeFolder;  // another one, else none
    bool display;
};

class Unreachable : public HandOver, public testing::WithParamInterface<UnreachableCase> {};

TEST_P(Unreachable, AStartThatCannotReachThePlayerOfItsProgramFolderSaysSoAndFails)
{
    const UnreachableCase c = GetParam();
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    const TemporaryFolder otherRuntime{"quorix-program-other-runtime"};
    const TemporaryFolder cache{"quorix-program-cache"};
    Environment elsewhere = c.display ? PlayerEnvironment() : EnvironmentWithoutDisplay();
    for (auto& [name, value] : elsewhere)
        if (name == "XDG_RUNTIME_DIR")
            value = c.runtimeFolder ? otherRuntime.Path().string() : std::string();
    elsewhere.push_back({"XDG_CACHE_HOME", cache.Path().string()});
    const fs::path output = home.Path() / "output-second.txt";
    Child second({QUORIX_EXECUTABLE, c.onlyExit ? "-exit" : Song("Visitor", 30, 660).string()}, elsewhere,
                 output.string());
    if (c.display) {
        const auto box = WaitShown("Error", 60s);
        ASSERT_TRUE(box) << "no message; the second start still runs: " << second.Alive();
        EXPECT_LT(box->height, MainWindow()->height);
        screen->Click(box->x + box->width / 2, box->y + box->height / 2);
        screen->Key("Return");
    }
    EXPECT_EQ(second.WaitExitStatus(30s), 1) << "still runs: " << second.Alive();
    if (!c.display) {
        EXPECT_NE(ReadBytes(output).find("another runtime folder"), std::string::npos) << ReadBytes(output);
    }
    EXPECT_TRUE(player->Alive());
    EXPECT_TRUE(TitleReads("Tester - Resident")) << Title();
    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("Resident.flac"), std::string::npos);
    EXPECT_EQ(kept.find("Visitor.flac"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, Unreachable,
    testing::Values(UnreachableCase{"SongUnderAnotherRuntimeFolder", false, true, true},
                    UnreachableCase{"SongUnderAnotherRuntimeFolderWithoutDisplay", false, true, false},
                    UnreachableCase{"ExitWithoutRuntimeFolderOrDisplay", true, false, false}),
    [](const testing::TestParamInfo<UnreachableCase>& info) { return std::string(info.param.name); });

// An X display that takes connections and never answers them, as a frozen
// server or an ssh forward to a dead one: a socket where a server's would be
// that nobody reads.
class SilentDisplay {
public:
    SilentDisplay()
    {
        fs::create_directories("/tmp/.X11-unix");
        for (int number = 7400; number < 7500 && m_socket < 0; ++number) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists(path) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 64) == 0) {
                m_socket = fd;
                m_path = path;
                display = ":" + std::to_string(number);
            } else if (fd >= 0) {
                close(fd);
            }
        }
    }
    ~SilentDisplay()
    {
        if (m_socket >= 0) {
            close(m_socket);
            unlink(m_path.c_str());
        }
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    std::string display;

protected:
    int m_socket = -1;
    std::string m_path;
};

// An X display that answers its first connection only, through to a real
// server, and takes every later one without ever answering it: a server
// that stops answering once a start has checked it.
class FirstConnectionOnlyDisplay : public SilentDisplay {
public:
    explicit FirstConnectionOnlyDisplay(const std::string& real)
    {
        if (m_socket < 0 || pipe2(m_stop, O_CLOEXEC) != 0)
            return;
        const std::string realPath = "/tmp/.X11-unix/X" + real.substr(1, real.find('.') - 1);
        m_relay = std::thread([this, realPath] { Relay(realPath); });
    }
    ~FirstConnectionOnlyDisplay()
    {
        if (m_relay.joinable()) {
            close(m_stop[1]);
            m_relay.join();
            close(m_stop[0]);
        }
        for (const int fd : m_held)
            close(fd);
    }

private:
    void Relay(const std::string& realPath)
    {
        int client = -1;
        int server = -1;
        for (;;) {
            pollfd fds[3] = {{m_stop[0], POLLIN, 0}, {m_socket, POLLIN, 0}, {client, POLLIN, 0}};
            pollfd relayed{server, POLLIN, 0};
            std::vector<pollfd> all(fds, fds + 3);
            all.push_back(relayed);
            if (poll(all.data(), all.size(), -1) < 0 || all[0].revents)
                break;
            if (all[1].revents & POLLIN) {
                const int taken = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
                if (taken >= 0 && client < 0 && server < 0) {
                    client = taken;
                    server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_un address{};
                    address.sun_family = AF_UNIX;
                    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", realPath.c_str());
                    connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
                } else if (taken >= 0) {
                    m_held.push_back(taken);
                }
            }
            for (const auto& [from, to] : {std::pair{2, server}, std::pair{3, client}}) {
                if (!(all[static_cast<size_t>(from)].revents & (POLLIN | POLLHUP)))
                    continue;
                char bytes[65536];
                const ssize_t got = read(all[static_cast<size_t>(from)].fd, bytes, sizeof bytes);
                if (got > 0)
                    send(to, bytes, static_cast<size_t>(got), MSG_NOSIGNAL);
            }
        }
        for (const int fd : {client, server})
            if (fd >= 0)
                close(fd);
    }

    int m_stop[2] = {-1, -1};
    std::vector<int> m_held;
    std::thread m_relay;
};

// Starts whose DISPLAY names a display they cannot use: one that is gone (in
// tmux, over ssh, in cron after the session that set it ended), a screen the
// living server does not have (a ":0.1" left from before a screen change),
// one that takes the connection and never answers. One that hands its line
// over or ends the player needs no display and never looks at it: it ends
// with success, and the running player takes the song or ends. One that
// would become the player fails and says why: nobody would see that player,
// and every later start, from the desktop too, would hand its line to it.
// No player is left, so the next start on the desktop is the player.
// Nothing is reported as a crash.
enum class Unusable { Gone, MissingScreen, Silent };

struct UnusableDisplayCase {
    const char* name;
    Unusable display;
    bool onlyExit;  // else a song
    bool playerRuns;
};

class UnusableDisplay : public HandOver, public testing::WithParamInterface<UnusableDisplayCase> {};

TEST_P(UnusableDisplay, AStartHandsItsLineOverEndsThePlayerOrFailsWithoutBecomingIt)
{
    const UnusableDisplayCase c = GetParam();
    if (c.playerRuns) {
        Start({Song("Resident", 30).string()});
        ASSERT_TRUE(WaitTitle("Tester - Resident"));
    }
    const SilentDisplay silent;
    ASSERT_FALSE(silent.display.empty());
    Environment unusable = EnvironmentWithGoneDisplay();
    for (auto& [name, value] : unusable)
        if (name == "DISPLAY" && c.display != Unusable::Gone)
            value = c.display == Unusable::Silent ? silent.display : desktop->display + ".5";
    const fs::path output = home.Path() / "output-second.txt";
    Child start({QUORIX_EXECUTABLE, c.onlyExit ? "-exit" : Song("Visitor", 30, 660).string()}, unusable,
                output.string());
    // A display that never answers is waited for a minute, as a loaded one may answer late.
    const int status = start.WaitExitStatus(c.display == Unusable::Silent ? 150s : 60s);
    if (c.playerRuns || c.onlyExit) {
        EXPECT_EQ(status, 0) << "still runs: " << start.Alive() << "\n" << ReadBytes(output);
        EXPECT_EQ(ReadBytes(output).find("no display found"), std::string::npos) << ReadBytes(output);
    } else {
        EXPECT_EQ(status, 1) << "still runs: " << start.Alive() << "\n" << ReadBytes(output);
        EXPECT_NE(ReadBytes(output).find("no display found"), std::string::npos) << ReadBytes(output);
        EXPECT_NE(ReadBytes(output).find("does not start without a display"), std::string::npos)
            << ReadBytes(output);
        Start({Song("Resident", 30).string()});
    }
    if (c.playerRuns && c.onlyExit) {
        EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the running player did not end";
    } else if (!c.onlyExit) {
        EXPECT_TRUE(WaitTitle(c.playerRuns ? "Tester - Visitor" : "Tester - Resident", 60s)) << Title();
        EXPECT_TRUE(player->Terminate(60s));
    }
    for (const auto& entry : fs::directory_iterator(home.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("crashdump_", 0), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, UnusableDisplay,
    testing::Values(UnusableDisplayCase{"GoneExitWithAPlayer", Unusable::Gone, true, true},
                    UnusableDisplayCase{"GoneExitWithoutAPlayer", Unusable::Gone, true, false},
                    UnusableDisplayCase{"GoneSongWithAPlayer", Unusable::Gone, false, true},
                    UnusableDisplayCase{"GoneSongWithoutAPlayer", Unusable::Gone, false, false},
                    UnusableDisplayCase{"MissingScreenExitWithAPlayer", Unusable::MissingScreen, true, true},
                    UnusableDisplayCase{"MissingScreenExitWithoutAPlayer", Unusable::MissingScreen, true, false},
                    UnusableDisplayCase{"MissingScreenSongWithAPlayer", Unusable::MissingScreen, false, true},
                    UnusableDisplayCase{"MissingScreenSongWithoutAPlayer", Unusable::MissingScreen, false, false},
                    UnusableDisplayCase{"SilentExitWithAPlayer", Unusable::Silent, true, true},
                    UnusableDisplayCase{"SilentExitWithoutAPlayer", Unusable::Silent, true, false},
                    UnusableDisplayCase{"SilentSongWithAPlayer", Unusable::Silent, false, true},
                    UnusableDisplayCase{"SilentSongWithoutAPlayer", Unusable::Silent, false, false}),
    [](const testing::TestParamInfo<UnusableDisplayCase>& info) { return std::string(info.param.name); });

// A display that answered the start's own check and then stops answering
// (Qt's own connection would wait for it for ever): the start fails within
// the check's minute, says why, and leaves no player, so the next start on
// the desktop is the player.
TEST_F(HandOver, AStartWhoseDisplayStopsAnsweringAfterItsCheckFailsWithinItsBound)
{
    const FirstConnectionOnlyDisplay stalling(desktop->display);
    ASSERT_FALSE(stalling.display.empty());
    Environment stalled = EnvironmentWithGoneDisplay();
    for (auto& [name, value] : stalled)
        if (name == "DISPLAY")
            value = stalling.display;
    const fs::path output = home.Path() / "output-second.txt";
    Child start({QUORIX_EXECUTABLE, Song("Visitor", 30, 660).string()}, stalled, output.string());
    EXPECT_EQ(start.WaitExitStatus(150s), 1) << "still runs: " << start.Alive() << "\n" << ReadBytes(output);
    EXPECT_NE(ReadBytes(output).find("does not answer"), std::string::npos) << ReadBytes(output);
    Start({Song("Resident", 30).string()});
    EXPECT_TRUE(WaitTitle("Tester - Resident", 60s)) << Title();
}

// A player stopped for longer than a sender retries for room (as a loaded
// machine may hold it) while a long second start writes: the start waits as
// long as it waits for the taking, and its songs arrive.
TEST_F(HandOver, ALongStartWaitsForAPlayerThatStoppedAWhile)
{
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    std::vector<std::string> line = LongCommandLine(Song("Patient"), 600000);
    line.insert(line.begin(), QUORIX_EXECUTABLE);
    ASSERT_TRUE(player->Send(SIGSTOP));
    Child sender(line, PlayerEnvironment(), (home.Path() / "output-second.txt").string());
    std::this_thread::sleep_for(20s);
    player->Send(SIGCONT);
    EXPECT_EQ(sender.WaitExitStatus(120s), 0);
    ExpectListed({"Patient.flac"});
}

// A long line whose first parts the player read together with an "-exit"
// (it was busy, so both waited for it), and another start became the player
// before the line's sender went on: the new player never had those parts,
// and the sender, rather than count its line as taken once its last part
// left the channel, sends it whole to the new player, where it arrives.
TEST_F(HandOver, ALineInPartsWhoseFirstPartsEndedWithThePlayerArrivesAtTheNext)
{
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    std::vector<std::string> line = LongCommandLine(Song("Parted"), 200000);
    line.insert(line.begin(), QUORIX_EXECUTABLE);
    ASSERT_TRUE(player->Send(SIGSTOP));
    Child sender(line, PlayerEnvironment(), (home.Path() / "output-second.txt").string());
    Child ender = StartAgain({"-exit"});
    // The first parts fill the channel and the "-exit" lies in a slot, for
    // the player to read in one go once it goes on.
    std::this_thread::sleep_for(3s);
    // Stopped in its pause between two looks for room, never while it holds
    // the channel's lock, which would hold the next player too.
    auto inPause = [&] {
        std::ifstream syscall("/proc/" + std::to_string(sender.Pid()) + "/syscall");
        long number = -1;
        syscall >> number;
        return number == SYS_clock_nanosleep || number == SYS_nanosleep;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            sender.Send(SIGSTOP);
            std::this_thread::sleep_for(20ms);
            if (inPause())
                return true;
            sender.Send(SIGCONT);
            return false;
        },
        30s))
        << "the sender was never caught in its pause";
    player->Send(SIGCONT);
    EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the player did not end";
    EXPECT_EQ(ender.WaitExitStatus(60s), 0);
    ForgetMainWindow();
    Child next = StartAgain({Song("Visitor", 30, 660).string()});
    ASSERT_TRUE(WaitFor([&] { return MainWindow().has_value(); }, 60s)) << "the next start never showed a player";
    sender.Send(SIGCONT);
    EXPECT_EQ(sender.WaitExitStatus(120s), 0);
    ExpectListed({"Parted.flac"});
    EXPECT_TRUE(next.Terminate(60s));
}

// Second starts in PID namespaces of their own (as sandboxes start
// programs) share the runtime folder and one process id: each line arrives
// whole.
TEST_F(HandOver, StartsInPidNamespacesOfTheirOwnAllArrive)
{
    if (geteuid() != 0 || !OnPath("unshare"))
        GTEST_SKIP() << "needs root and unshare for PID namespaces";
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    ExpectListed(StartManyAtOnce(2, 300000, 120s, {"unshare", "-p", "-f"}));
}

// A plug-in that leaves a child of the player's behind, then the player
// killed: the child keeps no channel and no lock, and the next start is the
// player.
TEST_F(HandOver, AChildThatAPluginLeftBehindDoesNotStandInForADeadPlayer)
{
    const fs::path plugins = home.Path() / "plugins";
    fs::create_directories(plugins);
    fs::copy_file(QUORIX_FORKING_PLUGIN, plugins / "xvf_forks.so");
    WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n xvf { mode: 4; }\n}\n");
    const fs::path calls = home.Path() / "calls.log";
    environment.push_back({"XVF_FIXTURE_LOG", calls.string()});
    Start({Song("Resident", 30).string()});
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(calls).find(":forked ") != std::string::npos; }, 60s))
        << "the plug-in never forked";
    EXPECT_TRUE(player->EndsOn(SIGKILL, 20s));
    Child next = StartAgain({});
    EXPECT_FALSE(WaitFor([&] { return !next.Alive(); }, 15s)) << "the start ended as if a player ran";
    EXPECT_TRUE(next.Terminate(60s));
    // The children of both players.
    const std::string log = ReadBytes(calls);
    for (size_t at = log.find(":forked "); at != std::string::npos; at = log.find(":forked ", at + 1))
        kill(std::atoi(log.c_str() + at + 8), SIGKILL);
}

// What each kind of start does against each state of the player: whether
// it ends with success or becomes the player, whether a player runs
// afterwards, and that its line arrived (its song plays, its command was
// carried out).
enum class Kind { Plain, Song, Command, Exit, TooLongForASlot, InParts };
enum class State { None, Running, Stopped, Ending };

struct StartCase {
    Kind kind;
    State state;
    bool becomesThePlayer;  // else it ends with success
    bool playerAfterwards;
};

std::string Name(const testing::TestParamInfo<StartCase>& info)
{
    static const char* const kinds[] = {"Plain", "Song", "Command", "Exit", "TooLongForASlot", "InParts"};
    static const char* const states[] = {"NoPlayer", "Running", "Stopped", "Ending"};
    return std::string(kinds[static_cast<int>(info.param.kind)]) + "Start" +
           states[static_cast<int>(info.param.state)];
}

class EveryStart : public HandOver, public testing::WithParamInterface<StartCase> {
protected:
    // The player as the case wants it; an ending one has a plug-in whose end
    // takes seconds, and was asked to end by a start, which returns once the
    // player has ended.
    void Prepare(State state)
    {
        if (state == State::None)
            return;
        if (state == State::Ending) {
            const fs::path plugins = home.Path() / "plugins";
            fs::create_directories(plugins);
            fs::copy_file(QUORIX_SLOW_EXIT_PLUGIN, plugins / "xvf_slow.so");
            WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n xvf { mode: 4; }\n}\n");
            environment.push_back({"XVF_FIXTURE_LOG", (home.Path() / "calls.log").string()});
            environment.push_back({"XVF_FIXTURE_EXIT_SECONDS", "5"});
        }
        Start({Song("Resident", 60).string()});
        ASSERT_TRUE(WaitTitle("Tester - Resident"));
        if (state == State::Stopped) {
            ASSERT_TRUE(player->Send(SIGSTOP));
        }
        if (state == State::Ending) {
            ender.emplace(std::vector<std::string>{QUORIX_EXECUTABLE, "-exit"}, PlayerEnvironment(),
                          (home.Path() / "output-ender.txt").string(), -1, fileRights);
            ASSERT_TRUE(WaitFor([&] { return ReadBytes(home.Path() / "calls.log").find(":exit ") != std::string::npos; },
                                60s))
                << "the player did not begin to end";
        }
    }

    std::optional<Child> ender;

    // The start's arguments, and the title of its song.
    std::pair<std::vector<std::string>, std::string> Line(Kind kind)
    {
        switch (kind) {
        case Kind::Plain: return {{}, ""};
        case Kind::Song: return {{Song("Visitor", 30, 660).string()}, "Tester - Visitor"};
        // Without the saved list, the command is carried out at once, not
        // once the list was loaded.
        case Kind::Command: return {{"-no_default_xpl", "-shuffle=on"}, ""};
        case Kind::Exit: return {{"-exit"}, ""};
        case Kind::TooLongForASlot: {
            const fs::path folder = music.Path() / std::string(200, 'l') / std::string(200, 'o');
            fs::create_directories(folder);
            fs::copy_file(Song("Longer", 30, 550), folder / "Longer.flac");
            return {{(folder / "Longer.flac").string()}, "Tester - Longer"};
        }
        // Too long for one entry of the command channel ("Open with" on
        // hundreds of files): it goes in parts.
        case Kind::InParts: return {LongCommandLine(Song("Parted", 30, 770), 100000), "Tester - Parted"};
        }
        return {};
    }
};

TEST_P(EveryStart, EndsOrBecomesThePlayerAndItsLineArrives)
{
    const StartCase c = GetParam();
    const auto [arguments, title] = Line(c.kind);
    Prepare(c.state);
    if (HasFatalFailure())
        return;
    Child start = StartAgain(arguments);
    if (c.state == State::Stopped) {
        std::this_thread::sleep_for(15s);
        ASSERT_TRUE(player->Send(SIGCONT));
    }
    // The player that was there ends when the case ends it.
    if (c.state == State::Ending || (player && c.kind == Kind::Exit)) {
        EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the running player did not end";
    }
    if (ender) {
        EXPECT_EQ(ender->WaitExitStatus(60s), 0);
    }
    if (c.becomesThePlayer) {
        ForgetMainWindow();
        EXPECT_TRUE(WaitFor([&] { return MainWindow().has_value(); }, 60s)) << "the start never showed a player";
        EXPECT_TRUE(start.Alive()) << "the start ended: " << start.WaitExitStatus(0s);
        // Ready for input once it has drawn its first frame.
        std::this_thread::sleep_for(2s);
    } else {
        EXPECT_EQ(start.WaitExitStatus(90s), 0);
    }
    const bool playerRuns = (player && player->Alive()) || start.Alive();
    EXPECT_EQ(playerRuns, c.playerAfterwards);
    if (c.kind == Kind::Exit) {
        // Nothing starts a player later either.
        std::this_thread::sleep_for(2s);
        ForgetMainWindow();
        EXPECT_FALSE(MainWindow().has_value()) << "a player shows: " << Title();
        return;
    }
    if (!title.empty()) {
        EXPECT_TRUE(WaitTitle(title, 60s)) << Title();
    }
    if (c.kind == Kind::Command) {
        // Taken is queued, not yet carried out: an -exit queues behind the
        // command, so the player ends only once the command ran.
        Child ender = StartAgain({"-exit"});
        EXPECT_EQ(ender.WaitExitStatus(90s), 0);
        for (Child* running : {player ? &*player : nullptr, &start})
            if (running && running->Alive()) {
                EXPECT_EQ(running->WaitExitStatus(60s), 0);
            }
    }
    // The player that runs ends, keeping what the start changed.
    if (player && player->Alive()) {
        EXPECT_TRUE(player->Terminate(60s));
    }
    if (start.Alive()) {
        EXPECT_TRUE(start.Terminate(60s));
    }
    if (c.kind == Kind::Command) {
        EXPECT_EQ(Setting({"playback"}, "shuffle"), "true");
    }
}

// A start whose player ends before taking its line becomes the next player
// (above); one with no display it can open, as a song handed over while the
// session ends and its X server goes, fails with the reason instead, and
// ends with the session rather than outlive it as a player nobody sees.
class EndingPlayer : public EveryStart {};

TEST_F(EndingPlayer, AStartWithoutADisplayFailsInsteadOfBecomingTheNextPlayer)
{
    const std::string song = Song("Visitor", 30, 660).string();
    Prepare(State::Ending);
    if (HasFatalFailure())
        return;
    const fs::path output = home.Path() / "output-second.txt";
    Child start({QUORIX_EXECUTABLE, song}, EnvironmentWithGoneDisplay(), output.string());
    EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the running player did not end";
    EXPECT_EQ(ender->WaitExitStatus(60s), 0);
    EXPECT_EQ(start.WaitExitStatus(60s), 1) << "still runs: " << start.Alive() << "\n" << ReadBytes(output);
    EXPECT_NE(ReadBytes(output).find("no display found"), std::string::npos) << ReadBytes(output);
    EXPECT_NE(ReadBytes(output).find("does not start without a display"), std::string::npos) << ReadBytes(output);
}

constexpr bool kPlays = true, kEnds = false;
INSTANTIATE_TEST_SUITE_P(
    KindsAndStates, EveryStart,
    testing::Values(
        // kind, state, becomes the player, a player afterwards
        StartCase{Kind::Plain, State::None, kPlays, true},
        StartCase{Kind::Plain, State::Running, kEnds, true},
        StartCase{Kind::Plain, State::Stopped, kEnds, true},
        StartCase{Kind::Plain, State::Ending, kPlays, true},
        StartCase{Kind::Song, State::None, kPlays, true},
        StartCase{Kind::Song, State::Running, kEnds, true},
        StartCase{Kind::Song, State::Stopped, kEnds, true},
        StartCase{Kind::Song, State::Ending, kPlays, true},
        StartCase{Kind::Command, State::None, kPlays, true},
        StartCase{Kind::Command, State::Running, kEnds, true},
        StartCase{Kind::Command, State::Stopped, kEnds, true},
        StartCase{Kind::Command, State::Ending, kPlays, true},
        // "-exit" never starts a player: it ends the one that runs, waits
        // for one that ends, and with none ends at once.
        StartCase{Kind::Exit, State::None, kEnds, false},
        StartCase{Kind::Exit, State::Running, kEnds, false},
        StartCase{Kind::Exit, State::Stopped, kEnds, false},
        StartCase{Kind::Exit, State::Ending, kEnds, false},
        StartCase{Kind::TooLongForASlot, State::None, kPlays, true},
        StartCase{Kind::TooLongForASlot, State::Running, kEnds, true},
        StartCase{Kind::TooLongForASlot, State::Stopped, kEnds, true},
        StartCase{Kind::TooLongForASlot, State::Ending, kPlays, true},
        StartCase{Kind::InParts, State::None, kPlays, true},
        StartCase{Kind::InParts, State::Running, kEnds, true},
        StartCase{Kind::InParts, State::Stopped, kEnds, true},
        StartCase{Kind::InParts, State::Ending, kPlays, true}),
    Name);

}  // namespace
