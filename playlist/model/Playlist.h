#pragma once
// The one playlist of the program: every song the user has loaded, in the
// order the playlist window shows them, with the group heads that stand above
// the songs of a group while the list is grouped, the selection, the
// favourites and the shuffle pool. Every entry's list index equals its row.
//
// Changing operations take the access lock "Playlist"; a nested call passes
// the access id its caller received (ACCESS_ID_NONE when it holds none).
// Another thread waits until the lock is free. The look-ups take no lock;
// their callers take it while other threads may change the list, and a menu
// holds it only while it copies what it shows, never while it runs.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "audio/Song.h"
#include "playlist/model/MersenneTwister.h"
#include "playlist/model/PlaylistSelection.h"
#include "runtime/locks/AccessLockMgr.h"

// Access flags: the player may step and start songs, flags and favourites may
// be edited, titles rebuilt (1); songs may be removed and loaded (2).
inline constexpr DWORD PLAYLIST_ACCESS_PLAY = 1;
inline constexpr DWORD PLAYLIST_ACCESS_WRITE = 2;
inline constexpr DWORD PLAYLIST_ACCESS_ALL = 3;

// Arrange states: idle, an arrange or a song update pending or running.
inline constexpr int32_t ARRANGE_STATE_IDLE = 0;
inline constexpr int32_t ARRANGE_STATE_ARRANGE = 1;
inline constexpr int32_t ARRANGE_STATE_UPDATE = 2;

// Arrange keys: by the group formats, then by list title, length, file name,
// path, and in random order.
inline constexpr int32_t ARRANGE_KEY_GROUPING = 0;
inline constexpr int32_t ARRANGE_KEY_LISTTITLE = 1;
inline constexpr int32_t ARRANGE_KEY_LENGTH = 2;
inline constexpr int32_t ARRANGE_KEY_FILENAME = 3;
inline constexpr int32_t ARRANGE_KEY_PATH = 4;
inline constexpr int32_t ARRANGE_KEY_RANDOM = 5;

inline constexpr const char* PLAYLIST_ACTION_TASK = "PlaylistAction";
inline constexpr const char* MISC_GROUP = "misc";

struct AutosaveCopy;
class PlaylistAutosave;
struct ExportTemplate;
struct XPLHeader;

// A song file that a removal was to delete and that stays, and why.
struct UndeletedFile {
    CString path;
    std::string why;
};

class CPlaylist {
public:
    CPlaylist();
    virtual ~CPlaylist();

    CPlaylist(const CPlaylist&) = delete;
    CPlaylist& operator=(const CPlaylist&) = delete;

    // Access.
    bool HasAccess(DWORD mask) const { return (m_nAccessFlags & mask) != 0; }
    void SetAccessFlag(DWORD mask, bool set, ULONGLONG accessId);
    ULONGLONG AcquireAccess(const CString& section, ULONGLONG accessId);
    void ReleaseAccess(const CString& section, ULONGLONG accessId);
    // For a reader on the main thread that must not wait long (the playlist
    // window's paint): the lock when no other thread changes the list or
    // when the change ends within `wait`, else ACCESS_ID_NONE and nothing to
    // release.
    ULONGLONG TryAcquireAccess(const CString& section, std::chrono::milliseconds wait = {})
    {
        return m_accessLock.TryAcquire(section, wait);
    }
    // For a long job that takes the lock in short runs (the autosave's copy):
    // only when no other thread waits for it either (AccessLockMgr).
    ULONGLONG TryAcquireAccessBehindOthers(const CString& section, std::chrono::milliseconds wait)
    {
        return m_accessLock.TryAcquireBehindOthers(section, wait);
    }
    // The id of the access the calling thread holds, else ACCESS_ID_NONE: for
    // a step that runs both on its own and inside a command holding the lock.
    ULONGLONG GetOwnAccessId() const { return m_accessLock.GetOwnId(); }

