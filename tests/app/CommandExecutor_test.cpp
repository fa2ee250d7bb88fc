/*
 * Runs command texts against the player fixture and checks what they do to playback, volume, the
 * playlist, the main window and the desktop entries on disk. RunAll executes a text with no
 * callback, while RunEach executes its records one by one and hands each the callback Completed,
 * which logs into two global vectors that RunEach clears first. Completions that come later arrive
 * while messages are pumped, so the tests call PumpUntil before they look at the logs. The list of
 * the last RunEach must stay alive in g_line for that long.
 */
#include "app/commands/CommandLine.h"
#include "app/commands/CommandWindow.h"
#include "app/QuorixApp.h"

#include "tests/TemporaryFolder.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/playlist/PlayerFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorix::test;
using CommandExecutor = PlayerTest;

// What the window was asked, and the completions the commands called.
struct Recorder final : CommandWindow {
    // Registers itself as the command window for as long as it lives; the destructor sets null, so
    // that no later command reaches a destroyed recorder.
    Recorder() { SetCommandWindow(this); }
    ~Recorder() override { SetCommandWindow(nullptr); }
    void PostExit() override { calls.push_back("close"); }
    void CenterOnDesktop() override { calls.push_back("center"); }
    std::vector<std::string> calls;
};

std::vector<int32_t> g_completions;  // the milliseconds, -1 for none
// The playlist's song count at each completion, at the same index as in g_completions; -1 when
// there was no playlist.
std::vector<int32_t> g_songsAtCompletion;

// The callback for RunEach. It must run on the main thread, since it reads the playlist and fills
// the two logs without a lock.
void Completed(DWORD, const int32_t* milliseconds)
{
    EXPECT_TRUE(MainThreadCalls::IsMainThread());
    g_completions.push_back(milliseconds ? *milliseconds : -1);
    g_songsAtCompletion.push_back(GPlaylist ? GPlaylist->GetSongCount() : -1);
}

// The list that RunEach ran last, kept as the runner keeps its list until
// the list's slow commands completed.
std::unique_ptr<CCommandLine> g_line;

// Runs the text's records one after another as the runner does: true for
// each that completes later.
std::vector<bool> RunEach(const std::string& text, CommandSource source = CommandSource::Outside)
{
    g_completions.clear();
    g_songsAtCompletion.clear();
    // The new list is made before the assignment destroys the previous one. It cannot be a local,
    // because slow commands complete after this function has returned.
    g_line = std::make_unique<CCommandLine>(source);
    g_line->Parse(CString(text));
    std::vector<bool> later;
    for (int32_t i = 0; i < g_line->GetSize(); ++i)
        later.push_back(g_line->Execute(i, Completed));
    return later;
}

// Executes the whole text without a callback. The list is gone on return, while the loads and
// slides it started go on, so a caller has to pump until their effect shows.
void RunAll(const std::string& text)
{
    CCommandLine line;
    line.Parse(CString(text));
    line.ExecuteAll();
}

TEST_F(CommandExecutor, PlayTogglesAndPlaysByIndexWithinThePlaylist)
{
    RunAll("-play=last -play=0");  // an empty playlist: both ignored
    EXPECT_EQ(PlayingIndex(), -1);
    Load(Songs(3));
    RunAll("-stop -play");  // the loading manager has started the first song
    EXPECT_TRUE(core->IsPlaying());
    // A bare -play toggles: it pauses a playing song and resumes a paused one.
    RunAll("-play");
    EXPECT_TRUE(core->IsPaused());
    RunAll("-play");
    EXPECT_TRUE(core->IsPlaying());
    RunAll("-play=last");
    EXPECT_EQ(PlayingIndex(), 2);
    // Entries count from 1, so -play=2 plays index 1. The 0, the 4 in a playlist of three and the
    // number too large for 32 bits must then leave that song playing.
    RunAll("-play=2 -play=0 -play=4 -play=99999999999");  // the second entry, then three out of range
    EXPECT_EQ(PlayingIndex(), 1);
    RunAll("-play=first -next");
    EXPECT_EQ(PlayingIndex(), 1);
    RunAll("-prev");
    EXPECT_EQ(PlayingIndex(), 0);
    RunAll("-seek_set=50");
    // The tolerance leaves room for playback moving on between the seek and the reading.
    EXPECT_NEAR(core->GetPositionSeconds(), 1.0, 0.15);
    RunAll("-pause");
    EXPECT_TRUE(core->IsPaused());
    RunAll("-stop");
    EXPECT_TRUE(core->IsStopped());
}

