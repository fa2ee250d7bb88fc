/*
 * Sets up a working player for tests and records what it tells the displays. PlayerTest fixes the
 * settings, installs the two service objects, then builds the audio core, playlist, player and
 * loading manager and points the program's globals at them, taking them down again after the test.
 * Playlist code reaches the player through RecordingPlaylistServices, which runs commands at once
 * on the main thread and posts them from others, so a test has to pump before it sees their
 * effect. Display calls become short texts in a list shared under a lock, which tests search or
 * count.
 */
#pragma once
// The playlist, the player and the loading manager started as the program
// starts them, against the real audio core on the "no sound" device. The
// displays are a recording fake that also notes every call made off the
// main thread (the test's thread); the player's part of the playlist
// services reaches the real player.

#include "audio/AudioCore.h"
#include "audio/AudioServices.h"
#include "audio/Song.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "platform/audiolib/output/Clock.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "tests/TestWait.h"
#include "tests/config/KeptSettings.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/runtime/FakeRuntimeServices.h"
#include "tests/runtime/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorix::test {

// Whether another thread could take the playlist's lock now.
inline bool PlaylistLockFreeForOthers()
{
    // The attempt is made on a thread of its own because the caller may hold the lock itself, and
    // the question is whether somebody else could get it. The get waits for the answer.
    return std::async(std::launch::async, [] {
        const ULONGLONG id = GPlaylist->TryAcquireAccess("test");
        if (id == ACCESS_ID_NONE)
            return false;
        // The lock is given back at once with the identifier it was taken under, so the check
        // leaves nothing locked.
        GPlaylist->ReleaseAccess("test", id);
        return true;
    }).get();
}

// The services are installed before the player exists and removed after it is gone, so queries
// check for a player and otherwise return a neutral value such as false, 0 or -1.
class RecordingPlaylistServices final : public PlaylistServices {
public:
    // The player's side; off the main thread a command is posted, as the shell's services do.
    bool Player_IsPlayingSong(DWORD id) override { return GPlayer && GPlayer->IsPlayingSong(id); }
    // The lambda can use the player without a check of its own, because Command drops the call
    // when there is none.
    void Player_Stop() override { Command([] { GPlayer->Stop(); }); }
    void Player_StopSong(DWORD id) override { Command([id] { GPlayer->StopSong(id); }); }
    void Player_RemoveFromHistory(DWORD id) override
    {
        Command([id] { GPlayer->RemoveFromHistory(static_cast<int32_t>(id)); });
    }
    void Player_ResetHistories() override { Command([] { GPlayer->ResetHistories(); }); }
    int32_t Player_GetPlayAsNextSongID() override { return GPlayer ? GPlayer->GetPlayAsNextSongID() : -1; }
    void Player_SetPlayAsNextSongID(int32_t id) override { Command([id] { GPlayer->SetPlayAsNextSongID(id); }); }
    void Player_ClearPlayAsNext(DWORD id) override { Command([id] { GPlayer->ClearPlayAsNext(id); }); }
    void Player_UpdateFavoritesOnly() override { Command([] { GPlayer->UpdateFavoritesOnly(); }); }
    void Player_SaveStateAndStop() override { Command([] { GPlayer->SaveStateAndStop(); }); }
    void Player_RestoreState() override { Command([] { GPlayer->RestoreState(); }); }
    bool Player_ProbeSong(CSong& song) override
    {
        // The hook runs before the probe, so a test can act at the moment when an update is in the
        // middle of a song.
        if (onProbe)
            onProbe();
        return CPlayer::ProbeSong(song, true);
    }
    bool Player_IsFavoritesOnlyEffective() override { return GPlayer && GPlayer->IsFavoritesOnlyEffective(); }
    bool Player_IsPreferFavoritesEnabled() override { return GPlayer && GPlayer->IsPreferFavorites(); }
    int32_t Player_GetPreferRatio() override { return GPlayer ? GPlayer->GetPreferRatio() : 1; }
    DWORD Player_GetLastStartedSongID() override
    {
        return GPlayer ? static_cast<DWORD>(GPlayer->GetLastStartedSongID()) : 0;
    }
    void Player_LetGo(const CSong& song) override
    {
        // Called directly and not through Command: the song comes by reference, and a posted call
        // could run after it is gone.
        if (GPlayer)
            GPlayer->LetGo(song);
    }
    int32_t LoadingMgr_GetQueueCount() override { return GLoadingMgr ? GLoadingMgr->GetQueueCount() : 0; }