    // Adding and removing.
    void AppendSong(CSong* song, bool repaint, bool updateFavoritesOnly, bool joinGroup, ULONGLONG accessId);
    // The number of entries removed: 0, 1, or 2 when the song's emptied group
    // head went too; 0 when the file to delete stays (DeleteSongFile).
    int32_t RemoveSongAt(int32_t index, bool repaint, bool updateFavoritesOnly, ULONGLONG accessId, bool deleteFile,
                         bool force);
    // Removes the entries at the rows (any order; rows that do not exist and
    // group heads that still have members are left) in one pass over the
    // list, as RemoveSongAt would one by one; the selection keeps its other
    // rows. The number of entries removed, emptied group heads included.
    // With deleteFiles, a song whose file stays on disk (DeleteSongFile)
    // stays in the list too, and goes with the reason into *undeleted.
    int32_t RemoveSongsAt(const std::vector<int32_t>& rows, ULONGLONG accessId, bool deleteFiles,
                          std::vector<UndeletedFile>* undeleted = nullptr);
    void RemoveAllSongs();

    // Look-ups.
    CSong* GetSongAt(int32_t index) const;
    CSong* GetSongAfter(const CSong* song) const;
    CSong* GetSongByID(DWORD songID) const;
    // Runs call(song, access id) on the song with this id under the access
    // lock, taken for the section; false when no song has the id. For a song
    // held by id across the main thread's turns (a dialog, a task), where the
    // song may have been removed meanwhile. The call must not run a modal loop.
    template <class Call>
    bool WithSongByID(DWORD songID, const char* section, Call&& call)
    {
        Access access(*this, section, ACCESS_ID_NONE);
        CSong* song = GetSongByID(songID);
        if (!song)
            return false;
        call(*song, access.Id());
        return true;
    }
    CSong* FindGroupHead(const CString& text) const;
    CSong* GetActiveSong() const;
    int32_t GetActiveSongIndex() const;
    // Any thread, without the lock: counts kept beside the list.
    int32_t GetSongCount() const { return m_nEntryCount; }
    bool IsEmpty() const { return m_nEntryCount == 0; }
    int32_t GetSongIDCount() const { return m_nSongIDCount; }
    int32_t IsGrouped() const { return m_nGrouped; }
    int32_t GetArrangeState() const { return m_nArrangeState; }
    // An arrangement (sorting or grouping) is pending or running.
    bool IsArranging() const { return m_nArrangeState == ARRANGE_STATE_ARRANGE; }
    int32_t GetArrangeKey() const { return m_nArrangeKey; }
    int32_t GetAuxTableCount() const { return static_cast<int32_t>(m_arUpdateList.size()); }
    int32_t GetFavoriteCount() const { return static_cast<int32_t>(m_arFavorites.size()); }
    int32_t GetUpdateProgress() const { return m_nUpdateProgress; }
    int32_t GetUpdateMode() const { return m_nUpdateMode; }
    CString GetNoticeText() const;
    float GetTotalLength() const { return m_fTotalLength; }
    float GetSelectedLength() const { return m_fSelectedLength; }
    CString GetGroupTitleFormat() const;
    CString GetGroupItemTitleFormat() const;
    // The list changed since the autosave last wrote it whole. Any thread.
    bool IsModified() const { return m_nChanges != m_nSavedChanges; }
    // Counts every change that marks the list modified. Any thread.
    uint64_t GetChangeCount() const { return m_nChanges; }
    bool IsCancelRequested() const { return m_bCancelRequested; }

    // Group table: the stages of a long playlist job, drawn as one progress bar.
    void ClearGroupTable();
    int32_t AddGroupRecord(int32_t total, int32_t weight);
    int32_t GetGroupCount() const;
    int32_t GetGroupField0(int32_t i) const;
    int32_t GetGroupField1(int32_t i) const;
    int32_t GetGroupField2(int32_t i) const;
    void SetGroupField0(int32_t i, int32_t value);
    void SetGroupField1(int32_t i, int32_t value);

    // Titles.
    void UpdateSongs_RebuildTitle();
    void UpdateSongs_RebuildTitle_AlphaSplash();

    // Stops the background playlist action and waits until its run has ended.
    // Never call it while holding the access lock: the action takes it.
    void CancelPlaylistAction();

