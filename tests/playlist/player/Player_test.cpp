#include "tests/playlist/PlayerFixture.h"

#include "tests/TestFifo.h"
#include "tests/TestFiles.h"
#include "tests/TestWriteLimit.h"
#include "tests/playlist/PlaylistTestServices.h"
#include "tests/platform/audiolib/IcyServer.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <set>
#include <thread>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

using PlayerPlayback = PlayerTest;
using PlayerOrder = PlayerTest;
using PlayerControls = PlayerTest;
using PlayerRadio = PlayerTest;

void SetAndApply(CPlayer& player, const char* path, int value)
{
    SetSetting(path, ConfigKind_Bool, value);
    player.ApplySettings();
}

TEST_F(PlayerPlayback, PlayPauseResumeStop)
{
    Load(Songs(2));
    player->Play();
    EXPECT_EQ(PlayingIndex(), 0);
    EXPECT_TRUE(playlist->GetSongAt(0)->m_nFlags & SONGFLAG_ACTIVE);
    EXPECT_TRUE(services.Has("state 1 on"));

    player->Pause();
    EXPECT_TRUE(core->IsPaused());
    EXPECT_TRUE(services.Has("title (Paused) "));
    // Play on the paused song's row resumes it.
    playlist->Select_Single(0);
    player->Play();
    EXPECT_TRUE(core->IsPlaying());
    EXPECT_EQ(player->GetCurrentSong(), playlist->GetSongAt(0));

    player->Stop();
    EXPECT_TRUE(core->IsStopped());
    EXPECT_EQ(player->GetCurrentSong(), nullptr);
    EXPECT_FALSE(playlist->GetSongAt(0)->m_nFlags & SONGFLAG_ACTIVE);
    EXPECT_TRUE(services.Has("tray Quorix"));
    // Pause with nothing playing only forgets a pending start-paused.
    player->SetStartPaused(true);
    services.Clear();
    player->Pause();
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(PlayerPlayback, AnUnplayableSongBeepsAndStops)
{
    Load(Songs(1));
    CSong* song = playlist->GetSongAt(0);
    song->m_nFormat = SONGFORMAT_GROUPHEAD;
    player->PlayIndex(0);
    EXPECT_TRUE(core->IsStopped());
    song->m_nFormat = SONGFORMAT_WAV;
    std::filesystem::remove(song->m_strPath.GetString());
    player->PlayIndex(0);
    EXPECT_TRUE(core->IsStopped());
    EXPECT_NE(song->m_nError, 0);
}

TEST_F(PlayerPlayback, AParkedStateRefusesPlaybackUntilRestored)
{
    Load(Songs(2));
    player->PlayIndex(1);
    player->Seek(8, 44100 * 4);
    player->Pause();
    player->SaveStateAndStop();
    EXPECT_TRUE(player->HasSavedState());
    EXPECT_TRUE(core->IsStopped());
    player->SaveStateAndStop();
    player->PlayIndex(0);
    EXPECT_TRUE(core->IsStopped());

    player->RestoreState();
    EXPECT_FALSE(player->HasSavedState());
    EXPECT_EQ(player->GetCurrentSong(), playlist->GetSongAt(1));
    EXPECT_TRUE(core->IsPaused());
    EXPECT_GE(core->GetPositionBytes(), 44100u * 4);
    player->RestoreState();
    EXPECT_EQ(player->GetCurrentSong(), playlist->GetSongAt(1));
}

// A restored session starts its song paused: the engine pauses, and the
// title, tray and splash shown for the new song say so. The flag serves one start.
TEST_F(PlayerPlayback, ASongStartedPausedIsShownPausedAndTheNextStartPlays)
{
    Load(Songs(2));
    auto last = [&](const std::string& kind) {
        std::lock_guard<std::mutex> guard(services.lock);
        for (auto call = services.calls.rbegin(); call != services.calls.rend(); ++call)
            if (call->rfind(kind, 0) == 0)
                return *call;
        return std::string();
    };
    player->SetStartPaused(true);
    player->PlayIndex(1);
    EXPECT_TRUE(core->IsPaused());
    EXPECT_EQ(last("title "), "title (Paused) ");
    EXPECT_EQ(last("tray "), "tray (Paused) " + std::string(playlist->GetSongAt(1)->m_strListTitle.GetString()));
    EXPECT_EQ(last("splash "), "splash (Paused) #" + std::to_string(playlist->GetSongAt(1)->m_nSongID));
    // New settings while paused keep the title's prefix.
    player->ApplySettings();
    EXPECT_EQ(last("title "), "title (Paused) ");

    player->PlayIndex(0);
    EXPECT_TRUE(core->IsPlaying());
    EXPECT_EQ(last("title "), "title ");
}

TEST_F(PlayerPlayback, RepeatEndsWhenAnotherSongStarts)
{
    Load(Songs(2));
    player->PlayIndex(0);
    player->SetRepeatSongID(static_cast<int32_t>(playlist->GetSongAt(0)->m_nSongID));
    player->PlayIndex(0);
    EXPECT_NE(player->GetRepeatSongID(), -1);
    player->PlayIndex(1);
    EXPECT_EQ(player->GetRepeatSongID(), -1);
}

// "Update all songs" drops an unreadable song on its own thread while the
// song plays: the player lets go of it before it is freed.
TEST_F(PlayerPlayback, AnUpdateThatDropsThePlayingSongStopsThePlayerFirst)
{
    ActionTask task;
    SetSetting("quorix_cfg/playlist:remove_on_error", ConfigKind_Bool, 1);
    SetSetting("quorix_cfg/playlist:try_to_parse_filename", ConfigKind_Bool, 0);
    Load(Songs(2, "5"));
    player->PlayIndex(0);
    ASSERT_EQ(PlayingIndex(), 0);
    const DWORD dropped = playlist->GetSongAt(0)->m_nSongID;
    std::filesystem::remove(playlist->GetSongAt(0)->m_strPath.GetString());

    playlist->UpdateSongs(1);
    ASSERT_TRUE(task.WaitIdle(*playlist));
    ASSERT_EQ(playlist->GetSongByID(dropped), nullptr);
    PumpWaiting();
    EXPECT_TRUE(core->IsStopped());
    EXPECT_EQ(player->GetCurrentSong(), nullptr);
    EXPECT_EQ(playlist->GetSongCount(), 1);
}

// The song removed on another thread asks the main thread to stop it; a song
// the user starts before that call runs plays on.
TEST_F(PlayerPlayback, AStopForARemovedSongSparesTheSongStartedMeanwhile)
{
    Load(Songs(2, "5"));
    player->PlayIndex(0);
    const DWORD removed = playlist->GetSongAt(0)->m_nSongID;
    const DWORD other = playlist->GetSongAt(1)->m_nSongID;
    std::thread([&] {
        EXPECT_TRUE(player->IsPlayingSong(removed));
        playlist->RemoveSongAt(0, false, false, ACCESS_ID_NONE, false, true);
    }).join();
    player->PlayIndex(0);
    ASSERT_EQ(player->GetCurrentSong()->m_nSongID, other);
    PumpWaiting();
    EXPECT_EQ(PlayingIndex(), 0);
    EXPECT_TRUE(player->IsPlayingSong(other));
}

// The song chosen to play next is removed on another thread, and another
// song is chosen before the clear that names it reaches the main thread: the
// new choice stays.
TEST_F(PlayerPlayback, AClearForARemovedSongSparesTheChoiceMadeMeanwhile)
{
    // The first song plays; the other two are chosen in turn.
    Load(Songs(3, "5"));
    const DWORD removed = playlist->GetSongAt(1)->m_nSongID;
    const DWORD other = playlist->GetSongAt(2)->m_nSongID;
    player->SetPlayAsNextSongID(static_cast<int32_t>(removed));
    std::thread([&] { playlist->RemoveSongAt(1, false, false, ACCESS_ID_NONE, false, true); }).join();
    player->SetPlayAsNextSongID(static_cast<int32_t>(other));
    PumpWaiting();
    EXPECT_EQ(player->GetPlayAsNextSongID(), static_cast<int32_t>(other));

    // A clear that finds its own song still chosen clears it.
    std::thread([&] { playlist->RemoveSongAt(1, false, false, ACCESS_ID_NONE, false, true); }).join();
    PumpWaiting();
    EXPECT_EQ(player->GetPlayAsNextSongID(), -1);
}

// The update of all songs holds the playlist's lock while it re-reads the
// playing song; the main thread shows the song's title meanwhile without
// waiting for the lock, and the rebuilt title once the update is done.
TEST_F(PlayerPlayback, TitlesShownWhileAnUpdateRewritesThemDoNotWaitForIt)
{
    ActionTask task;
    SetSetting("quorix_cfg/playlist:remove_on_error", ConfigKind_Bool, 0);
    SetSetting("quorix_cfg/playlist:try_to_parse_filename", ConfigKind_Bool, 0);
    Load(Songs(1, "5"));
    player->PlayIndex(0);
    const std::string title = playlist->GetSongAt(0)->m_strListTitle.GetString();
    UnorderedPause probing;
    services.onProbe = [&] { probing.Hold(); };
    playlist->UpdateSongs(1);
    const bool reached = probing.WaitReached();
    player->Pause();
    probing.Release();
    ASSERT_TRUE(reached);
    EXPECT_TRUE(services.Has("tray (Paused) " + title));
    ASSERT_TRUE(task.WaitIdle(*playlist));
    services.onProbe = nullptr;
    PumpWaiting();
    player->Resume();
    EXPECT_TRUE(services.Has("tray " + std::string(playlist->GetSongAt(0)->m_strListTitle.GetString())));
}

TEST_F(PlayerOrder, LinearNextWrapsOnlyWithLoop)
{
    Load(Songs(3));
    SetAndApply(*player, "quorix_cfg/playlist:loop_total_playlist", 0);
    player->PlayIndex(2);
    player->Next();
    EXPECT_EQ(PlayingIndex(), -1);
    // No current song and no selection, loop off: nothing plays.
    player->Next();
    EXPECT_EQ(PlayingIndex(), -1);

    SetAndApply(*player, "quorix_cfg/playlist:loop_total_playlist", 1);
    player->PlayIndex(2);
    player->Next();
    EXPECT_EQ(PlayingIndex(), 0);
    player->Prev();
    EXPECT_EQ(PlayingIndex(), 2);
}

TEST_F(PlayerOrder, EverySongFailingEndsWithTheBox)
{
    Load(Songs(3));
    for (int i = 0; i < 3; ++i)
        playlist->GetSongAt(i)->m_nError = 1;
    for (auto step : {&CPlayer::Next, &CPlayer::Prev}) {
        services.Clear();
        (player.get()->*step)();
        EXPECT_EQ(services.Count(std::string("error: ") + NO_SONG_AVAILABLE_TEXT), 1);
        EXPECT_TRUE(core->IsStopped());
    }
    // In shuffle both directions say so too, Prev also with a history of
    // songs that failed since they played.
    player->SetShuffle(true);
    for (auto step : {&CPlayer::Next, &CPlayer::Prev, &CPlayer::Prev_Shuffle}) {
        services.Clear();
        (player.get()->*step)();
        EXPECT_EQ(services.Count(std::string("error: ") + NO_SONG_AVAILABLE_TEXT), 1);
        EXPECT_TRUE(core->IsStopped());
    }
    for (int i = 0; i < 3; ++i)
        playlist->GetSongAt(i)->m_nError = 0;
    player->PlayIndex(0);
    player->PlayIndex(1);
    for (int i = 0; i < 3; ++i)
        playlist->GetSongAt(i)->m_nError = 1;
    services.Clear();
    player->Prev();
    EXPECT_EQ(services.Count(std::string("error: ") + NO_SONG_AVAILABLE_TEXT), 1);
    EXPECT_TRUE(core->IsStopped());
}

// Once the first press has taken the failing songs out of the shuffle
// round, every further press says it again, with the history off or on.
TEST_F(PlayerOrder, EveryPressInShuffleThatFindsNoSongShowsTheBox)
{
    Load(Songs(3));
    for (int i = 0; i < 3; ++i)
        playlist->GetSongAt(i)->m_nError = 1;
    player->SetShuffle(true);
    for (const int history : {0, 1}) {
        SetAndApply(*player, "quorix_cfg/playback/history:enabled", history);
        for (auto step : {&CPlayer::Next, &CPlayer::Next, &CPlayer::Prev, &CPlayer::Prev}) {
            services.Clear();
            (player.get()->*step)();
            EXPECT_EQ(services.Count(std::string("error: ") + NO_SONG_AVAILABLE_TEXT), 1) << "history " << history;
            EXPECT_TRUE(core->IsStopped());
        }
    }
}

TEST_F(PlayerOrder, HistoryStepsBackAndForward)
{
    SetAndApply(*player, "quorix_cfg/playback/history:use_only_for_shuffle", 0);
    Load(Songs(4));
    for (int i = 0; i < 3; ++i)
        player->PlayIndex(i);
    const int32_t expected[] = {1, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        if (i < 2)
            player->Prev();
        else
            player->Next();
        EXPECT_EQ(PlayingIndex(), expected[i]) << i;
    }
    EXPECT_EQ(player->GetForwardHistoryCount(), 0);
}

TEST_F(PlayerOrder, HistoryKeepsItsSize)
{
    SetSetting("quorix_cfg/playback/history:size", ConfigKind_Int, 1);
    SetAndApply(*player, "quorix_cfg/playback/history:use_only_for_shuffle", 0);
    Load(Songs(3));
    for (int i = 0; i < 3; ++i)
        player->PlayIndex(i);
    ASSERT_EQ(player->GetHistoryCount(), 1);
    EXPECT_EQ(player->GetHistoryEntry(0), static_cast<int32_t>(playlist->GetSongAt(1)->m_nSongID));
}

TEST_F(PlayerOrder, ShuffleDrawsEachSongOncePerRound)
{
    Load(Songs(4));
    // The first song loaded after start-up plays, which takes it out of the pool.
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }));
    player->SetShuffle(true);
    std::set<int32_t> played;
    for (int i = 0; i < 3; ++i) {
        player->Next();
        played.insert(PlayingIndex());
    }
    EXPECT_EQ(played, (std::set<int32_t>{1, 2, 3}));
    // Back through the history.
    player->Prev();
    EXPECT_TRUE(played.count(PlayingIndex()));
}