TEST_F(CommandExecutor, ModesAndVolume)
{
    RunAll("-shuffle=on -favonly=on");
    EXPECT_TRUE(player->IsShuffle());
    RunAll("-shuffle=switch -favonly=off");
    EXPECT_FALSE(player->IsShuffle());
    // Cleared so that the tray icon call found below can come from the switch alone, not from the
    // on and off before it.
    services.Clear();
    RunAll("-favonly=switch");
    EXPECT_TRUE(services.Has("tray icon 6"));

    // The volume is held at 100, so 150 gives 100. One step is 2.5: two down give 95, and one up
    // from there 97.5.
    RunAll("-volume_set=150");
    EXPECT_FLOAT_EQ(core->GetVolume(), 100.0f);
    RunAll("-volume_down -volume_down");
    EXPECT_FLOAT_EQ(core->GetVolume(), 95.0f);
    RunAll("-volume_up");
    EXPECT_FLOAT_EQ(core->GetVolume(), 97.5f);
}

TEST_F(CommandExecutor, SlowCommandsCompleteThroughTheCallback)
{
    g_completions.clear();
    // Execute answers true for a command that reports through the callback, even when it has
    // already done so: the wait calls back within RunEach and passes its 2 seconds on as 2000
    // milliseconds. Setting the volume reports nothing, and the slide to 20 reports after its 1
    // second.
    EXPECT_EQ(RunEach("-wait=2 -volume_set=100 -volume_slide=20,1"), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(g_completions, (std::vector<int32_t>{2000}));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([] { return g_completions.size() == 2; }, std::chrono::seconds(5)));
    // The slide takes 1 second but began before this clock was started, so up to 100 ms may be
    // missing here.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(g_completions.back(), -1);
    EXPECT_FLOAT_EQ(core->GetVolume(), 20.0f);

    // A slide ended by another still completes; one of no time completes at once.
    g_completions.clear();
    RunEach("-volume_slide=80,5 -volume_slide=50,0");
    // Counted without pumping: both completions must have come before RunEach returned.
    EXPECT_EQ(g_completions.size(), 2u);
    EXPECT_FLOAT_EQ(core->GetVolume(), 50.0f);

    // Without a callback nothing waits, and the slide still moves.
    RunAll("-wait=1 -volume_slide=10,1");
    // The volume is compared exactly, so a slide has to end on its target and not just near it.
    ASSERT_TRUE(PumpUntil([&] { return core->GetVolume() == 10.0f; }, std::chrono::seconds(5)));
}

TEST_F(CommandExecutor, FileLoadsAppendReplaceAndCallBack)
{
    const std::vector<std::string> songs = Songs(3);
    g_completions.clear();
    EXPECT_EQ(RunEach("-append=\"" + songs[0] + "\""), std::vector<bool>{true});
    ASSERT_TRUE(PumpUntil([] { return !g_completions.empty(); }));
    EXPECT_EQ(playlist->GetSongCount(), 1);

    // Two appends with no wait between them: the second load must neither drop nor replace the
    // first, which makes 1 + 2 = 3 songs.
    RunAll("-append=\"" + songs[1] + "\" -append=\"" + songs[2] + "\"");
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() == 3; }));

    g_completions.clear();
    EXPECT_EQ(RunEach("-replace=\"" + songs[2] + "\""), std::vector<bool>{true});
    ASSERT_TRUE(PumpUntil([] { return !g_completions.empty(); }));
    EXPECT_EQ(playlist->GetSongCount(), 1);

    // Not loadable: completed at once, nothing changes.
    g_completions.clear();
    // A load that fails still answers true and still calls back; otherwise a runner waiting for
    // this command would never go on to the next.
    EXPECT_EQ(RunEach("-append=/no/such.txt"), std::vector<bool>{true});
    ASSERT_TRUE(PumpUntil([] { return !g_completions.empty(); }));
    EXPECT_EQ(playlist->GetSongCount(), 1);
}

