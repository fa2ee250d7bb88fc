#pragma once
// The program's one player: the current song and its stream on the audio
// core, pause, resume and stop, the song order (linear, shuffle with a
// history, favourites only, play-as-next and repeat) and the automatic
// advance, seek, volume, speed and equalizer commands, the recorder of radio
// streams, and a parked playback state.
//
// Commands run on the main thread. The audio library's notifications and
// the loading thread never call a command themselves: they post it to the
// main thread (MainThreadCalls), as they post every display refresh.
//
// A URL stream connects on a thread of its own: the command that starts it
// returns at once, and the stream starts when the connect's report reaches
// the main thread, unless a command since (Stop, another song, the song's
// removal, the end of the program) has freed the song's stream. A pause
// given meanwhile belongs to that connect and ends with it. The windows are
// shown a new song under the playlist's lock; the tray, the on-screen
// display and the plug-ins hear of it once the lock is given back.

#include "audio/AudioLibrary.h"
#include "platform/mfc/Afx.h"
#include "playlist/player/RecordingFile.h"
#include "runtime/locks/BusyCounter.h"
#include "runtime/locks/ReadWriteLock.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class ConnectedStream;
class CSong;
class MainThreadCalls;

// Skin buttons of the main window that the player keeps in step.
inline constexpr int32_t SKINBUTTON_PLAY = 0;
inline constexpr int32_t SKINBUTTON_STOP = 1;
inline constexpr int32_t SKINBUTTON_PREV = 2;
inline constexpr int32_t SKINBUTTON_SHUFFLE = 4;
inline constexpr int32_t SKINBUTTON_FAVORITES = 5;
inline constexpr int32_t SKINBUTTON_FREWIND = 12;
inline constexpr int32_t SKINBUTTON_FFORWARD = 13;

// Recorder states and commands.
inline constexpr int32_t RECORDER_IDLE = 0;
inline constexpr int32_t RECORDER_RECORDING = 1;
inline constexpr int32_t RECORDER_CMD_NONE = 0;
inline constexpr int32_t RECORDER_CMD_START = 1;
inline constexpr int32_t RECORDER_CMD_STOP = 2;
inline constexpr int32_t RECORDER_CMD_CONTINUE = 3;

// Error codes the player gives a song: its radio stream stalled, no CD in the drive.
inline constexpr int32_t kSongErrorStalled = 14;
inline constexpr int32_t kSongErrorNoCD = 4;

inline constexpr const char* NO_SONG_AVAILABLE_TEXT = "No song in current playlist is available for playback.";

typedef void (*PlayerNotifyFunction)(int32_t, int32_t);

class CPlayer : public CReadWriteLock {
public:
    CPlayer();
    ~CPlayer() override;

    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Start-up and shut-down (main thread).
    bool InitSystem();
    void ExitSystem(bool skipFade);
    void ApplySettings();
    bool IsInitialized() const { return m_bInitialized; }

    // Playback of the current song.
    bool PlayCurrentSong(ULONGLONG accessId);
    void FreeCurrentStream();
    void Pause();
    void Resume();
    void Stop();
    void SaveStateAndStop();
    void RestoreState();
    bool HasSavedState() const { return m_bStatePending; }
    void UpdateStreamTitle();
    static bool ProbeSong(CSong& song, bool open);
    // A song that left the playlist is about to be freed: held as the current
    // song (playing, paused or between songs), it is stopped and let go of.
    void LetGo(const CSong& song);
    // Stops the player when this song is the current one, and only then: a
    // stop asked for a song that left the playlist reaches the main thread
    // after the song that plays may have changed.
    void StopSong(DWORD songID);
    CSong* GetCurrentSong() const { return m_pCurrentSong; }
    // Main thread: whether the current song's stream still connects, the
    // engine playing the song it replaces meanwhile.
    bool IsConnecting() const { return m_connect.has_value(); }
    // Any thread: whether the engine plays (or pauses) this song.
    bool IsPlayingSong(DWORD songID) const;
    // The current song's list title, copied under the playlist's lock; while
    // another thread holds the lock (an update rewriting titles), the copy
    // made last. Empty without a current song.
    CString GetCurrentListTitle();
    void SetStartPaused(bool paused) { m_bStartPaused = paused; }

    // The recorder of radio streams (the toolpool window).
    // replace: the recording starts the file afresh when the recorder opens
    // it; otherwise it appends to a file that exists.
    bool RequestRecording(const CString& fileName, bool replace, CString& text);
    void SetRecorderCommand2();
    int32_t GetRecorderState() const;
    int32_t GetRecorderCommand() const;
    int64_t GetRecordedBytes() const;

    // Song order.
    void Prev();
    void Play();
    void Next();
    void PlayID(int32_t id, bool pushHistory);
    void PlayIndex(int32_t index);
    void Prev_Shuffle();
    void Next_Shuffle();
    void Prev_Favorite();
    void Next_Favorite();
    void AutoAdvance();
    int32_t FindPrevIndex();
    int32_t FindNextIndex(int32_t from);

