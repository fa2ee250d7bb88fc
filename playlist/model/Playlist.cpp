/*
 * Keeps the playlist's rows in m_arSongs, and the ID map, shuffle pool, favourites, selection,
 * counts and total length in step with them. AppendSong adds a row; RemoveSongAt and
 * RemoveAllSongs take rows out and pass them to FreeSongs, which releases them through the main
 * thread. Appending and removing run inside an Access scope, whose Id is handed to nested calls.
 * An entry's m_nIndex must equal its row, so whatever shifts rows has to renumber them. The texts
 * and the group table have locks of their own.
 */
#include "playlist/model/Playlist.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "audio/AudioServices.h"
#include "audio/tags/TagFile.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/PlaylistServices.h"
#include "playlist/model/PlaylistAutosave.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/InputKind.h"
#include "runtime/files/ShellUtils.h"
#include "runtime/tasks/TaskMgr.h"

CPlaylist* GPlaylist = nullptr;

namespace {

// Milliseconds since an arbitrary start, as the system's tick count.
uint32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

CPlaylist::CPlaylist()
    : m_strGroupTitleFormat(DEFAULT_GROUPHEAD_FORMAT),
      m_strGroupItemTitleFormat(DEFAULT_SONGTITLE_FORMAT),
      m_accessLock("Playlist", true),
      m_autosave(std::make_unique<PlaylistAutosave>(*this))
{
    const uint32_t ticks = TickCount();
    // One reading feeds both generators, halved for the second: 1000 ticks give 1000 and 500,
    // which Seed turns into 1001 and 501.
    m_random0.Seed(ticks);
    m_random1.Seed(ticks >> 1);
}

CPlaylist::~CPlaylist() = default;

void CPlaylist::SetAccessFlag(DWORD mask, bool set, ULONGLONG accessId)
{
    Access access(*this, "CPlaylist::SetAccessFlag()", accessId);
    if (set)
        m_nAccessFlags |= mask;
    else
        m_nAccessFlags &= ~mask;
}

ULONGLONG CPlaylist::AcquireAccess(const CString& section, ULONGLONG accessId)
{
    return m_accessLock.Acquire(section, accessId);
}

void CPlaylist::ReleaseAccess(const CString& section, ULONGLONG accessId)
{
    m_accessLock.Release(section, accessId);
}

// The action opens the sentence, so callers pass a phrase such as "Removing songs".
void CPlaylist::ShowLoadingOrLockedRefusal(const char* action, bool loading)
{
    CString text;
    if (loading)
        text.Format("%s is not possible while songs or lists are in loading process! Try again later when loading is "
                    "done.",
                    action);
    else
        text.Format("%s is not possible while playlist is locked by other processes! Try again later.", action);
    GetPlaylistServices().MessageBox_Warning(text);
}

CSong* CPlaylist::AppendGroupHead(const CString& text, const CSong* source, ULONGLONG accessId)
{
    auto* head = new CSong;
    head->SetGroupHead(text);
    // Any song may join the misc group, so its head gets no artist or album even when a source is
    // given.
    if (source && text != MISC_GROUP) {
        head->m_strArtist = source->m_strArtist;
        head->m_strAlbum = source->m_strAlbum;
    }
    AppendSong(head, false, false, false, accessId);
    return head;
}

// The list takes over the song: from here on it is freed through FreeSongs.
void CPlaylist::AppendSong(CSong* song, bool repaint, bool updateFavoritesOnly, bool joinGroup, ULONGLONG accessId)
{
    PlaylistServices& services = GetPlaylistServices();
    bool joined = false;
    {
        Access access(*this, "CPlaylist::AppendSong()", accessId);
        const bool isHead = song->m_nFlags & SONGFLAG_GROUPHEAD;
        joined = joinGroup && !isHead && m_nGrouped == 1;
        if (joined) {
            // The head is found or made before the song takes its row, because a new head takes
            // one too: with 10 rows and no misc head, the head gets index 10 and the song 11.
            CSong* misc = FindGroupHead(MISC_GROUP);
            if (!misc)
                misc = AppendGroupHead(MISC_GROUP, nullptr, access.Id());
            misc->AddGroupMember(song);
            song->RebuildListTitle();
        }
        song->m_nIndex = GetSongCount();
        m_arSongs.push_back(song);
        // A group head is a row and no more: the ID map, shuffle pool, favourites and total length
        // leave it out.
        if (isHead) {
            m_arGroupHeads.push_back(song);
        } else {
            // An ID already in the map now leads to the newer entry; DetachSong allows for this
            // when it erases.
            m_mapSongIDs[song->m_nSongID] = song;
            const bool favorite = song->m_nFlags & SONGFLAG_FAVORITE;
            if (!(song->m_nFlags & SONGFLAG_SHUFFLED)) {
                // Favourites enter at the front and the others at the back, so an append does not
                // mix the two, and m_nFavoritesInPool rises with the front part.
                if (favorite) {
                    m_shufflePool.push_front(song);
                    ++m_nFavoritesInPool;
                } else {
                    m_shufflePool.push_back(song);
                }
            }
            if (favorite) {
                m_arFavorites.push_back(song);
                m_bFavoritesUnsorted = true;
                if (updateFavoritesOnly)
                    services.Player_UpdateFavoritesOnly();
            }
            m_fTotalLength += song->CountedLength();
        }
        // Rows already there keep their places, so an append is not counted as a row change.
        Recount(true);
        services.SkinMgr_Infobox_UpdateGeneral(0, 1, 0);
    }
    // The window draws the new row itself once it comes into view (the
    // follow request below); only a group head it joined changes a row shown.
    if (repaint) {
        if (joined)
            services.PlaylistWnd_SetDirty();
        services.PlaylistWnd_RequestScrollbarRange();
        services.PlaylistWnd_RequestScrollbarPos();
    }
    services.PlaylistWnd_FollowAppend();
    MarkModified();
}

// Only a regular file of a kind the player plays is deleted, and it goes to
// the trash: an entry read from a foreign playlist may name any file.
std::string CPlaylist::DeleteSongFile(const CSong& song) const
{
    const CString& path = song.m_strPath;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path.str(), error);
    // A file already gone leaves nothing to delete; the empty reason lets RemoveSongAt go on and
    // take the row out.
    if (!std::filesystem::exists(status))
        return {};
    std::string why;
    int failure = 0;
    if (!std::filesystem::is_regular_file(status) || !(IsStreamFile(path) || IsModuleFile(path)))
        why = "it is no audio file";
    else if (!ShellDeleteFile(path, &failure))
        why = SystemFailure("remove", failure);
    if (!why.empty())
        DumpContext::Log(GDumpContext, "CPlaylist: not deleting '%s': %s", path.GetString(), why.c_str());
    return why;
}

