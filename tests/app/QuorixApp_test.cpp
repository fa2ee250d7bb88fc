/*
 * Takes the application object through whole lives, from start through the main window's loop to
 * shut-down, and checks what each life did and left on disk. A test hands over steps or stages; a
 * timer inside the loop runs them one at a time, so checks on the live managers stand in the steps
 * and checks on files and recorded calls come after the run. The global manager pointers are
 * looked at on both sides of that border. Restart tests build a second application object over the
 * same home folder. Many scripts end with a step that closes the window itself, so that a missed
 * event fails the test instead of hanging it.
 */
#include "app/QuorixApp.h"

#include "app/PlaylistServicesImpl.h"
#include "app/window/QuorixWnd.h"
#include "app/instance/RemoteInputWindow.h"
#include "app/SessionEnd.h"
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/window/HotKey.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/window/WindowSystem.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/files/DatabaseMgr.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "tests/TestFiles.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/platform/audiolib/IcyServer.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/platform/audiolib/LibraryLoaded.h"
#include "tests/skin/controls/ModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

// Adds to the fixture a script for ends that arrive while a message box is open.
class QuorixAppTest : public QuorixAppFixture {
protected:
    // The end, then the questions asked in the same step. Long after, a step
    // answers a box that still waits and closes the window: closedByTest.
    std::deque<std::function<void()>> EndThenAsk(std::function<void()> end, std::function<void()> ask)
    {
        // Both calls share one step, so a message that the end posts is still waiting when the
        // question opens its box, and the box's own loop has to take it.
        std::deque<std::function<void()>> steps{[end, ask] {
            end();
            ask();
        }};
        // Empty steps serve as a delay. By the fixture's measure of 1000 steps in about five
        // seconds, 300 give the program roughly a second and a half to end by itself.
        for (int i = 0; i < 300; ++i)
            steps.push_back([] {});
        // Reached only when the window outlived the delay. Escape goes first to answer a box that
        // still waits, then the close ends the loop, so the test fails on closedByTest and does
        // not hang.
        steps.push_back([this] {
            closedByTest = true;
            PressKey(VK_ESCAPE);
            GQuorixWnd->PostMessage(WM_CLOSE);
        });
        return steps;
    }
};