    // Selection.
    void Select_Add(int32_t index, int32_t anchor);
    void Select_Remove(int32_t index);
    void Select_Single(int32_t index);
    void Select_Clear();
    int32_t GetSelectionCount() const { return m_selection.GetCount(); }
    int32_t GetSelectedAt(int32_t i) const { return m_selection.GetAt(i); }
    int32_t GetFirstSelected() const { return m_selection.GetFirst(); }
    int32_t GetLastSelected() const { return m_selection.GetLast(); }
    int32_t GetFirstSelectedInOrder() const { return m_selection.GetFirstInOrder(); }
    int32_t GetLastSelectedInOrder() const { return m_selection.GetLastInOrder(); }
    int32_t GetSelectionAnchor() const { return m_selection.GetAnchor(); }
    bool IsSelected(int32_t index) const { return m_selection.IsSelected(index); }
    bool SelectionHasGaps() const { return m_selection.HasGaps(); }
    CPlaylistSelection CopySelection() const { return m_selection; }
    void SetSelection(const CPlaylistSelection& selection);
    // Moves the selected rows as one block next to the target row (-1: before
    // the first); the block's new first row, or -1 when refused.
    int32_t Select_Move(int32_t target);

    // Grouping and arranging.
    void UpdateGrouping(CSong* song, bool repaint, bool select, ULONGLONG accessId);
    int32_t UpdateGrouping_Rearrange(int32_t index, ULONGLONG accessId);
    void Arrange(int32_t key);
    void Arrange_Sort(int32_t formatter);
    void UpdateSongs(int32_t mode);

    // What a playlist file restores: the two title formats and the grouping mode.
    void SetGroupFormats(const CString& groupTitleFormat, const CString& groupItemTitleFormat);
    void SetGrouped(int32_t grouped) { m_nGrouped = grouped; }

    // Saving the whole list or the selection (Playlist_Files.cpp). Each works
    // under the access lock; the XPL saves show their own error box, the
    // others "Error while saving ...: " and the writer's text.
    bool SavePlaylist2XPL(CString path);
    // Quietly, into the program folder; a failure is logged. Refused once
    // the autosave file was found damaged and could not be moved aside.
    // With a lock wait (a thread that must not hang on a lock whose owner
    // may be stuck), nothing is saved when the lock stays taken that long.
    // why (when given) receives the reason of a failure, as " because ...".
    bool SavePlaylist2XPL_Autosave(std::optional<std::chrono::milliseconds> lockWait = std::nullopt,
                                   CString* why = nullptr);
    // Whether the end of the program has something new for the autosave: the
    // list changed, or the song that plays or its place did since the last
    // autosave (none in this run: since the player stood stopped). Once an
    // end's save wrote the place, the same song playing on is not new.
    bool IsAutosaveDue();
    void HoldAutosave() { m_bAutosaveHeld = true; }
    // The minute's autosave, which writes on a thread of its own.
    PlaylistAutosave& Autosave() { return *m_autosave; }
    // The autosave's copy in steps (Playlist_Autosave.cpp), for a save
    // that writes on another thread. Under the lock: copies the next run
    // of at most `rows` entries; false when rows moved since the copy
    // began, which then starts over. Once every entry is in, seal it.
    bool CopyForAutosave(AutosaveCopy& copy, int32_t rows) const;
    bool IsCopiedWhole(const AutosaveCopy& copy) const;
    void SealAutosaveCopy(AutosaveCopy& copy) const;
    // Off the lock: writes the sealed copy as the autosave file (the checks
    // and the outcome of SavePlaylist2XPL_Autosave), and clears the
    // modified mark when it was whole and no change came since it began.
    bool WriteAutosaveCopy(const AutosaveCopy& copy, CString* why);

    // The reads of lists (a list file or folder appended, a replace) whose
    // songs go into the playlist: a save while the work goes on never writes
    // part of one. Its songs (CSong::m_nReadID) are left out of such a save
    // until it ends whole, or ends with what is in (the user's stop, the
    // end). While the whole list stands on a read not whole (a replace that
    // emptied it, the saved list read back), the autosave keeps the saved
    // file as it is; group heads the player makes stand with the songs they
    // head. Each read belongs to the loading queue's generation of the work
    // that began it. Any thread.
    uint32_t BeginRead(uint64_t generation);
    void EndRead(uint32_t read);
    // The user stopped the loading: the reads of the work before that
    // generation end with what is in, which is the user's list from now on.
    void EndReadsBefore(uint64_t generation);
    // The end cut the loading short, once it has stopped: every read ends
    // with what is in, as the user's stop ends it, but the saved list read
    // back, which its file holds whole.
    void EndReadsCutByTheEnd();
    // A replace stands alone (what the list stood on before went with its
    // songs); the saved list read back stands beside what was there.
    enum class Stand { Alone, Beside };
    void StandOnRead(uint32_t read, Stand how);
    // The user emptied the list: it stands on no read any more.
    void StandOnNothing();
    bool SavePlaylist2XPL_ExportSelection(CString path);
    bool SavePlaylist2M3U(const CString& path, bool relative);
    bool SavePlaylist_M3U_ExportSelection(const CString& path, bool relative);
    bool SavePlaylist_PLS(const CString& path, bool relative);
    bool SavePlaylist_PLS_ExportSelection(const CString& path, bool relative);
    bool SavePlaylist_Temlplate(const CString& path, const ExportTemplate& exportTemplate);
    bool SavePlaylist_Temlplate_ExportSelection(const CString& path, const ExportTemplate& exportTemplate);