TEST_F(PlayerOrder, ShuffleStartsANewRoundWhenOnlySongsWithErrorsAreLeftInIt)
{
    Load(Songs(3));
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }));
    // Failed after it joined the round, as a stream that could not be reached.
    playlist->GetSongAt(2)->m_nError = 1;
    player->SetShuffle(true);
    player->Next();
    EXPECT_EQ(PlayingIndex(), 1);
    player->Next();
    EXPECT_EQ(PlayingIndex(), 0) << "the new round did not start from the songs that can play";
    EXPECT_FALSE(services.Has(std::string("error: ") + NO_SONG_AVAILABLE_TEXT));

    for (int i = 0; i < 2; ++i)
        playlist->GetSongAt(i)->m_nError = 1;
    player->Next();
    EXPECT_EQ(services.Count(std::string("error: ") + NO_SONG_AVAILABLE_TEXT), 1);
    EXPECT_TRUE(core->IsStopped());
}

TEST_F(PlayerOrder, OneSongInShufflePlaysIt)
{
    Load(Songs(1));
    player->SetShuffle(true);
    player->Next_Shuffle();
    EXPECT_EQ(PlayingIndex(), 0);
    player->Prev_Shuffle();
    EXPECT_EQ(PlayingIndex(), 0);
}

TEST_F(PlayerOrder, FavouritesOnlyStepsBetweenFavourites)
{
    Load(Songs(5));
    playlist->Favorite_Switch(playlist->GetSongAt(1), false, ACCESS_ID_NONE);
    playlist->Favorite_Switch(playlist->GetSongAt(3), false, ACCESS_ID_NONE);
    PumpUntil([] { return false; }, 50ms);
    player->SetFavoritesOnly(true);
    ASSERT_TRUE(player->IsFavoritesOnlyEffective());
    player->PlayIndex(0);
    player->Next();
    EXPECT_EQ(PlayingIndex(), 1);
    player->Next();
    EXPECT_EQ(PlayingIndex(), 3);
    // Past the last favourite with loop off: stop.
    SetAndApply(*player, "quorix_cfg/playlist:loop_total_playlist", 0);
    player->Next();
    EXPECT_EQ(PlayingIndex(), -1);
}