// Unties a song from the player, its group, the total length and the ID map; the row, shuffle
// pool, favourites and selection are left to RemoveSongAt. A head that lost its last member is
// returned, so that the caller can remove it after the song's own row is gone.
CSong* CPlaylist::DetachSong(CSong& entry, bool updateFavoritesOnly)
{
    PlaylistServices& services = GetPlaylistServices();
    const DWORD songID = entry.m_nSongID;
    if (services.Player_IsPlayingSong(songID))
        services.Player_StopSong(songID);
    services.Player_RemoveFromHistory(songID);
    if (services.Player_GetPlayAsNextSongID() == static_cast<int32_t>(songID))
        services.Player_ClearPlayAsNext(songID);
    if ((entry.m_nFlags & SONGFLAG_FAVORITE) && updateFavoritesOnly)
        services.Player_UpdateFavoritesOnly();
    CSong* emptiedHead = nullptr;
    if (CSong* head = entry.m_pGroupHead) {
        head->RemoveGroupMember(&entry);
        if (head->HasNoGroupMembers())
            emptiedHead = head;
    }
    // Takes back what AppendSong added. If a song's counted length changes in between, the total
    // has to be changed with it.
    m_fTotalLength -= entry.CountedLength();
    const auto mapped = m_mapSongIDs.find(songID);
    // With two entries of one ID the map may hold the other one, whose mapping must survive.
    if (mapped != m_mapSongIDs.end() && mapped->second == &entry)
        m_mapSongIDs.erase(mapped);
    // The entry still sits in m_arSongs, so of the two sizes only the ID count can have changed;
    // RemoveSongAt recounts after the erase.
    Recount();
    return emptiedHead;
}