TEST_F(QuorixAppTest, StartsTheManagersRunsTheWindowAndShutsDownInOrder)
{
    // These two outlive the steps that fill them: the thread is compared in a later step, the
    // rectangle after the shut-down.
    DWORD mainThread = 0;
    RECT client{};
    const BOOL result = Run({}, {
        [&] {
            // Steps run inside the window's loop, so this is the main thread's id.
            mainThread = GetCurrentThreadId();
            // A failed ASSERT inside a step returns from that lambda only; the later steps still
            // run, and with them the one that closes the window.
            ASSERT_NE(GQuorixWnd, nullptr);
            EXPECT_TRUE(GQuorixWnd->IsWindowVisible());
            EXPECT_TRUE(app.m_bWindowReady);
            EXPECT_TRUE(HasService());
            EXPECT_TRUE(GetRemoteInputWindow().IsReady()) << "DDE and second instances reach the window";
            ASSERT_NE(GTaskMgr, nullptr);
            EXPECT_EQ(GTaskMgr->GetTaskCount(), 21);
            ASSERT_NE(GTaskMgr->FindTask("WindowsTimeSync"), nullptr);
            EXPECT_EQ(GTaskMgr->FindTask("WindowsTimeSync")->GetKind(), TASK_KIND_THREAD);
            EXPECT_TRUE(GTaskMgr->IsTaskExecuting("SeekSync"));
            EXPECT_FALSE(GTaskMgr->IsTaskExecuting("FForward"));
            // A display effect asked for on another thread is carried out on this one.
            std::thread([] { GetPlaylistServices().SkinMgr_UpdateSeekProgress(); }).join();
        },
        [&] {
            // Looked up one step after the request, so that the loop has had a turn to carry the
            // call over from the other thread.
            const auto calls = windows.Calls();
            const auto bar = std::find_if(calls.begin(), calls.end(),
                                          [](const auto& call) { return call.name == "progbar 1"; });
            ASSERT_NE(bar, calls.end());
            EXPECT_EQ(bar->thread, mainThread);
        },
        [&] {
            // A session end that was cancelled changes nothing.
            GQuorixWnd->SendMessage(WM_ENDSESSION, FALSE, 0);
            EXPECT_TRUE(GQuorixWnd->IsWindowVisible());
            EXPECT_TRUE(app.m_bWindowReady);
            ::GetClientRect(GQuorixWnd->GetSafeHwnd(), &client);
            ::MapWindowPoints(GQuorixWnd->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
            // The client area's corner was turned into screen coordinates just before this close,
            // because the window is gone by the time the saved position is compared with it.
            GQuorixWnd->PostMessage(WM_CLOSE);
        },
    });

    // FALSE is the result of a complete, normal run too: the window's loop has already run inside
    // InitInstance, so no further message loop is wanted. The result alone therefore does not tell
    // a good run from a failed start.
    EXPECT_FALSE(result);
    EXPECT_TRUE(stepsDone);
    EXPECT_FALSE(app.m_bImmediateExit);
    EXPECT_TRUE(app.IsShuttingDown());
    EXPECT_EQ(GPlayer, nullptr);
    EXPECT_EQ(GLoadingMgr, nullptr);
    EXPECT_EQ(GTaskMgr, nullptr);
    EXPECT_FALSE(HasService()) << "the services are removed with the managers";
    const auto names = windows.Names();
    // Gives the place of a name's first call, so that two places compare as an order in time. An
    // absent name gives the end of the list and would count as latest, which is why the two start
    // names are asserted to be there first.
    const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name); };
    ASSERT_TRUE(Contains(names, "splash-init") && Contains(names, "plugins-init"));
    EXPECT_LT(at("splash-init"), at("plugins-init"));
    // The plug-ins end once the files are written, after the steps that write them.
    EXPECT_LT(at("splash-exit"), at("plugins-exit"));

    for (const char* folder : {"skins", "cache", "templates", "output", "plugins", "library", "languages"})
        EXPECT_TRUE(fs::is_directory(home / folder)) << folder;
    EXPECT_TRUE(fs::exists(home / "quorix.cfg"));
    // The program's settings store still holds its values after the shut-down, so they can be read
    // here without loading the file again.
    EXPECT_FALSE(g_ConfigSettings.GetValue("quorix_cfg/window:center_on_launch").GetVariant(0).GetBool());
    CConfigValue& position = g_ConfigSettings.GetValue("quorix_cfg/window:position");
    EXPECT_EQ(position.GetVariant(0).GetInt(), client.left);
    EXPECT_EQ(position.GetVariant(1).GetInt(), client.top);

    // A database object of the test's own reads the file back, so the section is checked as it was
    // written to disk.
    DatabaseMgr database;
    database.Load();
    CMemFile* uptime = database.GetSection("Uptime", false);
    ASSERT_NE(uptime, nullptr);
    ASSERT_EQ(uptime->GetLength(), 16u);
    BYTE version[4] = {};
    uptime->Read(version, 4);
    // The low byte comes first, and the shift binds tighter than the or: bytes 108 and 0 give 108
    // + 0 * 256 = 108. A 1 in the second byte would make it 364.
    EXPECT_EQ(version[0] | version[1] << 8, 108);
}

// The sound card's libraries and set-up would hold up the window: the card
// opens once the window shows. SDL's dummy device stays open, so that its
// library tells whether the card did.
TEST_F(QuorixAppTest, TheSoundCardOpensOnceTheWindowShows)
{
    // Replaces the driver that SetUp chose, and has to come before the run, in which the card is
    // opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Starts as true, so the test also fails when the plug-in hook below is never called and
    // nothing was measured.
    bool openAtStart = true;
    windows.onPluginsInit = [&] { openAtStart = LibraryLoaded(kSdlLibrary); };
    bool windowShown = false;
    // Shown: its first picture is out, not only painted.
    RunStages({}, {{[] { return LibraryLoaded(kSdlLibrary); }, [&] {
                        // Sampled on the first tick that finds the library loaded; a card opened
                        // before the window's picture was out would leave this false.
                        windowShown = GQuorixWnd->IsWindowVisible() &&
                                      quorix::win::PictureShown(GQuorixWnd->GetSafeHwnd());
                    }}});
    EXPECT_FALSE(openAtStart);
    EXPECT_FALSE(unfinished) << "the card never opened";
    EXPECT_TRUE(windowShown);
    EXPECT_FALSE(LibraryLoaded(kSdlLibrary)) << "closed with the program";
}