// Loop off: from a song outside the favourites' rows the nearest favourite
// in the step's direction plays; past them the step stops.
TEST_F(PlayerOrder, FavouritesOnlyWithoutLoopReachesTheFavouritesFromOutsideThem)
{
    Load(Songs(6));
    playlist->Favorite_Switch(playlist->GetSongAt(2), false, ACCESS_ID_NONE);
    playlist->Favorite_Switch(playlist->GetSongAt(3), false, ACCESS_ID_NONE);
    PumpUntil([] { return false; }, 50ms);
    player->SetFavoritesOnly(true);
    ASSERT_TRUE(player->IsFavoritesOnlyEffective());
    SetAndApply(*player, "quorix_cfg/playlist:loop_total_playlist", 0);
    const struct {
        int32_t from;
        void (CPlayer::*step)();
        int32_t playing;
    } cases[] = {
        {0, &CPlayer::Next, 2}, {5, &CPlayer::Prev, 3}, {3, &CPlayer::Next, -1}, {2, &CPlayer::Prev, -1},
    };
    for (const auto& test : cases) {
        player->PlayIndex(test.from);
        (player.get()->*test.step)();
        EXPECT_EQ(PlayingIndex(), test.playing) << "from " << test.from;
    }
}

TEST_F(PlayerOrder, AutoAdvanceFollowsPlayAsNextThenRepeatThenTheOrder)
{
    Load(Songs(3, "0.3"));
    player->PlayIndex(0);
    player->SetRepeatSongID(static_cast<int32_t>(playlist->GetSongAt(0)->m_nSongID));
    player->SetPlayAsNextSongID(static_cast<int32_t>(playlist->GetSongAt(2)->m_nSongID));
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 2; }));
    // The end of song 2 leads to song 0 (loop), whose end repeats nothing now.
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 1; }));
    // Every song fails from here on.
    for (int i = 0; i < 3; ++i)
        playlist->GetSongAt(i)->m_nError = 1;
    ASSERT_TRUE(PumpUntil([&] { return services.Has(std::string("error: ") + NO_SONG_AVAILABLE_TEXT); }));
    EXPECT_TRUE(core->IsStopped());
    EXPECT_TRUE(services.offMainThread.empty()) << services.offMainThread.front();
}