void CPlaylist::FreeSongs(std::vector<CSong*> entries)
{
    if (entries.empty())
        return;
    // Shared, because a closure holding the unique_ptrs themselves could not be copied. The songs
    // are freed with its last copy, after the player has let go of each.
    auto owned = std::make_shared<std::vector<std::unique_ptr<CSong>>>();
    // With the room reserved, no reallocation can fail halfway and leave raw pointers without an
    // owner.
    owned->reserve(entries.size());
    for (CSong* entry : entries)
        owned->emplace_back(entry);
    // A call that is dropped (no main thread takes calls, so nothing plays) frees them with itself.
    MainThreadCalls::Run([owned] {
        PlaylistServices& services = GetPlaylistServices();
        for (const std::unique_ptr<CSong>& entry : *owned)
            services.Player_LetGo(*entry);
    });
}

// Returns the number of rows removed: 0 when refused or failed, 1 for a song, 2 when its emptied
// group head went too. `force` skips the write check; the nested call for the head uses it, since
// a refusal at that point would leave an empty head behind.
int32_t CPlaylist::RemoveSongAt(int32_t index, bool repaint, bool updateFavoritesOnly, ULONGLONG accessId,
                                bool deleteFile, bool force)
{
    if (!force && !HasAccess(PLAYLIST_ACCESS_WRITE)) {
        ShowLoadingOrLockedRefusal("Removing songs", false);
        return 0;
    }
    PlaylistServices& services = GetPlaylistServices();
    int32_t removed = 0;
    {
        Access access(*this, "CPlaylist::RemoveSongAt()", accessId);
        CSong* entry = GetSongAt(index);
        // The file goes before the list is touched, so a failed deletion leaves the row as it was.
        // For a group head `deleteFile` is ignored.
        if (!entry || (deleteFile && !(entry->m_nFlags & SONGFLAG_GROUPHEAD) && !DeleteSongFile(*entry).empty()))
            return 0;
        CSong* emptiedHead = nullptr;
        if (entry->m_nFlags & SONGFLAG_GROUPHEAD) {
            // Its members would keep pointing at it; nothing removes a group
            // head that still has members.
            if (!entry->HasNoGroupMembers()) {
                DumpContext::Log(GDumpContext, "CPlaylist::RemoveSongAt() group head '%s' still has %d members",
                                 entry->m_strTitle.GetString(), entry->GetGroupMemberCount());
                return 0;
            }
            const auto it = std::find(m_arGroupHeads.begin(), m_arGroupHeads.end(), entry);
            if (it != m_arGroupHeads.end()) {
                m_arGroupHeads.erase(it);
                removed = 1;
            }
        } else {
            // The pool, favourites and update list refer to the same entry, so they must drop it
            // before FreeSongs takes it over.
            ShufflePool_Remove(entry, access.Id());
            if (entry->m_nFlags & SONGFLAG_FAVORITE)
                RemoveFromFavorites(entry->m_nSongID);
            m_arUpdateList.erase(std::remove(m_arUpdateList.begin(), m_arUpdateList.end(), entry),
                                 m_arUpdateList.end());
            emptiedHead = DetachSong(*entry, updateFavoritesOnly);
            removed = 1;
        }
        // Asked before RemoveRow and the erase, while `index` still names this entry in the
        // selection.
        if (m_selection.IsSelected(index))
            m_fSelectedLength = m_fSelectedLength - entry->CountedLength();
        m_selection.RemoveRow(index);
        m_arSongs.erase(m_arSongs.begin() + index);
        Recount();
        // The rows behind moved up by one: after row 3 of 10 is taken out, rows 3 to 8 are
        // renumbered. Removing the last row gives an empty range.
        Renumber(index, GetSongCount() - 1);
        FreeSongs({entry});
        // Read after Renumber, so the head's m_nIndex is its present row even if it stood behind
        // the song. The recursion ends there, as removing a head never empties another.
        if (emptiedHead)
            removed += RemoveSongAt(emptiedHead->m_nIndex, repaint, updateFavoritesOnly, access.Id(), false, true);
        services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    }
    if (repaint)
        services.PlaylistWnd_Redraw();
    MarkModified();
    services.PlaylistWnd_UpdateScrollbarRange();
    return removed;
}