TEST_F(QuorixAppTest, AManagerThatFailsToStartIsNamedAndWhatStartedIsStoppedInReverse)
{
    // Makes the recorded plug-in start report failure, which ends the run before there is a
    // window. No steps are needed, as no window loop comes to run them.
    windows.pluginsStart = false;
    EXPECT_FALSE(Run({}, {}));
    EXPECT_EQ(GQuorixWnd, nullptr) << "no window after a failed start";
    EXPECT_EQ(GLoadingMgr, nullptr) << "the loading thread was stopped and its manager deleted";
    EXPECT_FALSE(HasService());
    std::vector<std::string> lifecycle;
    // Keeps only the start and end calls, in the order they came, so that other recorded display
    // calls do not disturb the comparison.
    for (const std::string& name : windows.Names())
        if (name.find("-init") != std::string::npos || name.find("-exit") != std::string::npos)
            lifecycle.push_back(name);
    // The failed start was attempted, so its init is in the list, but it gets no exit. Only the
    // splash, which had started, is ended.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"splash-init", "plugins-init", "splash-exit"}));
    EXPECT_NE(ProgramLog().find("FATAL: The plug-in manager failed to start."), std::string::npos);
    EXPECT_TRUE(fs::exists(home / "Quorix.xdb")) << "the database that had started was shut down";
}

TEST_F(QuorixAppTest, AFileWhereAFolderBelongsStopsTheStartBeforeAnythingElse)
{
    // A plain file takes the name of a folder that the start wants to create.
    WriteBytes(home / "cache", "not a folder");
    EXPECT_FALSE(Run({}, {}));
    // The folders are made in order: skins comes before cache and exists, templates comes after it
    // and was never reached.
    EXPECT_TRUE(fs::is_directory(home / "skins"));
    EXPECT_FALSE(fs::exists(home / "templates"));
    EXPECT_FALSE(fs::exists(home / "quorix.cfg"));
    // No component was called at all, so the folder check comes before the first recorded start.
    EXPECT_TRUE(windows.Names().empty());
    const std::string expected = "FATAL: '" + (home / "cache").string() + "' is aspected to be a directory";
    EXPECT_NE(ProgramLog().find(expected), std::string::npos);
}

TEST_F(QuorixAppTest, TheEndOfTheSessionClosesTheWindowAndShutsDownAtOnce)
{
    // Sent, not posted: the handler runs inside this step, without a turn of the loop in between.
    EXPECT_FALSE(Run({}, {[] { GQuorixWnd->SendMessage(WM_ENDSESSION, TRUE, 0); }}));
    EXPECT_TRUE(stepsDone);
    EXPECT_TRUE(app.m_bImmediateExit);
    EXPECT_TRUE(app.IsShuttingDown());
    EXPECT_EQ(GPlayer, nullptr);
    EXPECT_TRUE(fs::exists(home / "quorix.cfg"));
}

TEST_F(QuorixAppTest, TheEndOfTheSessionDoesNotWaitForAnOpenBox)
{
    // Starts as the opposite of the expected answer, so only a box that really returned No can
    // make the test pass.
    bool answer = true;
    // Posted, so that the session's end arrives while the box is already open; a sent message
    // would be handled before the question was asked.
    EXPECT_FALSE(Run({}, EndThenAsk([] { GQuorixWnd->PostMessage(WM_ENDSESSION, TRUE, 0); },
                                    [&] { answer = SkinMessageBox_YesNo("Remove all songs?"); })));
    EXPECT_FALSE(closedByTest) << "the box kept the player running";
    EXPECT_FALSE(answer) << "a box ended by the session answers No";
    EXPECT_TRUE(app.m_bImmediateExit);
    EXPECT_EQ(GPlayer, nullptr);
}