TEST_F(PlayerOrder, AutoAdvanceDoesNothingAtShutDownAndStopsWhenOff)
{
    Load(Songs(2));
    player->PlayIndex(0);
    services.shuttingDown = true;
    player->AutoAdvance();
    EXPECT_EQ(PlayingIndex(), 0);
    services.shuttingDown = false;
    SetAndApply(*player, "quorix_cfg/playlist:auto_advance", 0);
    player->AutoAdvance();
    EXPECT_EQ(PlayingIndex(), -1);
}

// The end of a song is handled on the main thread after a command that the
// user gave meanwhile: the advance it asks for belongs to the stream that
// ended, and leaves the player as the command left it.
TEST_F(PlayerOrder, AnEndQueuedBeforeACommandDoesNotMoveThePlayerAfterIt)
{
    Load(Songs(5, "0.3"));
    const struct {
        const char* command;
        std::function<void()> run;
        int32_t playing;
    } cases[] = {
        {"Stop", [&] { player->Stop(); }, -1},
        {"Next", [&] { player->Next(); }, 1},
        {"a double-click on row 3", [&] { player->PlayIndex(3); }, 3},
    };
    for (const auto& c : cases) {
        player->PlayIndex(0);
        PumpWaiting();
        // The song ends and its end waits for the main thread.
        ASSERT_TRUE(WaitFor([&] { return core->IsStopped() && MessageWaiting(); })) << c.command;
        c.run();
        PumpWaiting();
        EXPECT_EQ(PlayingIndex(), c.playing) << c.command;
        player->Stop();
    }
}

TEST_F(PlayerControls, SeekReachesTheCoreAndTheButtons)
{
    Load(Songs(1));
    player->PlayIndex(0);
    player->Pause();
    services.Clear();
    player->Seek(8, 44100 * 4);
    EXPECT_GE(core->GetPositionBytes(), 44100u * 4);
    EXPECT_TRUE(services.Has("state 13 on"));
    EXPECT_TRUE(services.Has("seek bar"));
    services.Clear();
    services.fastSeekLocked = true;
    player->Seek(4, -1);
    EXPECT_FALSE(services.Has("state 13 on"));
    EXPECT_TRUE(services.Has("time"));
    // Nothing to seek: no display changes.
    player->Stop();
    services.Clear();
    player->Seek(8, 0);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(PlayerControls, AForwardSeekPastTheEndOfAPausedSongEndsFastForward)
{
    Load(Songs(1));
    player->PlayIndex(0);
    player->Pause();
    services.Clear();
    player->Seek(3, 100000);
    EXPECT_TRUE(services.Has("state 12 off"));
    EXPECT_TRUE(services.Has("state 13 off"));
    EXPECT_FALSE(services.Has("state 13 on"));
    // One step back from the end is inside again.
    services.Clear();
    player->Seek(6, 0);
    EXPECT_TRUE(services.Has("state 13 on"));
}

TEST_F(PlayerControls, VolumeInAllThreeModes)
{
    player->SetVolume(2, 40.0f);
    EXPECT_EQ(core->GetVolume(), 40.0f);
    player->SetVolume(0, 0.0f);
    EXPECT_EQ(core->GetVolume(), 42.5f);
    player->SetVolume(1, 0.0f);
    EXPECT_EQ(core->GetVolume(), 40.0f);
    EXPECT_EQ(services.Count("volume bar"), 3);

    services.volumeLocked = true;
    player->SetVolume(2, 90.0f);
    EXPECT_EQ(core->GetVolume(), 40.0f);
    EXPECT_EQ(services.Count("volume bar"), 3);
    services.volumeLocked = false;

    for (int type : {1, 2}) {
        SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, type);
        core->ApplyConfig();
        player->SetVolume(2, 70.0f + static_cast<float>(type));
        EXPECT_EQ(audio.mixerVolume, 70.0f + static_cast<float>(type));
    }
}

TEST_F(PlayerControls, SpeedAndEqualizerReachTheCore)
{
    player->SetChannelAttribute(3, 1.5f);
    EXPECT_FLOAT_EQ(core->GetSpeed(), 1.5f);
    EXPECT_TRUE(services.Has("message 2"));
    player->SetChannelAttribute(2, 1.0f);
    EXPECT_FLOAT_EQ(core->GetSpeed(), 1.0f);

    const float sliders[10] = {0, 10, 25, 40, 50, 50, 60, 75, 90, 100};
    std::copy(std::begin(sliders), std::end(sliders), services.bands);
    player->ApplyEqualizerBands();
    EXPECT_EQ(core->GetEqualizerBand(0), 0.0f);
    player->EnableEqualizer(true);
    for (int band = 0; band < 10; ++band)
        EXPECT_FLOAT_EQ(core->GetEqualizerBand(band), (50.0f - sliders[band]) * 0.3f) << band;
    EXPECT_FLOAT_EQ(core->GetEqualizerBand(0), 15.0f);
    EXPECT_FLOAT_EQ(core->GetEqualizerBand(9), -15.0f);
}