void CPlaylist::RemoveAllSongs()
{
    if (!HasAccess(PLAYLIST_ACCESS_WRITE)) {
        ShowLoadingOrLockedRefusal("Removing songs", false);
        return;
    }
    PlaylistServices& services = GetPlaylistServices();
    services.Player_Stop();
    // Done before the access is taken: a task that needs the access to finish could never end
    // while this thread held it and waited.
    CancelPlaylistAction();
    {
        Access access(*this, "CPlaylist::RemoveAllSongs()", ACCESS_ID_NONE);
        // The exchange empties m_arSongs before FreeSongs starts, so no row points at an entry
        // being freed. With the map cleared as well, Recount brings both counts to 0.
        FreeSongs(std::exchange(m_arSongs, {}));
        m_mapSongIDs.clear();
        Recount();
        m_shufflePool.clear();
        m_arFavorites.clear();
        m_arGroupHeads.clear();
        m_arUpdateList.clear();
        m_nFavoritesInPool = 0;
        m_fTotalLength = 0.0f;
        m_fSelectedLength = 0.0f;
        m_selection.Clear();
        services.Player_ResetHistories();
        services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    }
    services.PlaylistWnd_Refresh(true);
    services.PlaylistWnd_UpdateScrollbarRange();
    MarkModified();
}

// The counts are kept apart from the containers, so this must follow each change in their size.
void CPlaylist::Recount(bool appended)
{
    if (!appended)
        ++m_nRowChanges;
    m_nEntryCount = static_cast<int32_t>(m_arSongs.size());
    m_nSongIDCount = static_cast<int32_t>(m_mapSongIDs.size());
}

// Both ends are included and clamped to the list. An empty range renumbers nothing but still
// counts as a row change.
void CPlaylist::Renumber(int32_t from, int32_t to)
{
    ++m_nRowChanges;
    const int32_t last = std::min(to, GetSongCount() - 1);
    for (int32_t row = std::max(from, 0); row <= last; ++row)
        m_arSongs[static_cast<size_t>(row)]->m_nIndex = row;
}

// Takes the entry out at one row and puts it in at another; the rows between
// shift by one and are renumbered.
void CPlaylist::MoveRow(int32_t from, int32_t to)
{
    if (from == to)
        return;
    const auto begin = m_arSongs.begin();
    // In A B C D, moving row 0 to 2 gives B C A D, and row 2 to 0 gives C A B D. Both rows must
    // exist; they are not checked here.
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else
        std::rotate(begin + to, begin + from, begin + from + 1);
    Renumber(std::min(from, to), std::max(from, to));
}

CSong* CPlaylist::GetSongAt(int32_t index) const
{
    if (index < 0 || index >= GetSongCount())
        return nullptr;
    return m_arSongs[static_cast<size_t>(index)];
}

// Goes by the song's own m_nIndex, so it relies on the rows being numbered. A negative index gives
// null, and so does the last row, through GetSongAt.
CSong* CPlaylist::GetSongAfter(const CSong* song) const
{
    if (!song || song->m_nIndex < 0)
        return nullptr;
    return GetSongAt(song->m_nIndex + 1);
}

// AppendSong enters no group heads in the map; for two songs of one ID, the one appended later is
// found.
CSong* CPlaylist::GetSongByID(DWORD songID) const
{
    const auto it = m_mapSongIDs.find(songID);
    return it == m_mapSongIDs.end() ? nullptr : it->second;
}

CSong* CPlaylist::FindGroupHead(const CString& text) const
{
    for (CSong* head : m_arGroupHeads) {
        if (head->m_strGroupedTitle == text)
            return head;
    }
    return nullptr;
}

// Walks the rows from the top, so the cost grows with the list; the first flagged entry wins.
CSong* CPlaylist::GetActiveSong() const
{
    for (CSong* entry : m_arSongs) {
        if (entry->m_nFlags & SONGFLAG_ACTIVE)
            return entry;
    }
    return nullptr;
}

int32_t CPlaylist::GetActiveSongIndex() const
{
    const CSong* active = GetActiveSong();
    return active ? active->m_nIndex : -1;
}

// The text is copied while m_textLock is held, so a caller needs no access to the playlist. The
// two format getters work alike.
CString CPlaylist::GetNoticeText() const
{
    std::lock_guard guard(m_textLock);
    return m_strNotice;
}

CString CPlaylist::GetGroupTitleFormat() const
{
    std::lock_guard guard(m_textLock);
    return m_strGroupTitleFormat;
}

CString CPlaylist::GetGroupItemTitleFormat() const
{
    std::lock_guard guard(m_textLock);
    return m_strGroupItemTitleFormat;
}

void CPlaylist::ClearGroupTable()
{
    std::lock_guard guard(m_groupTableLock);
    // Swapping with an empty vector gives up the memory, which clear() would keep as capacity.
    std::vector<GroupRecord>().swap(m_arGroupTable);
}