    // The displays: recorded.
    void SkinMgr_Infobox_UpdateGeneral(int32_t a, int32_t b, int32_t c) override
    {
        // The three numbers are joined without separators, so 0, 1 and 0 give "infobox 010". Note
        // compares against that exact text.
        Note("infobox " + std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    void SkinMgr_Infobox_ShowMessage(int32_t kind, bool) override { Note("message " + std::to_string(kind)); }
    void PlaylistWnd_SetDirty() override { Note("playlist dirty"); }
    void PlaylistWnd_Redraw() override { Note("playlist redraw"); }
    void PlaylistWnd_Refresh(bool) override { Note("playlist refresh"); }
    void PlaylistWnd_RequestScrollbarRange() override {}
    void PlaylistWnd_RequestScrollbarPos() override {}
    void PlaylistWnd_UpdateScrollbarRange() override {}
    void PlaylistWnd_UpdateScrollbarPos() override { Note("playlist scrollbar"); }
    void PlaylistWnd_FollowAppend() override {}
    void PlaylistWnd_SetCurSel(int32_t) override {}
    int32_t PlaylistWnd_GetTopIndex() override { return 0; }
    void PlaylistWnd_SetTopIndex(int32_t) override {}
    // As the playlist window removes the row the update action drops.
    void PlaylistWnd_RemoveAt(int32_t index, ULONGLONG accessId) override
    {
        // Changes the real playlist instead of noting a call. The caller's access identifier is
        // handed on, as the row is dropped under the access the caller already has.
        if (GPlaylist)
            GPlaylist->RemoveSongsAt({index}, accessId, false);
    }
    void MainWnd_Lock(bool lock) override { Note(lock ? "lock" : "unlock"); }
    void MainWnd_PostPlaylistNotice() override {}
    void MessageBox_Warning(const CString& text) override { Note(std::string("warning: ") + text.GetString()); }
    void MessageBox_Error(const CString& text) override { Note(std::string("error: ") + text.GetString()); }
    void SkinMgr_UpdateButton(int32_t button) override { Note("button " + std::to_string(button)); }
    void SkinMgr_SetButtonState(int32_t button, bool on) override
    {
        // Gives texts such as "state 3 on", so a test can look for one button and one state
        // together.
        Note("state " + std::to_string(button) + (on ? " on" : " off"));
    }
    void SkinMgr_UpdateSeekProgress() override { Note("seek bar"); }
    void SkinMgr_UpdateVolumeProgress() override { Note("volume bar"); }
    void SkinMgr_Infobox_UpdateTime() override { Note("time"); }
    void PlaylistWnd_FollowPlayingSong() override
    {
        // Noted before the hook runs, so the hook already finds the call in the list.
        Note("follow");
        if (onFollow)
            onFollow();
    }
    void XVF_UpdateDoFrameTask() override { Note("xvf task"); }
    void XVF_Invalidate() override { Note("xvf"); }
    void XVF_ClearVUMeterHistory() override { Note("vu"); }
    void Toolpool_UpdateRecorderState() override { Note("recorder"); }
    // A band outside 0 to 9 gets 50, the value the ten bands start with, and the array is not
    // read.
    float Toolpool_GetEqualizerBand(int32_t band) override { return band >= 0 && band < 10 ? bands[band] : 50.0f; }
    // The song by its id, as the shell hands it on: its texts are the playlist's.
    void Splash_ShowSong(const CSong* song, const CString& prefix) override { Splash(song, prefix); }
    void Splash_UpdateSong(const CSong* song, const CString& prefix) override { Splash(song, prefix); }
    void Tray_UpdateIcon(int32_t icon) override { Note("tray icon " + std::to_string(icon)); }
    void Tray_SetTooltipText(const CString& text) override { Note(std::string("tray ") + text.GetString()); }
    void MainWnd_UpdateTitle(const CString& prefix) override { Note(std::string("title ") + prefix.GetString()); }
    CString MainWnd_GetTitleText() override { return "Quorix"; }
    void MainWnd_ExportStatisticOnEvent() override { Note("statistics"); }
    void Plugins_SongChanged(const CString& title) override
    {
        Note(std::string("plugins ") + title.GetString());
        // Checked while the plug-in call is still running, since that is when a lock held by the
        // caller would matter. The flag is set here and not taken back by Clear.
        if (!PlaylistLockFreeForOthers())
            songChangedUnderLock = true;
    }
    bool MainWnd_IsFastSeekLocked() override { return fastSeekLocked; }
    bool MainWnd_IsVolumeLocked() override { return volumeLocked; }
    bool App_IsShuttingDown() override { return shuttingDown; }

    // Compares whole texts, not parts of them: looking for "tray" does not find "tray icon 1".
    bool Has(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    int Count(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Empties the list of calls alone. The off-thread list and the flags keep what they gathered
    // since the fixture was built.
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.clear();
    }

    // Guards both lists, as calls are noted from several threads. Has, Count and Clear take it
    // themselves and it is not recursive, so a test must not hold it while calling them.
    std::mutex lock;
    std::vector<std::string> calls;
    // Display calls made on a thread other than the main thread.
    std::vector<std::string> offMainThread;
    float bands[10] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    bool fastSeekLocked = false;
    bool volumeLocked = false;
    bool shuttingDown = false;
    // A plug-in was told of a new song while the playlist was locked.
    bool songChangedUnderLock = false;
    // Runs as the update of all songs probes a song, on its thread and under the playlist's lock.
    std::function<void()> onProbe;
    // Runs as the playlist window follows a new song.
    std::function<void()> onFollow;

private:
    void Splash(const CSong* song, const CString& prefix)
    {
        // A song adds its identifier after the prefix: prefix "A" and song 7 give "splash A#7".
        // With no song the text ends after the prefix.
        Note(std::string("splash ") + prefix.GetString() + (song ? "#" + std::to_string(song->m_nSongID) : ""));
    }
    template <typename Call>
    void Command(Call call)
    {
        // Without a player the command is dropped, not kept for later.
        if (!GPlayer)
            return;
        // On the main thread the effect is there when the call returns. From another thread a copy
        // is posted and runs when the main thread next handles its calls, which is why the lambdas
        // capture identifiers by value.
        if (MainThreadCalls::IsMainThread())
            call();
        else
            MainThreadCalls::Post(call);
    }
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(call);
        // The playlist's own refreshes after an append, which the shell's
        // services post to the main thread themselves.
        if (!MainThreadCalls::IsMainThread() && call != "infobox 010" && call != "playlist dirty")
            offMainThread.push_back(call);
    }
};

// Song identifiers from the loading manager; a system mixer for the mixer volume modes.
class PlayerAudioServices final : public AudioServices {
public:
    int32_t Playlist_IsGrouped() override { return GPlaylist ? GPlaylist->IsGrouped() : 0; }
    CString Playlist_GetGroupHeadFormat() override { return DEFAULT_GROUPHEAD_FORMAT; }
    CString Playlist_GetSongTitleFormat() override { return DEFAULT_SONGTITLE_FORMAT; }
    void Playlist_SetTitlesChanged() override {}
    void SkinMgr_Infobox_UpdateGeneral(HWND, bool, int32_t) override {}
    void SkinMgr_Playlist_SetDirty() override {}
    // Needs the loading manager to exist; unlike the player queries there is no fallback, because
    // an identifier must come from its counter.
    DWORD LoadingMgr_GetNextSongID() override { return GLoadingMgr->GetNextSongID(); }
    // Each control is a new object, but all refer to the one mixerVolume, so the level outlives a
    // control and a test can set or read it directly.
    std::unique_ptr<AudioVolumeCtrl> VolumeCtrl_New() override { return std::make_unique<Mixer>(mixerVolume); }
    int32_t Player_GetRepeatSongID() override { return GPlayer ? GPlayer->GetRepeatSongID() : -1; }
    int32_t Player_GetPlayAsNextSongID() override { return GPlayer ? GPlayer->GetPlayAsNextSongID() : -1; }

    float mixerVolume = 50.0f;

private:
    class Mixer final : public AudioVolumeCtrl {
    public:
        explicit Mixer(float& volume) : m_volume(volume) {}
        // Takes the callback without keeping it, so a change a test makes to mixerVolume is seen
        // when GetVolume is next called and is not announced.
        bool Create(BYTE, AudioNotifyCallback) override { return true; }
        float GetVolume() override { return m_volume; }
        void SetVolume(float volume) override { m_volume = volume; }

    private:
        // A reference, so the services object must outlive the controls. PlayerTest sees to that
        // by declaring it before the audio core.
        float& m_volume;
    };
};

// Creates the setting if it is missing and writes its first value. For the boolean kind a value
// other than 0 means true; other kinds are written as an integer.
inline void SetSetting(const char* path, int kind, int value)
{
    CConfigValue& setting = g_ConfigSettings.GetOrAddValue(path, kind, 1, 1);
    if (kind == ConfigKind_Bool)
        setting.SetFirstBool(value != 0);
    else
        setting.SetFirstInt(value);
    // Published with each write, so a test that changes a setting has no second step to remember.
    PublishedSettings::Publish();
}

// Builds the objects in the order they depend on each other and takes them down starting with the
// loading manager. Each global is a plain pointer to an object owned by the fixture.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the audio system starts, because SDL picks its driver from this variable
        // then. The last argument replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "quorix-test-none", 1);
        audiolib::Clock::SetRate(1.0);
        // Full volume, with equalizer, crossfade, shuffle and favourites off, gives each test the
        // same plain playback to start from; a test turns on what it needs.
        SetSetting("quorix_cfg/playback:internal_volume", ConfigKind_Int, 100);
        SetSetting("quorix_cfg/playback:equalizer", ConfigKind_Bool, 0);
        SetSetting("quorix_cfg/playback:volume_control_type", ConfigKind_Int, 0);
        SetSetting("quorix_cfg/playback/crossfade:enabled", ConfigKind_Bool, 0);
        SetSetting("quorix_cfg/playback/crossfade:duration", ConfigKind_Int, 0);
        SetSetting("quorix_cfg/playback:shuffle", ConfigKind_Bool, 0);
        SetSetting("quorix_cfg/playback:favorites_only", ConfigKind_Bool, 0);
        SetSetting("quorix_cfg/playlist:loop_total_playlist", ConfigKind_Bool, 1);
        SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 0);
        SetSetting("quorix_cfg/loading:recursive_search", ConfigKind_Bool, 1);
        // Installed before the objects are created, so a service call made while they are built or
        // started finds its receiver.
        SetAudioServices(&audio);
        SetPlaylistServices(&services);
        core = std::make_unique<GAudioCore>();
        g_pAudioCore = core.get();
        CString error;
        ASSERT_TRUE(core->InitSystem(error)) << error.GetString();
        playlist = std::make_unique<CPlaylist>();
        GPlaylist = playlist.get();
        player = std::make_unique<CPlayer>();
        GPlayer = player.get();
        loading = std::make_unique<LoadingMgr>();
        GLoadingMgr = loading.get();
        // Both systems start after all four globals are set, since the loading manager and the
        // player reach each other and the playlist through them.
        ASSERT_TRUE(player->InitSystem());
        ASSERT_TRUE(loading->InitSystem());
    }

    void TearDown() override
    {
        // Loading ends first so that no more songs arrive, then the player lets go of the current
        // one, and then the playlist can be emptied.
        loading->ExitSystem();
        player->ExitSystem(true);
        playlist->RemoveAllSongs();
        // The global is cleared before the object goes, so a service call made during its
        // destruction sees that there is none. The player and the playlist follow the same
        // pattern.
        GLoadingMgr = nullptr;
        loading.reset();
        GPlayer = nullptr;
        player.reset();
        GPlaylist = nullptr;
        playlist.reset();
        // The core goes after the objects that use it, and its global stays set until its
        // destructor has finished.
        core.reset();
        g_pAudioCore = nullptr;
        SetPlaylistServices(nullptr);
        SetAudioServices(nullptr);
        audiolib::Clock::SetRate(1.0);
    }

    // Loads the files through the loading thread and waits until each is in the playlist.
    void Load(const std::vector<std::string>& paths)
    {
        // The count is compared with the one before, so Load can be called repeatedly: with 3
        // songs present and 2 paths it waits for 5. Each path must therefore yield exactly one
        // song.
        const int32_t before = playlist->GetSongIDCount();
        for (const std::string& path : paths)
            loading->Enqueue(path.c_str(), "", nullptr);
        // The count alone is not enough, because the last song is in the playlist before the
        // thread has finished with it; the idle state covers the rest.
        ASSERT_TRUE(PumpUntil([&] {
            return playlist->GetSongIDCount() == before + static_cast<int32_t>(paths.size())
                   && loading->GetThreadState() == LOADING_STATE_IDLE;
        })) << playlist->GetSongIDCount();
        // The thread is done with the last song: what it posted on its way (the
        // start of playback of the first song loaded) runs before the test goes on.
        PumpWaiting();
    }

    // Makes test tones with rising pitch, 300, 350, 400 and so on. The length is part of the file
    // name ("song0-2.wav"), so sets of different lengths do not collide.
    std::vector<std::string> Songs(int count, const char* seconds = "2")
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(media::Wav("song" + std::to_string(i) + "-" + seconds + ".wav",
                                       std::string(seconds) + " sine " + std::to_string(300 + 50 * i)));
        return paths;
    }

    // The current song's stream was started (a URL stream's connect has
    // ended), not only chosen.
    bool CurrentSongStarted() const
    {
        // The current song is set when it is chosen, the last started identifier when its stream
        // starts; the two agree once playback has really begun.
        const CSong* song = player->GetCurrentSong();
        return song && player->GetLastStartedSongID() == static_cast<int32_t>(song->m_nSongID);
    }

    // The list index of the playing song; -1 for none.
    int32_t PlayingIndex() const
    {
        // A song can remain current while the core is stopped, so both are checked before its
        // index counts as playing.
        const CSong* song = player->GetCurrentSong();
        return song && !core->IsStopped() ? song->m_nIndex : -1;
    }

    // Members are destroyed in reverse order, so this one outlasts all the others, and the
    // services outlast the core and the objects that call them.
    KeptSettings keptSettings;
    FakeRuntimeServices runtime;
    PlayerAudioServices audio;
    RecordingPlaylistServices services;
    std::unique_ptr<GAudioCore> core;
    std::unique_ptr<CPlaylist> playlist;
    std::unique_ptr<CPlayer> player;
    std::unique_ptr<LoadingMgr> loading;
};

}  // namespace quorix::test