// A quit ends the open box, and every box its handler asks for after it
// answers at once with its cancel choice: a Yes/No box No, the system's too.
TEST_F(QuorixAppTest, AQuitEndsTheOpenBoxAndAnswersEveryBoxAskedAfterItWithNo)
{
    bool first = true, second = true, system = true;
    // The close is still queued when the first box opens and ends that one from within. The second
    // and the system box are asked for when the quit is already under way and must not wait for a
    // key.
    EXPECT_FALSE(Run({}, EndThenAsk([] { GQuorixWnd->PostMessage(WM_CLOSE); }, [&] {
        first = SkinMessageBox_YesNo("Delete the file?");
        second = SkinMessageBox_YesNo("Remove the song from the list?");
        system = MessageBox_YesNo("Delete the file?");
    })));
    EXPECT_FALSE(closedByTest) << "a box asked for after the quit waited for the user";
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(system);
    EXPECT_EQ(GPlayer, nullptr);
}

TEST_F(QuorixAppTest, TheSessionManagersEndRequestTakesTheSamePathFromAnyThread)
{
    bool posted = false;
    // The request comes from a thread of its own, joined at once, so its result is set before the
    // step ends.
    std::deque<std::function<void()>> steps{[&] { std::thread([&] { posted = SessionEnd::Request(); }).join(); }};
    for (int i = 0; i < 400; ++i)
        steps.push_back([] {});
    // The fallback, some two seconds in. If the request works, the loop ends with steps left over
    // and stepsDone stays false; if it is lost, this step closes the window and stepsDone gives
    // that away.
    steps.push_back([] { GQuorixWnd->PostMessage(WM_CLOSE); });
    EXPECT_FALSE(Run({}, std::move(steps)));
    EXPECT_TRUE(posted);
    EXPECT_FALSE(stepsDone) << "the session's end closed the window";
    EXPECT_TRUE(app.m_bImmediateExit);
    EXPECT_TRUE(app.IsShuttingDown());
}

TEST_F(QuorixAppTest, AnEndOfTheSessionBeforeTheWindowIsReadyEndsItOnceItIs)
{
    // The result is false because nothing could be posted, yet the request is kept: the run below
    // has to find it and end by itself.
    EXPECT_FALSE(SessionEnd::Request()) << "no main loop takes it yet";
    std::deque<std::function<void()>> steps;
    for (int i = 0; i < 400; ++i)
        steps.push_back([] {});
    steps.push_back([] { GQuorixWnd->PostMessage(WM_CLOSE); });
    EXPECT_FALSE(Run({}, std::move(steps)));
    EXPECT_FALSE(stepsDone) << "the request was lost";
    EXPECT_TRUE(app.m_bImmediateExit);
    // The run used the request up. One still pending here would end the next start as well.
    EXPECT_FALSE(SessionEnd::TakeRequest()) << "taken once";
}

TEST_F(QuorixAppTest, ADroppedScriptIsRunAsTheFileItIsWhateverItsNameHolds)
{
    // The name holds quotes, a space and a word that looks like an option. Read as command line
    // text it would fall apart; taken as one path it leads to the script.
    const fs::path script = home / "say \"hi\" -exit.xrc";
    WriteBytes(script, "-exit\n");
    // Hides the fixture's member of the same name; the last step and the check at the end both use
    // this local one.
    bool closedByTest = false;
    std::deque<std::function<void()>> steps{[&] {
        RECT r{};
        ::GetWindowRect(GQuorixWnd->GetSafeHwnd(), &r);
        // The middle of the window in screen coordinates: edges at 100 and 300 give 200.
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ASSERT_TRUE(quorix::win::DropFiles({script.string()}, centre));
    }};
    // The script's "-exit" closes the window well before these run out.
    for (int i = 0; i < 200; ++i)
        steps.push_back([] {});
    steps.push_back([&] {
        closedByTest = true;
        GQuorixWnd->PostMessage(WM_CLOSE);
    });
    Run({}, std::move(steps));
    EXPECT_FALSE(closedByTest);
}