media::IcyServer::Options RadioOptions(const std::string& body)
{
    media::IcyServer::Options options;
    options.body = body;
    options.bytesPerSecond = 64000;
    options.burst = 32768;
    return options;
}

std::string RadioBody()
{
    return ReadBytes(media::Mp3Of(media::Wav("radio.wav", "6.0 sine 440 vol 0.5"), "radio.mp3"));
}

TEST_F(PlayerRadio, AStreamIsPlayedAndRecordedByteExact)
{
    const std::string body = RadioBody();
    media::IcyServer server(RadioOptions(body));
    CString text;
    EXPECT_FALSE(player->RequestRecording("x.mp3", false, text));
    EXPECT_EQ(text, "Recording not possible: No Shout|Icecast-Stream to record.");

    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }, 5s));
    EXPECT_EQ(player->GetCurrentSong()->m_strIcyName, "Test Radio");
    services.Clear();
    player->Seek(8, 0);
    EXPECT_TRUE(services.calls.empty());

    const std::string file = (media::Folder() / "recorded.mp3").string();
    // A replaced file holds the recording and none of its old bytes.
    WriteBytes(file, "old bytes");
    ASSERT_TRUE(player->RequestRecording(file.c_str(), true, text)) << text.GetString();
    ASSERT_TRUE(WaitFor([&] { return player->GetRecordedBytes() > 20000; }));
    player->SetRecorderCommand2();
    ASSERT_TRUE(WaitFor([&] { return player->GetRecorderState() == RECORDER_IDLE; }));
    const std::string recorded = ReadBytes(file);
    ASSERT_GT(recorded.size(), 20000u);
    EXPECT_NE(body.find(recorded), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return services.Has("recorder"); }));
}

TEST_F(PlayerRadio, AFailedWriteEndsTheRecordingWithAWordThatNamesTheSystemsError)
{
    media::IcyServer server(RadioOptions(RadioBody()));
    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }, 5s));
    // A recording whose folder is a file cannot start, whether it appends or replaces.
    const std::filesystem::path notFolder = media::Folder() / "notes.txt";
    WriteBytes(notFolder, "no folder");
    const std::string inFile = (notFolder / "rec.mp3").string();
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        services.Clear();
        CString text;
        ASSERT_TRUE(player->RequestRecording(inFile.c_str(), replace, text)) << text.GetString();
        ASSERT_TRUE(PumpUntil([&] {
            return services.Has("error: Recording not possible: Unable to write '" + inFile + "' (Not a directory).");
        }, 10s));
        EXPECT_EQ(player->GetRecorderState(), RECORDER_IDLE);
    }
    // A recording under way that finds no more room (here: the file-size limit).
    const std::filesystem::path file = media::Folder() / "rec.mp3";
    CString text;
    ASSERT_TRUE(player->RequestRecording(file.c_str(), false, text)) << text.GetString();
    ASSERT_TRUE(WaitFor([&] { return player->GetRecordedBytes() > 0; }));
    {
        const WriteLimit full(std::filesystem::file_size(file));
        ASSERT_TRUE(PumpUntil([&] {
            return services.Has("error: Recording not possible: Unable to write '" + file.string() +
                                "' (File too large).");
        }, 10s));
    }
    EXPECT_EQ(player->GetRecorderState(), RECORDER_IDLE);
    EXPECT_TRUE(services.offMainThread.empty()) << services.offMainThread.front();
}

// A radio whose server stalls after its first 16 KiB, played with a short network buffer.
media::IcyServer::Options StallingRadioOptions()
{
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 500);
    media::IcyServer::Options options = RadioOptions(RadioBody());
    options.bytesPerSecond = 0;
    options.stallAfter = 16384;
    return options;
}

// The temporary files of saves in the folder (none are to be left).
size_t TemporariesIn(const std::filesystem::path& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().find(".quorix-") != std::string::npos;
    return count;
}

TEST_F(PlayerRadio, ARecordingNeverWaitsOnAFifoNorWritesThroughALink)
{
    media::IcyServer server(RadioOptions(RadioBody()));
    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }, 5s));
    const std::filesystem::path folder = media::Folder() / "targets";
    std::filesystem::create_directories(folder);
    const std::filesystem::path fifo = folder / "fifo.mp3", victim = folder / "notes.txt", link = folder / "link.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    WriteBytes(victim, "the user's notes");
    std::filesystem::create_symlink(victim, link);

    const struct {
        std::filesystem::path path;
        bool replace;
    } targets[] = {{fifo, false}, {fifo, true}, {link, false}, {link, true}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.path.string() + (target.replace ? " replaced" : " appended"));
        services.Clear();
        CString text;
        ASSERT_TRUE(player->RequestRecording(target.path.c_str(), target.replace, text)) << text.GetString();
        // The main thread asks the recorder's state while the stream's thread opens the file.
        EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] {
            EXPECT_TRUE(WaitFor([&] { return player->GetRecorderCommand() == RECORDER_CMD_NONE; }));
        }));
        EXPECT_TRUE(PumpUntil([&] {
            return services.Has("error: Recording not possible: Unable to write '" + target.path.string() + "'.");
        }, 10s));
        EXPECT_EQ(player->GetRecorderState(), RECORDER_IDLE);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(victim), "the user's notes");
    EXPECT_EQ(TemporariesIn(folder), 0u);
}

TEST_F(PlayerRadio, AReplaceThatCannotWriteKeepsTheOldRecording)
{
    media::IcyServer server(RadioOptions(RadioBody()));
    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }, 5s));
    const std::filesystem::path file = media::Folder() / "kept.mp3";
    WriteBytes(file, "the old recording");
    CString text;
    {
        // A full disk: not one byte of the new recording fits.
        const WriteLimit full(0);
        ASSERT_TRUE(player->RequestRecording(file.c_str(), true, text)) << text.GetString();
        ASSERT_TRUE(WaitFor([&] { return player->GetRecorderCommand() == RECORDER_CMD_NONE; }));
    }
    EXPECT_TRUE(PumpUntil([&] {
        return services.Has("error: Recording not possible: Unable to write '" + file.string() + "' (File too large).");
    }, 10s));
    EXPECT_EQ(player->GetRecorderState(), RECORDER_IDLE);
    EXPECT_EQ(ReadBytes(file), "the old recording");
    EXPECT_EQ(TemporariesIn(media::Folder()), 0u);
}