// A folder or a playlist file completes its command once every song it
// yields is in the playlist, not at its first: the runner's next command (an
// "-exit") must find them all there. Paced, so that the songs come apart.
TEST_F(CommandExecutor, AFolderOrPlaylistFileCompletesOnceWithAllItsSongsIn)
{
    // The load timeout is what spaces the songs; LoadSettings makes the loading manager that
    // already runs take the new value.
    SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 100);
    loading->LoadSettings();
    const std::vector<std::string> songs = Songs(6);
    const TemporaryFolder folder("quorix-executor-folder");
    std::filesystem::create_directories(folder.Path() / "album" / "disc 2");
    // Four songs go straight into the album and the fifth into "disc 2", so that a count of 5
    // shows subfolders being read too. The sixth stays outside for the playlist file.
    for (size_t i = 0; i < 5; ++i)
        std::filesystem::copy_file(songs[i], folder.Path() / "album" / (i < 4 ? "" : "disc 2") /
                                                 std::filesystem::path(songs[i]).filename());
    const std::string album = (folder.Path() / "album").string();
    const std::string list = (folder.Path() / "list.m3u").string();
    // The playlist file names the folder and one more song, so it yields 5 + 1 = 6.
    WriteBytes(list, album + "\n" + songs[5] + "\n");

    struct Case {
        std::string text;
        int32_t songsBefore;  // in the playlist when the line runs
        int32_t songsAfter;
    };
    // The cases share one playlist and depend on their order: 0 + 5 = 5, then 5 + 6 = 11, then
    // replaced by 5 and at last by 6. Each songsAfter is the songsBefore of the next case.
    const Case cases[] = {
        {"-append=\"" + album + "\"", 0, 5},
        {"-append=\"" + list + "\"", 5, 11},
        {"-replace=\"" + album + "\"", 11, 5},
        {"-replace=\"" + list + "\"", 5, 6},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        ASSERT_EQ(playlist->GetSongCount(), test.songsBefore);
        EXPECT_EQ(RunEach(test.text), std::vector<bool>{true});
        ASSERT_TRUE(PumpUntil([] { return !g_completions.empty(); }, std::chrono::seconds(20)));
        // Compares the whole log: one completion, made with all songs in. A completion at the
        // first song would have logged a smaller count.
        EXPECT_EQ(g_songsAtCompletion, std::vector<int32_t>{test.songsAfter});
        // Lets the loader come to rest and then handles what is still queued, so that a second
        // completion would have been logged before the count is checked.
        ASSERT_TRUE(PumpUntil([&] { return loading->GetThreadState() == LOADING_STATE_IDLE && loading->IsQueueEmpty(); }));
        PumpWaiting();
        EXPECT_EQ(g_completions.size(), 1u) << "completed more than once";
    }
}

// The command completes on every way its load ends: the queue cleared under
// it completes it at once; a list that is gone (its runner was stopped) is
// not completed later, which would move a later runner on.
TEST_F(CommandExecutor, AFileLoadCompletesWhenItsLoadIsClearedAndNeverAfterItsListIsGone)
{
    // Spaced wider than in the test above, so that the queue can be cleared while songs are still
    // to come.
    SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 200);
    loading->LoadSettings();
    const std::vector<std::string> songs = Songs(3);
    const TemporaryFolder folder("quorix-executor-folder");
    for (const std::string& song : songs)
        std::filesystem::copy_file(song, folder.Path() / std::filesystem::path(song).filename());
    const std::string append = "-append=\"" + folder.Path().string() + "\"";

    RunEach(append);
    // Stops at the first of the three songs, in the middle of the load.
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() == 1; }));
    loading->ClearQueue();
    ASSERT_TRUE(PumpUntil([] { return !g_completions.empty(); }));
    // Fewer than 3 songs at the completion shows that clearing the queue caused it, not the
    // regular end of the load.
    EXPECT_LT(g_songsAtCompletion.front(), 3);

    // Songs that came in before the queue was cleared stay in the playlist, so the second load is
    // measured from this count.
    const int32_t before = playlist->GetSongCount();
    RunEach(append);
    // Destroys the list while its load is still running. All three songs must still arrive, but
    // the completion must not.
    g_line.reset();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return playlist->GetSongCount() == before + 3 && loading->GetThreadState() == LOADING_STATE_IDLE &&
                   loading->IsQueueEmpty();
        },
        std::chrono::seconds(10)));
    // Handles leftover messages first, since a late completion could still be among them.
    PumpWaiting();
    EXPECT_TRUE(g_completions.empty());
}