TEST_F(QuorixAppTest, ASongFromTheCommandLineIsLoadedAndThePlaylistSurvivesTheRestart)
{
    const std::string song = media::Wav("shell_start.wav", "1.0 sine 440");
    // The list may not exist yet at an early tick, so the pointer is tested before the count.
    Run({song}, CloseWhen([] { return GPlaylist && GPlaylist->GetSongCount() == 1; }));
    ASSERT_FALSE(closedByTest) << "the song was never loaded";
    EXPECT_TRUE(fs::exists(home / "Quorix.xpl")) << "the playlist is saved at shut-down";

    CQuorixApp again;
    // CloseWhen left this true. Its steps neither test their condition nor post a close while it
    // is set, so without the reset the second window would stay open.
    closing = false;
    // The pointers led into strings that ended with Run; the second start gets an array of its own
    // below.
    argv.clear();
    again.m_argc = 1;
    char name[] = "quorix";
    char* arguments[] = {name, nullptr};
    again.m_argv = arguments;
    bool loaded = false;
    // The script must exist before InitInstance, which holds the whole loop, and outlive it. The
    // condition stores its result as it returns it, because the list is gone after the shut-down.
    ModalScript script(CloseWhen([&] { return loaded = GPlaylist && GPlaylist->GetSongCount() == 1; }));
    again.InitInstance();
    EXPECT_TRUE(loaded) << "without arguments the saved playlist is loaded again";
}

TEST_F(QuorixAppTest, TheFilesOfAStartPlayTheFirstSongTheyYieldNotTheSavedPlaylist)
{
    const std::string saved = media::Wav("shell_saved.wav", "3.0 sine 440");
    const std::string a = media::Wav("shell_a.wav", "3.0 sine 330");
    const std::string b = media::Wav("shell_b.wav", "3.0 sine 550");
    const std::string list = (home / "two.m3u").string();
    WriteBytes(list, a + "\n" + b + "\n");
    // Each start closes once a song plays, stopped so that nothing resumes at the next start.
    auto start = [this](std::vector<std::string> arguments) {
        // Pointers into the argument strings are taken only after the program name is inserted,
        // since the insertion moves the strings. The strings last until the lambda returns, longer
        // than the application that reads them.
        std::vector<char*> pointers;
        arguments.insert(arguments.begin(), "quorix");
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        CQuorixApp again;
        again.m_argc = static_cast<int>(pointers.size());
        again.m_argv = pointers.data();
        closing = false;
        std::string playing;
        // The condition acts as well as tests: once a song plays it notes the path and stops the
        // player. It does so once, because CloseWhen asks no more after the first true.
        ModalScript script(CloseWhen([&] {
            if (!GPlayer || !GPlayer->GetCurrentSong() || !g_pAudioCore->IsPlaying())
                return false;
            playing = GPlayer->GetCurrentSong()->m_strPath.str();
            GPlayer->Stop();
            return true;
        }));
        again.InitInstance();
        return playing;
    };
    // Also prepares the cases below: this start leaves a saved playlist behind that the next one
    // must not play from.
    EXPECT_EQ(start({saved}), saved);
    struct Case {
        std::vector<std::string> arguments;
        std::string plays;
    };
    // Two files play the first, a list plays its first line, and a missing file is passed over for
    // the next argument.
    const Case cases[] = {
        {{a, b}, a},
        {{list}, a},
        {{(home / "missing.wav").string(), b}, b},
    };
    for (const Case& c : cases)
        EXPECT_EQ(start(c.arguments), c.plays) << c.arguments.front();
}