    // Modes.
    void SetShuffle(bool on);
    void SwitchShuffle() { SetShuffle(!m_bShuffle); }
    bool IsShuffle() const { return m_bShuffle; }
    void SetFavoritesOnly(bool on);
    void SwitchFavoritesOnly() { SetFavoritesOnly(!m_bFavoritesOnly); }
    bool IsFavoritesOnly() const { return m_bFavoritesOnly; }
    void UpdateFavoritesOnly();
    bool IsFavoritesOnlyEffective() const { return m_bFavoritesOnlyEffective; }
    bool PlaylistHasFavorites() const { return m_bPlaylistHasFavorites; }
    bool IsPreferFavorites() const { return m_bPreferFavorites; }
    int32_t GetPreferRatio() const { return m_nPreferRatio; }
    int32_t GetLastStartedSongID() const { return m_nLastStartedSongID; }
    int32_t GetRepeatSongID() const { return m_nRepeatSongID; }
    void SetRepeatSongID(int32_t id) { m_nRepeatSongID = id; }
    // Any thread.
    int32_t GetPlayAsNextSongID() const { return m_nPlayAsNextSongID; }
    void SetPlayAsNextSongID(int32_t id) { m_nPlayAsNextSongID = id; }
    // Only when the choice is still this song: another may have been made since the song left.
    void ClearPlayAsNext(DWORD songID)
    {
        int32_t chosen = static_cast<int32_t>(songID);
        m_nPlayAsNextSongID.compare_exchange_strong(chosen, -1);
    }

    // Histories.
    bool IsHistoryActive() const;
    void PushHistory(int32_t id);
    void PlayFromHistory(int32_t id);
    void PlayFromForwardHistory(int32_t id);
    void RemoveFromHistory(int32_t id);
    void ResetHistories();
    void ClearHistory();
    void ClearForwardHistory();
    void UpdateHistoryState();
    int32_t GetHistoryCount() const { return static_cast<int32_t>(m_History.size()); }
    int32_t GetForwardHistoryCount() const { return static_cast<int32_t>(m_ForwardHistory.size()); }
    int32_t GetHistoryEntry(int32_t i) const;
    int32_t GetForwardHistoryEntry(int32_t i) const;

    // Seek, volume, channel attributes, equalizer.
    void Seek(int32_t mode, int64_t value);
    void SetVolume(int32_t mode, float value);
    void SetChannelAttribute(int32_t kind, float value);
    void EnableEqualizer(bool on);
    void ApplyEqualizerBands();
    void InvokeCallback();
    void SetNotifyFunction(PlayerNotifyFunction function) { m_pNotifyFunction = function; }

private:
    void ReadOrderSettings(bool withModes);
    // With a new meta text of the current stream, stores it first.
    void UpdateStreamTitle(const CString* meta);
    bool OpenCurrentSong();
    // Under the lock: the current song's stream plays, paused when asked.
    void TakeStartedSong(CSong& song, ULONGLONG accessId, bool paused);
    // Starts the connect of the current song's URL stream; paused: the stream starts paused.
    void BeginConnect(CSong& song, bool paused);
    // The connect's report, on the main thread: the stream of the song with
    // that id, from the connect begun at that stream generation.
    void OnConnected(DWORD songID, uint32_t generation, ConnectedStream& connected);
    // A song started under the lock, shown in the windows, which read the
    // list: while the lock is still held. Whether there was one.
    bool ShowStartedSong();
    // The same song told to the tray, the on-screen display, the plug-ins
    // and the title, once the lock is given back.
    void AnnounceStartedSong();
    // "(Paused) " while the engine is paused, else empty: what the title and the displays begin with.
    static const char* StatePrefix();
    void ShowPausedOrPlaying(const char* prefix);

    // One search command under the playlist's access lock.
    class Access;
    bool StartCurrent(ULONGLONG accessId, bool push);
    void StopNoSongAvailable();
    bool StepLinear(bool forward, const char* logText);
    // Under one access named section, starts the first of at most attempts
    // candidates that pick(accessId) hands out which has no error (take(song,
    // accessId) runs just before it starts). A null candidate ends the search
    // with the player stopped; when every candidate had an error the user is
    // told that no song is available.
    template <class Pick, class Take>
    bool StartFirstPlayable(const char* section, int32_t attempts, bool push, Pick pick, Take take);
    bool DrawShuffled(bool push);
    // Prev in shuffle: back through the history, or the box when no song of
    // the playlist can play, as a draw would end.
    void StepBackShuffled();
    bool AnySongPlayable();
    void HistoryBack();
    bool HistoryForward();
    void UpdatePrevButton();
    bool IsGuarded() const;
    // The named task of the task manager, when there is one.
    static void SuspendTaskIfAny(const char* name);
    static void ResumeTaskIfAny(const char* name);

