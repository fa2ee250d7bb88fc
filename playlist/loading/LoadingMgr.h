#pragma once
// Everything that puts songs into the playlist goes through the loading
// manager: callers hand it a path or URL, it checks the kind and queues a
// request, and its loading thread turns each request into songs appended to
// the playlist, expanding folders into further requests. It also hands out
// the song identifiers and keeps the list of audio-CD drives.
//
// The loading thread never touches a window or the player: every display
// refresh, box and player command it causes is posted to the main thread.

#include "playlist/loading/LoadingQueue.h"
#include "playlist/loading/PendingReplace.h"
#include "runtime/locks/ScopedHandle.h"
#include "runtime/tasks/Pacer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class SongProbes;
// Thread states.
inline constexpr int32_t LOADING_STATE_IDLE = 0;
inline constexpr int32_t LOADING_STATE_WORKING = 1;
inline constexpr int32_t LOADING_STATE_STOPPING = 2;
inline constexpr int32_t LOADING_STATE_STOPPED = 3;

struct CDDriveRecord {
    DWORD number;
    char letter;
    CString description;
};

class LoadingMgr {
public:
    LoadingMgr();
    virtual ~LoadingMgr();

    LoadingMgr(const LoadingMgr&) = delete;
    LoadingMgr& operator=(const LoadingMgr&) = delete;

    // Start-up: settings, CD drives, and the loading thread.
    bool InitSystem();
    // The end begins: the thread leaves the request in hand at its next
    // check, and nothing the loader posted to the user shows from now on.
    // The shut-down calls it before anything else, so that no message loop
    // it runs shows such a box.
    void BeginStop();
    // Shut-down: stops the thread after the request it is working on (the
    // main thread's messages keep running meanwhile), drops what waits, ends
    // the playlist action and saves a changed playlist as it shows, also
    // where a list or folder going in was cut short: why that save failed,
    // for the shut-down to tell; empty when it did not.
    CString ExitSystem();
    void LoadSettings();

    // The play-first flag as the input's kind sets it (an append clears it),
    // or set whatever the input is, or kept as it is: the files of a start's
    // own command line play the first song any of them yields. The done
    // notice is told once every song of the input is in the playlist, or the
    // input was refused or dropped.
    enum class PlayFirst { ByInput, Start, Keep };
    void HandleFileInput_Append(const CString& path, const CString& secondText, LoadingCallback callback,
                                PlayFirst playFirst = PlayFirst::ByInput, LoadingDoneNotice done = nullptr);
    void HandleFileInput_AppendAndPlay(const CString& path);
    void HandleFileInput_Replace(const CString& path, const CString& secondText, LoadingCallback callback,
                                 PlayFirst playFirst = PlayFirst::ByInput, LoadingDoneNotice done = nullptr);
    // Safe from any thread. The chain is that of the playlist file whose entry this is.
    void Enqueue(const CString& path, const CString& secondText, LoadingCallback callback,
                 PlaylistChain chain = nullptr, ReplaceRole replace = ReplaceRole::None,
                 LoadingDoneNotice done = nullptr);
    // The saved playlist that a start did not load because its command line
    // replaces it: a replace that yields nothing loads it, so that the
    // playlist saved at the end is not an empty one. Forgotten once a song
    // is loaded.
    void SetStandInPlaylist(const CString& path);
    // The user's stop: drops what waits and ends the work under way. The
    // request in hand adds nothing more, a replace not yet in effect never
    // takes effect, and the reads it cuts short end with what is in, which
    // is saved as the list shows it.
    void ClearQueue();
    int32_t GetQueueCount() const { return m_Queue.Count(); }
    bool IsQueueEmpty() const { return m_Queue.IsEmpty(); }

    // Safe from any thread.
    DWORD GetNextSongID();

    void SetLoadingPlaylist();
    void ClearLoadingPlaylist();
    bool IsLoadingPlaylist() const { return m_bLoadingPlaylist; }
    bool IsSearchingFolder() const { return m_bSearchingFolder; }
    int32_t GetThreadState() const { return m_nThreadState; }
    DWORD GetThreadId() const { return m_nThreadId; }

    // What the loading manager, and the playlist readers it runs, tell the
    // user: every such box passes here. It is posted to the main thread, also
    // from it, so that it shows after the work that asked for it (a command
    // line's execution) and holds none of it; it is dropped there once the
    // stop has begun: nobody is left to answer it, and the end must not wait
    // on it. Safe from any thread.
    enum class Box { Info, Warning, Error };
    void Tell(Box kind, const CString& text);
    // The box itself, on the main thread.
    static void Show(Box kind, const CString& text);