// The caption scrolls a song's title only while it is too wide to stand, and
// measures each title anew: the next song's short one stands.
TEST_F(QuorixAppTest, TheCaptionScrollsOnlyATitleTooWideToStand)
{
    const std::string wide = media::Wav("ATitleFarTooWideToStandInTheCaption.wav", "3.0 sine 440");
    const std::string narrow = media::Wav("Ab.wav", "3.0 sine 440");
    // Whether a step of the scroll changes the caption the song's title gives.
    const auto stepScrolls = [] {
        // Puts the caption back to its unscrolled state, so one scroll step is compared with a
        // known beginning.
        GQuorixWnd->UpdateTitle("");
        CString before, after;
        GQuorixWnd->GetWindowText(before);
        GQuorixWnd->ScrollCaption();
        GQuorixWnd->GetWindowText(after);
        return after != before;
    };
    // Builds the condition for one stage. Find gives -1 when the name is absent and a position
    // from 0 when it is there. The wide name holds no "Ab", so the second stage cannot begin on
    // the first song.
    const auto playing = [](const char* name) {
        return [name] {
            return g_pAudioCore && g_pAudioCore->IsPlaying() && GPlayer->GetCurrentListTitle().Find(name) >= 0;
        };
    };
    RunStages({wide, narrow}, {
        {playing("FarTooWide"), [&] {
            EXPECT_TRUE(stepScrolls());
            GPlayer->Next();
        }},
        {playing("Ab"), [&] {
            EXPECT_FALSE(stepScrolls());
            GPlayer->Stop();
        }},
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(QuorixAppTest, TheDisplayTasksRestWhileNothingPlays)
{
    const std::string song = media::Wav("shell_rest.wav", "3.0 sine 440");
    // The order matters: resting() walks this list and the results are compared as vectors, so the
    // shorter list in the first stage has to keep the same order.
    const std::vector<std::string> all = {"SeekSync",   "TimeSync",        "CaptionScroll",   "URLRecorder",
                                          "VolumeSync", "UpdateRadiodata", "VisibilityCheck", "TrayCheck"};
    const auto resting = [&] {
        std::vector<std::string> names;
        for (const std::string& name : all)
            if (GTaskMgr->FindTask(name.c_str())->IsResting())
                names.push_back(name);
        return names;
    };
    const auto playing = [] { return g_pAudioCore && g_pAudioCore->IsPlaying(); };
    RunStages({song}, {
        {playing, [&] {
            // The empty-bodied tasks rest whatever plays, the recorder's display while nothing is recorded,
            // the tray's check while no tray icon is shown.
            const std::vector<std::string> idle = {"URLRecorder", "VolumeSync", "UpdateRadiodata", "TrayCheck"};
            EXPECT_EQ(resting(), idle);
            EXPECT_TRUE(GTaskMgr->IsTaskExecuting("SeekSync"));
            GPlayer->Stop();
        }},
        {[] { return GTaskMgr->FindTask("SeekSync")->IsResting(); }, [&] {
            // SeekSync resting is the signal that the stop was noticed; by then the other seven
            // must rest too.
            EXPECT_EQ(resting(), all);
            EXPECT_TRUE(GTaskMgr->IsTaskExecuting("SeekSync")) << "resting is no suspension";
        }},
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(QuorixAppTest, ASongPlayingAtTheEndResumesAtItsOwnSpeedAfterTheRestart)
{
    const std::string song = media::Wav("shell_resume.wav", "3.0 sine 440");
    bool started = false;
    // The first tick that finds the song loaded sets the speed and plays, guarded by started so
    // that it happens once. The window closes while the song still plays, which is what gives the
    // next start something to resume.
    Run({song}, CloseWhen([&] {
        if (!started && GPlaylist && GPlaylist->GetSongCount() == 1) {
            g_pAudioCore->SetSpeed(3, 1.25f);
            GPlayer->Play();
            started = true;
        }
        return started && g_pAudioCore->IsPlaying();
    }));
    ASSERT_FALSE(closedByTest) << "the song never played";

    CQuorixApp again;
    closing = false;
    char name[] = "quorix";
    char* arguments[] = {name, nullptr};
    again.m_argc = 1;
    again.m_argv = arguments;
    float speed = 0.0f;
    ModalScript script(CloseWhen([&] {
        if (!g_pAudioCore || !g_pAudioCore->IsPlaying())
            return false;
        // Read while the song plays, as the audio core does not outlast the run.
        speed = g_pAudioCore->GetSpeed();
        return true;
    }));
    again.InitInstance();
    ASSERT_FALSE(closedByTest) << "the song did not resume";
    EXPECT_FLOAT_EQ(speed, 1.25f);
}

// A box or a wait that a handler holds after the main window closed still
// runs what other threads posted: a stream whose connect ends then starts
// nothing, so that no plug-in or on-screen display hears of a new song.
TEST_F(QuorixAppTest, AStreamThatConnectsOnceTheWindowClosedStartsNothing)
{
    media::IcyServer::Options options;
    options.body = ReadBytes(media::Mp3Of(media::Wav("shell_station.wav", "6.0 sine 440"), "shell_station.mp3"));
    // Holds the server's answer back until Release, so the connect is still open when the window
    // closes.
    options.hold = true;
    media::IcyServer server(options);
    bool closed = false, started = false;
    std::deque<std::function<void()>> steps;
    for (int i = 0; i < 1000; ++i)
        steps.push_back([&] {
            // Waits until the server has seen the request; once the window is closed, the
            // remaining steps do nothing.
            if (closed || server.Request().empty())
                return;
            closed = true;
            // Sent, so that the close is handled before the next line lets the stream connect.
            GQuorixWnd->SendMessage(WM_CLOSE);
            server.Release();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!started && std::chrono::steady_clock::now() < end) {
                // Does by hand what the loop of a box would do: runs the calls that other threads
                // posted. It goes on for up to five seconds, or until something starts, with -1 as
                // the id when no song has started.
                MainThreadCalls::RunWaiting();
                started = GPlayer->GetLastStartedSongID() != -1 || g_pAudioCore->IsPlaying();
                Sleep(10);
            }
        });
    steps.push_back([] { GQuorixWnd->PostMessage(WM_CLOSE); });
    EXPECT_FALSE(Run({server.Url()}, std::move(steps)));
    ASSERT_TRUE(closed) << "the stream never connected";
    EXPECT_FALSE(started) << "the stream started after the window closed";
}

// A desktop where another program holds the favourites key.
class MediaKeys : public quorix::win::HotKeyGrabber {
public:
    // The grabber is in place for as long as the object lives, so it has to be created before the
    // run and outlast it.
    MediaKeys() { quorix::win::InstallHotKeyGrabber(this); }
    ~MediaKeys() override { quorix::win::InstallHotKeyGrabber(nullptr); }
    bool Grab(UINT vk, UINT) override
    {
        // Once true it stays true, so one early grab is remembered to the end. A window that does
        // not exist yet counts as hidden.
        grabbedWhileHidden = grabbedWhileHidden || !GQuorixWnd || !GQuorixWnd->IsWindowVisible();
        if (vk == 0xAB)
            return false;
        // Only granted keys are counted; a refused one must not be released later, or the count
        // would fall below zero.
        ++held;
        return true;
    }
    void Release(UINT, UINT) override { --held; }

    int held = 0;
    bool grabbedWhileHidden = false;
};

TEST_F(QuorixAppTest, TheMediaKeysAreHeldWhileTheWindowIsUpAndOneHeldElsewhereIsLeftOut)
{
    MediaKeys keys;
    // Five keys are asked for and one is refused, so four held means that the taking is finished.
    RunStages({}, {{[&] { return keys.held == 4; }, [&] {
                        for (int i = 0; i < 4; ++i)
                            EXPECT_TRUE(GQuorixWnd->IsHotKeyRegistered(i)) << i;
                        EXPECT_FALSE(GQuorixWnd->IsHotKeyRegistered(4)) << "the favourites key is another program's";
                    }}});
    EXPECT_FALSE(unfinished) << "the keys were never taken";
    EXPECT_FALSE(keys.grabbedWhileHidden) << "the window's first picture waited for the keys";
    // Four grants and four releases give 0. A release of the refused key as well would give -1.
    EXPECT_EQ(keys.held, 0) << "closing the window gives the keys back";
}

}  // namespace