    // Favourites and the shuffle pool.
    void Favorite_Switch(CSong* song, bool repaint, ULONGLONG accessId);
    void Favorite_ResetAll();
    // The favourite before or after the song's row; wrapped when the step
    // went round an end of the list to reach it.
    CSong* GetPrevFavorite(const CSong* song, bool& wrapped);
    CSong* GetNextFavorite(const CSong* song, bool& wrapped);
    CSong* ShufflePool_AccessRandomSong(ULONGLONG accessId);
    void ShufflePool_Remove(CSong* song, ULONGLONG accessId);
    void ShufflePool_MoveToFavorites(const CSong* song);
    void ShufflePool_MoveToNormals(const CSong* song);
    void ShufflePool_Refill(bool normals, bool favorites);
    int32_t GetShufflePoolCount() const { return static_cast<int32_t>(m_shufflePool.size()); }
    int32_t GetFavoritesInPool() const { return m_nFavoritesInPool; }
    CSong* GetShufflePoolAt(int32_t position) const;
    CMersenneTwister& GetRandom(int which) { return which == 0 ? m_random0 : m_random1; }

    // Takes the lock for one operation and gives it back on every path.
    class Access {
    public:
        Access(CPlaylist& playlist, const char* section, ULONGLONG accessId)
            : m_playlist(playlist), m_section(section), m_id(playlist.AcquireAccess(section, accessId))
        {
        }
        ~Access() { m_playlist.ReleaseAccess(m_section, m_id); }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        ULONGLONG Id() const { return m_id; }

    private:
        CPlaylist& m_playlist;
        const CString m_section;
        const ULONGLONG m_id;
    };

    // The lock for a reader on the main thread that must not wait long
    // (TryAcquireAccess); it reads nothing when the lock was not had.
    class TryAccess {
    public:
        TryAccess(CPlaylist& playlist, const char* section, std::chrono::milliseconds wait)
            : m_playlist(playlist), m_section(section), m_id(playlist.TryAcquireAccess(m_section, wait))
        {
        }
        ~TryAccess()
        {
            if (m_id != ACCESS_ID_NONE)
                m_playlist.ReleaseAccess(m_section, m_id);
        }
        TryAccess(const TryAccess&) = delete;
        TryAccess& operator=(const TryAccess&) = delete;
        explicit operator bool() const { return m_id != ACCESS_ID_NONE; }

    private:
        CPlaylist& m_playlist;
        const CString m_section;
        const ULONGLONG m_id;
    };

private:
    friend class CPlaylistAction;

    void Renumber(int32_t from, int32_t to);
    // After every change of the entries or the id map, under the lock. An
    // append keeps every row where it was; any other change may move them.
    void Recount(bool appended = false);
    // Every changing operation, once its change is made.
    void MarkModified() { ++m_nChanges; }
    void MoveRow(int32_t from, int32_t to);
    void RemoveFromFavorites(DWORD songID);
    void SortFavorites();
    // Moves the song's file to the trash: the reason it is still on disk, or
    // none when it went (or there is nothing there to delete).
    std::string DeleteSongFile(const CSong& song) const;
    // What removing a song cuts besides its row and the lists that hold it:
    // the player's ties, its group, its length and id. Returns the group head
    // it emptied.
    CSong* DetachSong(CSong& entry, bool updateFavoritesOnly);
    // Frees entries that have left the list once the player has let go of
    // them: on the main thread, after the calls handed to it before (the
    // player's stop among them); at once where no main thread takes calls.
    static void FreeSongs(std::vector<CSong*> entries);
    CSong* AppendGroupHead(const CString& text, const CSong* source, ULONGLONG accessId);
    int32_t GroupEndIndex(const CSong* head) const;
    void ShowSelectionInfo(int32_t count);
    float SumSelectedLength() const;
    void ShowLoadingOrLockedRefusal(const char* action, bool loading);
    bool RefuseArrange();
    void BeginArrange(int32_t key);