    // While one lives, the inputs given on the main thread that the player
    // cannot take are gathered, and named in one box once the last ends: a
    // command line's refusals show in one box after the line. Main thread only.
    class UntakenGathering {
    public:
        explicit UntakenGathering(LoadingMgr* manager);
        ~UntakenGathering();
        UntakenGathering(const UntakenGathering&) = delete;
        UntakenGathering& operator=(const UntakenGathering&) = delete;

    private:
        LoadingMgr* m_manager;
    };

    // The warning when songs cannot be loaded into a locked playlist.
    static constexpr const char* kLockedText =
        "Loading songs is not possible while playlist is locked by other processes! Try again later.";

    // The dialogs through which the user adds songs, loads, appends and saves
    // playlists; main thread only. A cancelled dialog changes nothing.
    void ShowOFN_LoadSongs();
    void ShowOFN_LoadPlaylist(bool replace);
    void ShowOFN_SavePlaylist(bool selectionOnly);
    void ShowAddAudioCDDialog();
    void ShowAddURLDialog();
    void LoadSongsFromDirectory();
    // The folder the selection is to be copied to; false when cancelled.
    bool ExportSelectionToDirectory(CString& folder);

    // The CD drives are looked for when first asked about, not at start:
    // looking opens the CD library and asks each drive for its name.
    int32_t GetCDDriveCount() const { return static_cast<int32_t>(CDDrives().size()); }
    std::optional<CDDriveRecord> GetCDDriveText(DWORD number) const;

private:
    // Why the player cannot take an input that is an address: a file address
    // naming no local file, or an address of a kind it does not open. False
    // for any other input.
    static bool IsUntakenAddress(const CString& path, CString& why);
    // A file address given is the path it names; false, with the address
    // named to the user, when the player cannot take it.
    bool TakeAddress(CString& path);
    // An input the player cannot take, named in the log and to the user: in
    // the box of the list it is listed in (watch), else, given on the main
    // thread, in the box of the inputs given there, else in a box of its own.
    void NameUntaken(const CString& input, const CString& why, PlaylistWatch* watch);
    // Posts the box of the inputs given on the main thread, shown once no gathering holds it.
    void TellUntakenGiven();
    // The entries of a watch the player could not take, one a line.
    static CString UntakenText(const PlaylistWatch& watch);
    // What a watched list's end tells: that it yielded nothing, or which of its entries were not taken.
    void TellWatched(const PlaylistWatch& watch);
    static DWORD WINAPI LoadingThread(LPVOID manager);
    void Run();
    void HandleRequest(const LoadingRequest& request, SongProbes& probes);
    void HandleInput(const LoadingRequest& request, SongProbes& probes);
    // A local stream file, loaded ahead by the probes when it is their next one.
    void LoadStreamFile(const CString& path, LoadingCallback callback, SongProbes& probes);
    void LoadSong(CSong* song, bool loaded, LoadingCallback callback);
    // An XPL file goes into the playlist; the entries of an M3U or PLS file are queued.
    void HandlePlaylistFile(const LoadingRequest& request, SongProbes& probes);
    void SearchForSongsAndAdd(const LoadingRequest& request);
    // The role that the entries and the end marker of a playlist file or
    // folder request take on.
    static ReplaceRole EntryRole(const LoadingRequest& request);
    static ReplaceRole EndRole(const LoadingRequest& request);
    // The request in hand yielded a song, or is a valid, empty playlist file:
    // its watch is content, and a replace takes effect. False when the end
    // came before the replace emptied the list: nothing of it goes in.
    bool Yielded();
    // The request in hand was dropped by a clear, or the stop has begun: it
    // adds nothing more.
    bool CutShort() const;
    bool Cleared() const { return m_Queue.Generation() != m_nInHand; }
    // The first song of a replace (or its valid, empty playlist file) empties
    // the playlist, on the main thread, before it goes on. False when the end
    // came first: the list stays as it is shown.
    bool TakeEffectOfReplace();
    // A replace that ended without a song: the playlist stays, the user is
    // told (why, when given, says why its file could not be read), with the
    // entries of its list that the player could not take.
    void EndFruitlessReplace(const CString& path, const CString& why);
    // The saved playlist that the start left for a replace, once that ended
    // without a song, goes into a list left empty.
    void LoadStandIn();
    // The songs of the folder and its sub-folders, in the order of their
    // names, as entries of the folder's request: with its callback, and
    // counting toward its replace and its playlist's watch.
    void Search(CString folder, const LoadingRequest& request, std::vector<LoadingRequest>& found,
                std::set<FileIdentity>& visited);
    // What the request in hand expands to (a folder's songs, a playlist
    // file's entries, with the marker behind them) takes its place in the
    // queue, ahead of what was queued after it: a playlist keeps the order in
    // which its inputs were given.
    // Refused once a clear has dropped the request in hand.
    bool EnqueueExpansion(std::vector<LoadingRequest> requests);
    // One waiting info-box update shows every request queued before it runs.
    void ShowQueued();
    // The pause after each song: load_timeout from the end of the previous
    // pause, so that the time a song took to load counts toward it.
    void Pace();
    // The paced sleep: until then, or until the stop or a clear.
    void SleepUntilCutShort(Pacer::Clock::time_point until);
    const std::vector<CDDriveRecord>& CDDrives() const;
    void ShowLoadingPlaylist(bool loading);
    static UINT_PTR CALLBACK SavePlaylistHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    std::atomic<bool> m_bSearchingFolder{false};
    LoadingQueue m_Queue;
    std::atomic<int32_t> m_nNextSongID{1};
    ScopedHandle m_hThread;
    DWORD m_nThreadId = static_cast<DWORD>(-1);
    ScopedHandle m_hStopEvent;
    std::atomic<int32_t> m_nThreadState{LOADING_STATE_IDLE};
    std::atomic<int32_t> m_nLoadTimeout{5};
    Pacer m_pacer;  // the loading thread's own
    std::atomic<bool> m_bPlayFirst{true};
    // A replace that waits for its first song.
    PendingReplace m_replace{m_Queue};
    // The loading thread's own: the queue's generation and the work of the request in hand.
    uint64_t m_nInHand = 0;
    uint64_t m_nWork = 0;
    // The loading thread's own: the read of a list that the request in hand
    // belongs to (the songs it adds are marked with it); 0 for none.
    uint32_t m_nRead = 0;
    // The loading thread's own: the request in hand belongs to a replace, and
    // it handed the replace on to entries queued behind it.
    bool m_bInReplace = false;
    bool m_bReplaceHandedOn = false;
    CString m_strReplacePath;
    // The loading thread's own: the watch of the request in hand.
    std::shared_ptr<PlaylistWatch> m_pWatch;
    // The loading thread's own: why the playlist file of the request in hand
    // could not be read; empty when it was, or when the request is no such file.
    CString m_strUnreadable;
    std::mutex m_StandInLock;
    CString m_strStandInPlaylist;
    std::atomic<bool> m_bLoadingPlaylist{false};
    std::atomic<bool> m_bUpdateGroupingOnLoad{false};
    // The stop has begun; shared with the boxes posted, which may outlive the manager.
    std::shared_ptr<std::atomic<bool>> m_pStopBegun = std::make_shared<std::atomic<bool>>(false);
    // An info-box update for queued requests is posted and has not run yet;
    // shared with the posted update, which may outlive the manager.
    std::shared_ptr<std::atomic<bool>> m_pInfoboxUpdateWaiting = std::make_shared<std::atomic<bool>>(false);
    // An info-box update for queued requests is posted and has not run yet.
    std::atomic<bool> m_bInfoboxUpdateWaiting{false};
    // The main thread's own: the inputs given there that the player could
    // not take and no box named yet, the gatherings that hold that box, and
    // whether its showing is posted; shared with the posted showing, which
    // may outlive the manager.
    struct UntakenGiven {
        PlaylistWatch watch;
        // The box's text when it names one input.
        CString alone;
        int32_t gatherings = 0;
        bool posted = false;
    };
    std::shared_ptr<UntakenGiven> m_pUntakenGiven = std::make_shared<UntakenGiven>();
    mutable std::once_flag m_CDDrivesListed;
    mutable std::vector<CDDriveRecord> m_CDDrives;
    // The save dialog's "Save songs with relative paths", kept for its next showing.
    bool m_bRelativePaths = false;
};

// The program's loading manager, set by the start-up.
extern LoadingMgr* GLoadingMgr;