TEST_F(PlayerRadio, AReplaceWhoseDownloadEndsBeforeAnyDataKeepsTheOldRecording)
{
    auto server = std::make_unique<media::IcyServer>(StallingRadioOptions());
    loading->HandleFileInput_AppendAndPlay(server->Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return CurrentSongStarted(); }, 5s));
    ASSERT_TRUE(WaitFor([&] { return core->GetState() == BASS_ACTIVE_STALLED; }));
    const std::filesystem::path file = media::Folder() / "kept.mp3";
    WriteBytes(file, "the old recording");
    CString text;
    ASSERT_TRUE(player->RequestRecording(file.c_str(), true, text)) << text.GetString();
    // The stream ends with no more data: the request meets only the end of the download.
    server.reset();
    ASSERT_TRUE(WaitFor([&] { return player->GetRecorderCommand() == RECORDER_CMD_NONE; }));
    EXPECT_EQ(player->GetRecorderState(), RECORDER_IDLE);
    EXPECT_EQ(ReadBytes(file), "the old recording");
    EXPECT_EQ(TemporariesIn(media::Folder()), 0u);
}

TEST_F(PlayerRadio, AStallStopsOnTheMainThreadAndARecoveryClearsTheError)
{
    media::IcyServer server(StallingRadioOptions());
    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return CurrentSongStarted(); }, 5s));
    CSong* song = player->GetCurrentSong();

    // A second request before the first was handled is refused.
    CString text;
    ASSERT_TRUE(WaitFor([&] { return core->GetState() == BASS_ACTIVE_STALLED; }));
    ASSERT_TRUE(player->RequestRecording((media::Folder() / "r.mp3").c_str(), false, text));
    EXPECT_FALSE(player->RequestRecording((media::Folder() / "r.mp3").c_str(), false, text));
    EXPECT_EQ(text, "Recording not possible: Recorder has not handled previous command.");

    // Stalled and recovered before the main thread looked: stopped, without error.
    server.Resume();
    ASSERT_TRUE(WaitFor([&] { return core->GetState() == BASS_ACTIVE_PLAYING; }));
    EXPECT_NE(player->GetCurrentSong(), nullptr);
    // The stall stops the song; its recovery, reported after it (later on a
    // busy machine), clears the error.
    ASSERT_TRUE(PumpUntil([&] { return player->GetCurrentSong() == nullptr; }));
    EXPECT_TRUE(PumpUntil([&] { return song->m_nError == 0; }));
    EXPECT_TRUE(services.offMainThread.empty()) << services.offMainThread.front();
}

media::IcyServer::Options HeldRadioOptions()
{
    media::IcyServer::Options options = RadioOptions(RadioBody());
    options.hold = true;
    return options;
}

// Long enough for a connect released to end and its report to arrive.
void PumpAWhile()
{
    PumpUntil([] { return false; }, 1500ms);
}