    // The audio library's notifications; they run on its threads.
    static void CALLBACK PlaybackCore_Sync__End(HSYNC sync, DWORD channel, DWORD data, void* user);
    static void CALLBACK PlaybackCore_Sync__URL_UpdateMeta(HSYNC sync, DWORD channel, DWORD data, void* user);
    static void CALLBACK PlaybackCore_Sync__URL_Stall(HSYNC sync, DWORD channel, DWORD data, void* user);
    static void CALLBACK PlaybackCore_Sync__CD_Error(HSYNC sync, DWORD channel, DWORD data, void* user);
    // User: the stream generation its connect was begun at.
    static void CALLBACK PlaybackCore_Download(const void* buffer, DWORD length, void* user);
    static void AudioNotify(DWORD value);
    void OnEnd(DWORD channel);
    void OnStall(DWORD channel, bool resumed);
    void ForgetFreedStreams();
    void OnNoCD(DWORD channel);

    // The recorder; every field below m_recorderLock is guarded by it.
    void Recorder_Handle(uint32_t stream, const void* buffer, DWORD length);
    void Recorder_Start(const void* buffer, DWORD length);
    bool Recorder_Write(const void* buffer, DWORD length);
    bool Recorder_Close();
    void Recorder_Fail();

    CSong* m_pCurrentSong = nullptr;
    // The id of the song the engine was started with, 0 once stopped: what
    // other threads learn of the current song.
    std::atomic<DWORD> m_nPlayingSongID{0};
    CString m_strCurrentListTitle;
    // The next start begins paused (a restored session); that start takes it.
    bool m_bStartPaused = false;
    bool m_bPlaylistHasFavorites = false;
    bool m_bFavoritesOnly = false;
    bool m_bFavoritesOnlyEffective = false;
    bool m_bShuffle = false;
    bool m_bPreferFavorites = true;
    int32_t m_nPreferRatio = 25;
    int32_t m_nRepeatSongID = -1;
    std::atomic<int32_t> m_nPlayAsNextSongID{-1};
    int32_t m_nLastStartedSongID = -1;
    // The library's channel of the current song, 0 once the player freed its
    // stream: a notification that reaches the main thread late is matched
    // against it.
    DWORD m_hStreamChannel = 0;
    // The URL streams opened (channel to song id) whose stall reports may
    // still wait for the main thread.
    std::map<DWORD, DWORD> m_streamSongs;
    // Counts the freed streams: a stream that connected after a command freed
    // the song's stream (stopped it, or started another) is not started.
    uint32_t m_nStreamGeneration = 0;
    // The connect under way for the current song, begun at the stream
    // generation it names (freeing the stream ends it); whether its start is
    // pushed into the history, and whether a pause given meanwhile (or the
    // start's own) makes the stream start paused: the pause ends with it.
    struct Connect {
        bool push;
        bool paused;
    };
    std::optional<Connect> m_connect;
    // A song started under the lock, not yet shown.
    bool m_bShowPending = false;
    PlayerNotifyFunction m_pNotifyFunction = nullptr;

    mutable std::mutex m_recorderLock;
    int32_t m_nRecorderState = RECORDER_IDLE;
    int32_t m_nRecorderCommand = RECORDER_CMD_NONE;
    CString m_strRecordingFileName;
    bool m_bRecordingReplace = false;
    // Counts the requests, so that a file opened for one that was withdrawn meanwhile is dropped.
    uint32_t m_nRecordingRequest = 0;
    std::unique_ptr<RecordingFile> m_recordingFile;
    // The system's error of the failed write that ends the recording, 0 for none: its message names it.
    int m_nRecordingError = 0;
    int64_t m_nRecordedBytes = 0;
    // The stream generation of the radio stream the player plays, none while
    // it connects or once freed: only that stream's downloads reach the
    // recorder, as a superseded connect's stream still downloads meanwhile.
    std::optional<uint32_t> m_recordedStream;

    CBusyCounter m_Busy;
    bool m_bHistoryEnabled = true;
    bool m_bHistoryOnlyForShuffle = true;
    int32_t m_nHistorySize = 25;
    int32_t m_nPendingHistoryID = -1;
    // Most recent first.
    std::deque<int32_t> m_History;
    // The most recently left at the back.
    std::deque<int32_t> m_ForwardHistory;

    bool m_bStatePending = false;
    int32_t m_nSavedSongID = -1;
    int64_t m_nSavedPosition = -1;
    int32_t m_nSavedPlayAsNextID = -1;
    bool m_bSavedPaused = false;

    bool m_bInitialized = false;
    bool m_bLoopTotalPlaylist = true;
    bool m_bAutoAdvance = true;
    std::unique_ptr<MainThreadCalls> m_pMainThreadCalls;
};

// The program's player, set by the start-up.
extern CPlayer* GPlayer;