TEST_F(CommandExecutor, WindowCommandsGoToTheMainWindow)
{
    // Must exist before the commands run, as they find the window through its registration. The
    // log keeps the order of the text, with -exit arriving as PostExit, recorded as "close".
    Recorder window;
    RunAll("-center -exit");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"center", "close"}));
}

TEST_F(CommandExecutor, AFileOpenedFromTheShellReplacesThePlaylist)
{
    const std::vector<std::string> songs = Songs(2);
    // Starts with two songs, so that a single one afterwards means replaced, not appended.
    Load({songs[0], songs[1]});
    CQuorixApp app;
    // Null is the expected answer here although the file does load; the success shows later in the
    // playlist, once messages have been pumped.
    EXPECT_EQ(app.OpenDocumentFile(songs[1].c_str()), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() == 1 && playlist->GetSongAt(0); }));
    EXPECT_EQ(playlist->GetSongAt(0)->m_strPath.str(), songs[1]);
    EXPECT_FALSE(app.OnIdle(0));
}

// Moves the user's folders into the test's program folder: HOME points there, and with the two XDG
// variables unset the applications folder follows from HOME. The entries written by these tests
// therefore stay out of the real user's menu and desktop.
class AutoLink : public testing::Test {
protected:
    void SetUp() override
    {
        // Saves just the variables that are set. TearDown unsets both XDG variables before it
        // restores, so one that did not exist before does not exist afterwards either.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        setenv("HOME", (Home() / "user").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::create_directories(m_applications);
        std::filesystem::create_directories(m_desktop);
    }
    void TearDown() override
    {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

    // Computed when the fixture is constructed, before SetUp. That works because the test listener
    // sets QUORIX_HOME at the test's start, which comes earlier still.
    const std::filesystem::path m_applications = Home() / "user/.local/share/applications";
    const std::filesystem::path m_desktop = Home() / "user/Desktop";
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(AutoLink, WritesOnlyOurEntriesWhereUsersKeepThem)
{
    // The name is given without an extension, and the entry is expected with ".desktop" added.
    RunEach("-autolink=\"" + (m_applications / "Quorix").string() + "\"", CommandSource::Own);
    const std::string entry = ReadBytes(m_applications / "Quorix.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    EXPECT_NE(entry.find("/quorix\""), std::string::npos) << entry;
    // Ours: written again.
    RunEach("-autolink=" + (m_applications / "Quorix.desktop").string(), CommandSource::Own);
    // Writing over an entry of our own is allowed and must give the same bytes.
    EXPECT_EQ(ReadBytes(m_applications / "Quorix.desktop"), entry);

    RunEach("-autolink=" + (m_desktop / "Q.desktop").string(), CommandSource::Own);
    EXPECT_TRUE(std::filesystem::exists(m_desktop / "Q.desktop"));

    // Elsewhere, over another program's file, or from outside: nothing written.
    WriteBytes(m_desktop / "Other.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
    // The folder is a permitted one, but the file there starts another program, so it has to stay
    // as it is.
    RunEach("-autolink=" + (m_desktop / "Other.desktop").string(), CommandSource::Own);
    EXPECT_EQ(ReadBytes(m_desktop / "Other.desktop"), "[Desktop Entry]\nExec=/usr/bin/other\n");
    RunEach("-autolink=" + (Home() / "planted.desktop").string(), CommandSource::Own);
    // Begins with the permitted folder's path yet leaves it: after the two steps up it means
    // x.desktop beside the applications folder. Comparing the start of the text would not be
    // enough to refuse it.
    RunEach("-autolink=" + (m_applications / "../applications/../x.desktop").string(), CommandSource::Own);
    // The same folder as the first entry that was accepted; what differs is the source of the
    // command.
    RunEach("-autolink=" + (m_applications / "Outside.desktop").string(), CommandSource::Outside);
    EXPECT_FALSE(std::filesystem::exists(Home() / "planted.desktop"));
    EXPECT_FALSE(std::filesystem::exists(m_applications.parent_path() / "x.desktop"));
    EXPECT_FALSE(std::filesystem::exists(m_applications / "Outside.desktop"));
}

}  // namespace