// A stream connects while the playlist's lock is free and the command that
// started it has returned; it starts once its connect ends, unless a command
// given meanwhile (Stop, another song, the stream's removal) or the end of
// the program came first. Calls posted before the command run after it.
TEST_F(PlayerRadio, AStreamStartsWhenItConnectsUnlessALaterCommandCameFirst)
{
    Load(Songs(2, "30"));
    const DWORD first = playlist->GetSongAt(0)->m_nSongID, second = playlist->GetSongAt(1)->m_nSongID;
    const struct {
        const char* name;
        std::function<void(int32_t stream)> later;
        bool streamStarts;
        DWORD lastStarted;  // 0: the stream
    } cases[] = {
        {"nothing", [](int32_t) {}, true, 0},
        {"Stop", [&](int32_t) { player->Stop(); }, false, first},
        {"another song", [&](int32_t) { player->PlayIndex(1); }, false, second},
        {"the stream's removal",
         [&](int32_t stream) { playlist->RemoveSongAt(stream, true, true, ACCESS_ID_NONE, false, true); }, false, first},
        {"the end", [&](int32_t) { services.shuttingDown = true; }, false, first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media::IcyServer server(HeldRadioOptions());
        Load({server.Url()});
        const int32_t stream = playlist->GetSongCount() - 1;
        const DWORD streamID = playlist->GetSongAt(stream)->m_nSongID;
        player->PlayIndex(0);
        ASSERT_EQ(PlayingIndex(), 0);

        bool ran = false, lockFree = false;
        MainThreadCalls::Post([&] {
            ran = true;
            lockFree = PlaylistLockFreeForOthers();
            c.later(stream);
            server.Release();
        });
        player->PlayID(static_cast<int32_t>(streamID), true);
        EXPECT_FALSE(ran) << "the command waited for the connect";
        ASSERT_TRUE(PumpUntil([&] { return ran; }));
        EXPECT_TRUE(lockFree) << "the playlist stayed locked during the connect";
        if (c.streamStarts) {
            EXPECT_TRUE(PumpUntil([&] { return PlayingIndex() == stream && CurrentSongStarted(); }, 10s));
        } else {
            PumpAWhile();
        }
        EXPECT_EQ(static_cast<DWORD>(player->GetLastStartedSongID()), c.lastStarted ? c.lastStarted : streamID);
        if (const CSong* song = playlist->GetSongByID(streamID)) {
            EXPECT_EQ(song->m_nError, 0);
        }
        services.shuttingDown = false;
        player->Stop();
    }
    EXPECT_FALSE(services.songChangedUnderLock);
}

// Pause and a seek given while a stream connects leave the song it replaces
// in its place, silent; the stream then starts paused.
TEST_F(PlayerRadio, PauseAndSeekWhileAStreamConnectsSilenceTheOldSongAndTheStreamStartsPaused)
{
    Load(Songs(1, "30"));
    media::IcyServer server(HeldRadioOptions());
    Load({server.Url()});
    player->PlayIndex(0);
    ASSERT_EQ(PlayingIndex(), 0);
    QWORD before = 0, after = 0;
    bool pausedOld = false;
    MainThreadCalls::Post([&] {
        before = core->GetPositionBytes();
        player->Seek(8, static_cast<int64_t>(before + 10 * 176400));
        after = core->GetPositionBytes();
        player->Pause();
        pausedOld = core->IsPaused();
        server.Release();
    });
    player->PlayIndex(1);
    const int32_t streamID = static_cast<int32_t>(playlist->GetSongAt(1)->m_nSongID);
    ASSERT_TRUE(PumpUntil([&] { return player->GetLastStartedSongID() == streamID; }, 10s));
    EXPECT_LT(after, before + 176400) << "the seek moved the song being replaced";
    EXPECT_TRUE(pausedOld);
    EXPECT_TRUE(core->IsPaused()) << "the stream did not start paused";
    EXPECT_TRUE(services.Has("title (Paused) "));

    // Play on its row resumes it.
    playlist->Select_Single(1);
    player->Play();
    EXPECT_TRUE(core->IsPlaying());
}

// A connect superseded by a later one still downloads once its station
// answers, until its report is dropped on the main thread: neither its data
// nor the end of its download reaches the recording of the stream playing.
TEST_F(PlayerRadio, ASupersededConnectNeitherWritesToNorEndsTheRecording)
{
    media::IcyServer::Options slow = HeldRadioOptions();
    slow.body = ReadBytes(media::Mp3Of(media::Wav("superseded.wav", "2.0 sine 880 vol 0.5"), "superseded.mp3"));
    slow.bytesPerSecond = 0;
    media::IcyServer slowStation(slow);
    // Long enough to play on past the other's end.
    const std::string body = ReadBytes(media::Mp3Of(media::Wav("played.wav", "30.0 sine 440 vol 0.5"), "played.mp3"));
    media::IcyServer::Options played = RadioOptions(body);
    played.bytesPerSecond = 16000;
    played.burst = 65536;
    media::IcyServer recorded(played);
    // The first song loaded starts by itself.
    Load({slowStation.Url(), recorded.Url()});
    ASSERT_EQ(player->GetCurrentSong(), playlist->GetSongAt(0));
    ASSERT_TRUE(WaitFor([&] { return !slowStation.Request().empty(); })) << "the slow station was never asked";
    player->PlayIndex(1);
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 1 && CurrentSongStarted(); }, 10s));

    const std::string file = (media::Folder() / "recording.mp3").string();
    CString text;
    ASSERT_TRUE(player->RequestRecording(file.c_str(), true, text)) << text.GetString();
    ASSERT_TRUE(WaitFor([&] { return player->GetRecorderState() == RECORDER_RECORDING; }));
    // The main thread stands still: the slow station's report waits, its stream downloads to its end.
    slowStation.Release();
    ASSERT_TRUE(WaitFor([&] { return slowStation.AudioSent() == slow.body.size(); }, 10s));
    const int64_t atItsEnd = player->GetRecordedBytes();
    EXPECT_TRUE(WaitFor([&] {
        return player->GetRecorderState() != RECORDER_RECORDING || player->GetRecordedBytes() > atItsEnd + 32768;
    }, 10s));
    EXPECT_EQ(player->GetRecorderState(), RECORDER_RECORDING) << "the other download's end ended the recording";
    player->SetRecorderCommand2();
    ASSERT_TRUE(WaitFor([&] { return player->GetRecorderState() == RECORDER_IDLE; }));
    const std::string written = ReadBytes(file);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(body.find(written), std::string::npos) << "the recording holds bytes of the other station";
}

const char* const kUnreachableStream = "http://127.0.0.1:9/unreachable";

// A pause given while a stream connects belongs to that connect: whatever
// ends it (Stop, another song, the connect's failure) ends the pause too, and
// the next song plays.
TEST_F(PlayerRadio, APauseWhileAStreamConnectsEndsWithTheConnect)
{
    Load(Songs(2, "30"));
    const struct {
        const char* name;
        bool reachable;
        std::function<void()> end;
    } cases[] = {
        {"Stop", true, [&] { player->Stop(); }},
        {"another song", true, [&] { player->PlayIndex(1); }},
        {"the connect's failure", false, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media::IcyServer server(HeldRadioOptions());
        Load({c.reachable ? server.Url() : kUnreachableStream});
        const int32_t stream = playlist->GetSongCount() - 1;
        player->PlayIndex(0);
        MainThreadCalls::Post([&] {
            player->Pause();
            c.end();
            server.Release();
        });
        player->PlayIndex(stream);
        ASSERT_TRUE(PumpUntil([&] { return player->GetCurrentSong() != playlist->GetSongAt(stream); }, 10s));
        if (PlayingIndex() != 1)
            player->PlayIndex(1);
        EXPECT_EQ(PlayingIndex(), 1);
        EXPECT_TRUE(core->IsPlaying()) << "the next song started paused";
        player->Stop();
    }
}

// A next song chosen while a stream connects (or restored with the list as
// the stream starts) is for after the stream, whether it connects or fails:
// Next plays it.
TEST_F(PlayerRadio, ANextSongChosenWhileAStreamConnectsOutlivesTheConnect)
{
    Load(Songs(3, "30"));
    const DWORD chosen = playlist->GetSongAt(1)->m_nSongID;
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "connected" : "failed");
        media::IcyServer server(HeldRadioOptions());
        Load({reachable ? server.Url() : kUnreachableStream});
        const int32_t stream = playlist->GetSongCount() - 1;
        player->PlayIndex(0);
        MainThreadCalls::Post([&] {
            player->SetPlayAsNextSongID(static_cast<int32_t>(chosen));
            server.Release();
        });
        player->PlayIndex(stream);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return reachable ? PlayingIndex() == stream && CurrentSongStarted() : player->GetCurrentSong() == nullptr;
            },
            10s));
        EXPECT_EQ(player->GetPlayAsNextSongID(), static_cast<int32_t>(chosen));
        player->Next();
        EXPECT_EQ(PlayingIndex(), 1);
        EXPECT_EQ(player->GetPlayAsNextSongID(), -1) << "the start that took the choice keeps it";
        player->Stop();
    }
}