    // The changes made, and those the autosave file holds: the list is
    // modified while they differ. A change made while a save copies the
    // list is counted after the count the save writes.
    std::atomic<uint64_t> m_nChanges{0};
    std::atomic<uint64_t> m_nSavedChanges{0};
    // Changes that may have moved rows; under the lock.
    uint64_t m_nRowChanges = 0;
    std::atomic<bool> m_bAutosaveHeld{false};
    // The reads not yet whole, and those the whole list stands on.
    mutable std::mutex m_readLock;
    uint32_t m_nLastRead = 0;
    std::unordered_map<uint32_t, uint64_t> m_openReads;  // with their generations
    struct StandingRead {
        uint32_t read;
        Stand how;
    };
    std::vector<StandingRead> m_standingReads;
    // The playing song's row, its place in bytes and whether it was paused, as
    // the last autosave wrote them; under m_savedLock.
    struct PlaybackPlace {
        int32_t row = -1;
        int64_t position = 0;
        bool paused = false;
        bool operator==(const PlaybackPlace&) const = default;
    };
    static PlaybackPlace PlaybackPlaceOf(const XPLHeader& state);
    PlaybackPlace m_savedPlace;
    uint64_t m_nSavedTurn = 0;  // of the copy marked saved
    // An end's save wrote the place of that moment: a song playing on while
    // the end goes on moves no place the end has yet to keep.
    bool m_bEndSavedPlace = false;
    mutable std::mutex m_savedLock;
    // Marks what a whole save of the copy of that turn wrote as saved.
    void MarkSaved(uint64_t turn, uint64_t changes, const PlaybackPlace& place);
    std::atomic<int32_t> m_nUpdateProgress{0};
    CString m_strNotice;
    // Changed under the lock, read by the info box without it.
    std::atomic<float> m_fTotalLength{0.0f};
    std::atomic<float> m_fSelectedLength{0.0f};
    std::atomic<bool> m_bCancelRequested{false};
    std::atomic<int32_t> m_nUpdateMode{0};
    CString m_strGroupTitleFormat;
    CString m_strGroupItemTitleFormat;
    // The formats an arrange request replaced; a cancelled arrange puts them back.
    std::pair<CString, CString> m_formatsBefore;
    // Guards the two formats and the notice text, which other threads read.
    mutable std::mutex m_textLock;
    std::unordered_map<DWORD, CSong*> m_mapSongIDs;
    std::vector<CSong*> m_arSongs;
    // The sizes of the two, for readers that do not hold the lock.
    std::atomic<int32_t> m_nEntryCount{0};
    std::atomic<int32_t> m_nSongIDCount{0};
    std::vector<CSong*> m_arFavorites;
    std::vector<CSong*> m_arGroupHeads;
    // Favourites first (m_nFavoritesInPool of them), then the other songs.
    std::deque<CSong*> m_shufflePool;
    int32_t m_nFavoritesInPool = 0;
    bool m_bFavoritesUnsorted = false;
    std::atomic<int32_t> m_nArrangeState{ARRANGE_STATE_IDLE};
    std::atomic<DWORD> m_nAccessFlags{PLAYLIST_ACCESS_ALL};
    CMersenneTwister m_random0;
    CMersenneTwister m_random1;
    std::atomic<int32_t> m_nGrouped{0};
    std::atomic<int32_t> m_nArrangeKey{-1};
    CPlaylistSelection m_selection;
    std::vector<CSong*> m_arUpdateList;
    struct GroupRecord {
        int32_t done;
        int32_t total;
        int32_t weight;
    };
    std::vector<GroupRecord> m_arGroupTable;
    mutable std::mutex m_groupTableLock;
    AccessLockMgr m_accessLock;
    // Last: its thread uses the rest, and is joined first.
    std::unique_ptr<PlaylistAutosave> m_autosave;
};

// The program's playlist, set by the start-up.
extern CPlaylist* GPlaylist;