// The index returned is what the field getters and setters take; it holds until ClearGroupTable. A
// record starts with 0 done.
int32_t CPlaylist::AddGroupRecord(int32_t total, int32_t weight)
{
    std::lock_guard guard(m_groupTableLock);
    m_arGroupTable.push_back({0, total, weight});
    return static_cast<int32_t>(m_arGroupTable.size()) - 1;
}

int32_t CPlaylist::GetGroupCount() const
{
    std::lock_guard guard(m_groupTableLock);
    return static_cast<int32_t>(m_arGroupTable.size());
}

// The range check and the read share one lock, so the table cannot be emptied between them. An
// index outside it gives 0, as in the next two getters.
int32_t CPlaylist::GetGroupField0(int32_t i) const
{
    std::lock_guard guard(m_groupTableLock);
    return i < 0 || i >= static_cast<int32_t>(m_arGroupTable.size()) ? 0 : m_arGroupTable[static_cast<size_t>(i)].done;
}

int32_t CPlaylist::GetGroupField1(int32_t i) const
{
    std::lock_guard guard(m_groupTableLock);
    return i < 0 || i >= static_cast<int32_t>(m_arGroupTable.size()) ? 0 : m_arGroupTable[static_cast<size_t>(i)].total;
}

int32_t CPlaylist::GetGroupField2(int32_t i) const
{
    std::lock_guard guard(m_groupTableLock);
    return i < 0 || i >= static_cast<int32_t>(m_arGroupTable.size()) ? 0 : m_arGroupTable[static_cast<size_t>(i)].weight;
}

void CPlaylist::SetGroupField0(int32_t i, int32_t value)
{
    {
        std::lock_guard guard(m_groupTableLock);
        if (i < 0 || i >= static_cast<int32_t>(m_arGroupTable.size()))
            return;
        GroupRecord& record = m_arGroupTable[static_cast<size_t>(i)];
        // Capped at the total: 12 done of 10 is stored as 10.
        record.done = std::min(value, record.total);
    }
    // Called after the table's lock is released, so window code that reads the fields does not
    // find it held by this thread.
    GetPlaylistServices().PlaylistWnd_SetDirty();
}

void CPlaylist::SetGroupField1(int32_t i, int32_t value)
{
    {
        std::lock_guard guard(m_groupTableLock);
        if (i < 0 || i >= static_cast<int32_t>(m_arGroupTable.size()))
            return;
        // Stored as given; later calls of SetGroupField0 are capped at this new total.
        m_arGroupTable[static_cast<size_t>(i)].total = value;
    }
    GetPlaylistServices().PlaylistWnd_SetDirty();
}

void CPlaylist::UpdateSongs_RebuildTitle()
{
    if (!HasAccess(PLAYLIST_ACCESS_PLAY))
        return;
    // A cancel from before would otherwise end the loop at its first entry.
    m_bCancelRequested = false;
    {
        Access access(*this, "CPlaylist::UpdateSongs_RebuildTitle()", ACCESS_ID_NONE);
        for (CSong* entry : m_arSongs) {
            // A cancel leaves the entries before this one with new titles and the rest with their
            // old ones; the list is marked modified either way.
            if (m_bCancelRequested)
                break;
            entry->RebuildListTitle();
        }
    }
    MarkModified();
}

// Takes the same course as UpdateSongs_RebuildTitle, with the same cancel flag, but rebuilds the
// splash titles.
void CPlaylist::UpdateSongs_RebuildTitle_AlphaSplash()
{
    if (!HasAccess(PLAYLIST_ACCESS_PLAY))
        return;
    m_bCancelRequested = false;
    {
        Access access(*this, "CPlaylist::UpdateSongs_RebuildTitle_AlphaSplash()", ACCESS_ID_NONE);
        for (CSong* entry : m_arSongs) {
            if (m_bCancelRequested)
                break;
            entry->RebuildSplashTitle();
        }
    }
    MarkModified();
}

// Blocks the caller, looking again each millisecond, until the task is neither executing nor in
// its body. Without a task it returns at once, but the flag is set even then, so a title rebuild
// under way on another thread stops at its next entry.
void CPlaylist::CancelPlaylistAction()
{
    m_bCancelRequested = true;
    const CTask* task = GTaskMgr ? GTaskMgr->FindTask(PLAYLIST_ACTION_TASK) : nullptr;
    if (!task)
        return;
    // A run that was resumed but has not begun yet still counts: it will see
    // the cancel flag and end at once.
    while (task->IsExecuting() || task->IsBodyRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