// An arrange takes the list from the player, then saves and stops the
// playback; a stream whose connect ends in between is started anew once the
// arrange is done, paused when it was paused while it connected.
TEST_F(PlayerRadio, AStreamThatConnectsAsAnArrangeBeginsStartsAfterIt)
{
    media::IcyServer server(HeldRadioOptions());
    Load({server.Url()});
    bool taken = false;
    MainThreadCalls::Post([&] {
        player->Pause();
        playlist->SetAccessFlag(PLAYLIST_ACCESS_ALL, false, ACCESS_ID_NONE);
        server.Release();
        taken = true;
    });
    player->PlayIndex(0);
    ASSERT_TRUE(PumpUntil([&] { return taken; }));
    // The connect's report arrives before the arrange's save.
    PumpAWhile();
    player->SaveStateAndStop();
    playlist->SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);
    player->RestoreState();
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0 && CurrentSongStarted(); }, 10s))
        << "the stream was not started again";
    EXPECT_TRUE(core->IsPaused());
}

// Windows and plug-ins hear of a new song once the playlist's lock is free:
// a plug-in that never comes back holds no lock.
TEST_F(PlayerPlayback, PlugInsHearOfANewSongWithThePlaylistUnlocked)
{
    Load(Songs(2));
    player->Play();
    player->Next();
    EXPECT_EQ(services.Count("plugins " + std::string(playlist->GetSongAt(1)->m_strListTitle.GetString())), 1);
    EXPECT_FALSE(services.songChangedUnderLock);
}

// The playlist window follows a new song by walking the list for its row,
// while the loading thread may append to the list and so move its rows: the
// windows are shown the song under the playlist's lock. Under the race
// detector a walk without it fails.
TEST_F(PlayerPlayback, TheWindowsFollowANewSongUnderThePlaylistsLockWhileSongsAreAppended)
{
    Load(Songs(2));
    std::atomic<bool> unlocked{false}, started{false};
    services.onFollow = [&] {
        if (playlist->GetOwnAccessId() == ACCESS_ID_NONE)
            unlocked = true;
        EXPECT_GE(playlist->GetActiveSongIndex(), 0);
    };
    std::thread loader([&] {
        for (DWORD id = 1000; !started && id < 21000; ++id)
            playlist->AppendSong(MakeSong({.id = id, .title = "appended"}), false, false, false, ACCESS_ID_NONE);
    });
    for (int start = 0; start < 20; ++start)
        player->PlayIndex(start % 2);
    started = true;
    loader.join();
    services.onFollow = nullptr;
    EXPECT_FALSE(unlocked) << "the window walked the list without its lock";
}

// The update of all songs rebuilds a radio stream's titles on its own thread
// under the playlist's lock; the stop that puts back the stream's own title
// takes the lock too. Under the race detector a rewrite without it fails.
TEST_F(PlayerRadio, AStopRewritesTheStreamsTitlesUnderThePlaylistsLock)
{
    ActionTask task;
    SetSetting("quorix_cfg/playlist:remove_on_error", ConfigKind_Bool, 0);
    media::IcyServer server(RadioOptions(RadioBody()));
    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }, 5s));
    UnorderedPause probing;
    services.onProbe = [&] { probing.Hold(); };
    playlist->UpdateSongs(1);
    const bool reached = probing.WaitReached();
    probing.Release();
    player->Stop();
    ASSERT_TRUE(reached);
    ASSERT_TRUE(task.WaitIdle(*playlist));
    services.onProbe = nullptr;
    EXPECT_EQ(playlist->GetSongAt(0)->m_strListTitle, CString(server.Url().c_str()));
}

// A stall stops the stream and marks it; played again, it plays.
TEST_F(PlayerRadio, AStalledStreamIsPlayedAgainByNext)
{
    media::IcyServer server(StallingRadioOptions());
    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return CurrentSongStarted(); }, 5s));
    CSong* song = player->GetCurrentSong();
    ASSERT_TRUE(PumpUntil([&] { return player->GetCurrentSong() == nullptr; }, 10s));
    EXPECT_EQ(song->m_nError, kSongErrorStalled);

    server.Resume();
    player->Next();
    EXPECT_EQ(player->GetCurrentSong(), song);
    EXPECT_EQ(song->m_nError, 0);
    EXPECT_FALSE(services.Has(std::string("error: ") + NO_SONG_AVAILABLE_TEXT));
}

// The stall and the recovery of a stream both wait for the main thread, and
// a song starts between them: the recovery still clears the stream's error,
// and neither report touches the song that plays now.
TEST_F(PlayerRadio, StallReportsReachTheirOwnSongAcrossANewStart)
{
    media::IcyServer server(StallingRadioOptions());
    Load(Songs(1, "5"));
    loading->HandleFileInput_AppendAndPlay(server.Url().c_str());
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 1 && CurrentSongStarted(); }, 5s));
    CSong* stream = player->GetCurrentSong();
    ASSERT_TRUE(WaitFor([&] { return core->GetState() == BASS_ACTIVE_STALLED; }));
    MainThreadCalls::Post([&] { player->PlayIndex(0); });
    server.Resume();
    ASSERT_TRUE(WaitFor([&] { return core->GetState() == BASS_ACTIVE_PLAYING; }));
    PumpWaiting();
    EXPECT_EQ(PlayingIndex(), 0);
    EXPECT_EQ(stream->m_nError, 0);
    EXPECT_EQ(playlist->GetSongAt(0)->m_nError, 0);
    EXPECT_TRUE(services.offMainThread.empty()) << services.offMainThread.front();
}

}  // namespace
