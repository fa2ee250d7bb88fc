/*
 * Carries out the playlist's pending background job: rearranging the list, or rereading the tags
 * of the songs in the update list. The task callback enters Run, which picks the job by the
 * arrange state; both jobs poll Stopping for a cancel or the end of the program. An arrange
 * gathers the songs with their sort texts, orders those items and then rebuilds the list, all
 * under one hold of the access lock, so a stop before the rebuild leaves the old order standing.
 * An update takes the lock anew for one song at a time and deals with the failed songs at the end.
 */
#include "playlist/model/PlaylistAction.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "config/PublishedSettings.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/log/DumpContext.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

// One song of an arrange, with the texts it is ordered by; the songs
// themselves are not touched until the new order goes into place.
struct CPlaylistAction::Item {
    CSong* song;
    CString group;  // the group text, or "misc" (grouping only)
    CString text;   // what the key compares: the group text with " | ", title, file title or path
    CString title;  // the title inside the group (grouping only)
};

// Has the signature of a Windows timer callback, but uses none of the arguments; does nothing
// while GPlaylist is null.
void CALLBACK VirtualTask_PlaylistAction(HWND, UINT, UINT_PTR, DWORD)
{
    if (GPlaylist)
        CPlaylistAction::Run(*GPlaylist);
}

std::atomic<bool> CPlaylistAction::s_ending{false};

// Only raises the flag and returns without waiting; a running job notices it at its next call of
// Stopping.
void CPlaylistAction::StopForEnd()
{
    s_ending = true;
}

// Joins two requests of different life: Run clears the cancel flag when a job ends, while nothing
// here takes s_ending back, so a later job stops at its first check too.
bool CPlaylistAction::Stopping(const CPlaylist& playlist)
{
    return playlist.m_bCancelRequested || s_ending;
}

void CPlaylistAction::Run(CPlaylist& playlist)
{
    switch (playlist.m_nArrangeState) {
    case ARRANGE_STATE_ARRANGE:
        Arrange(playlist);
        break;
    case ARRANGE_STATE_UPDATE:
        Update(playlist);
        break;
    default:
        break;
    }
    // Cleared after the job, so that a cancel meant for this run does not stop the next one. A
    // cancel that finds the state idle is dropped here as well.
    playlist.m_bCancelRequested = false;
}

void CPlaylistAction::Arrange(CPlaylist& playlist)
{
    PlaylistServices& services = GetPlaylistServices();
    const int32_t key = playlist.m_nArrangeKey;
    playlist.ClearGroupTable();
    // Closed before the player is stopped, so that it may not step to another song while the list
    // is being rebuilt.
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, false, ACCESS_ID_NONE);
    services.Player_SaveStateAndStop();
    services.PlaylistWnd_Refresh(false);
    services.MainWnd_Lock(true);

    // Whatever happens inside, the playlist is opened again and the request ends.
    struct Restore {
        CPlaylist& playlist;
        bool arranged = false;
        ~Restore()
        {
            PlaylistServices& services = GetPlaylistServices();
            // A stopped arrange, or one with an unknown key, keeps the old order, so the title
            // formats that belong to that order come back too.
            if (!arranged)
                playlist.SetGroupFormats(playlist.m_formatsBefore.first, playlist.m_formatsBefore.second);
            // Must precede Player_RestoreState below: the player may start songs only while
            // PLAYLIST_ACCESS_PLAY is set.
            playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);
            playlist.m_nArrangeState = ARRANGE_STATE_IDLE;
            if (arranged)
                playlist.MarkModified();
            services.MainWnd_Lock(false);
            services.Player_RestoreState();
            services.PlaylistWnd_SetDirty();
        }
    } restore{playlist};

    // The key is -1 until one is set; such a value returns here, and the destructor of restore
    // still opens the playlist and ends the request.
    if (key < ARRANGE_KEY_GROUPING || key > ARRANGE_KEY_RANDOM)
        return;
    // Declared after restore and therefore destroyed before it: the lock is already given back
    // when that destructor changes the flags with ACCESS_ID_NONE.
    CPlaylist::Access access(playlist, "VirtualTask_PlaylistAction::Arrange", ACCESS_ID_NONE);
    restore.arranged = ArrangeLocked(playlist, key, access.Id());
}

bool CPlaylistAction::ArrangeLocked(CPlaylist& playlist, int32_t key, ULONGLONG accessId)
{
    PlaylistServices& services = GetPlaylistServices();
    // Read now because PutInPlace empties the list; the window is put back to this row once the
    // new order stands.
    const int32_t top = services.PlaylistWnd_GetTopIndex();
    services.PlaylistWnd_UpdateScrollbarPos();
    const bool grouping = key == ARRANGE_KEY_GROUPING;
    const int32_t count = playlist.GetSongCount();
    // Only grouping formats titles while it collects, so for the other keys this stage has a total
    // of 0 and the progress lies in the placing.
    const int32_t collecting = playlist.AddGroupRecord(grouping ? count : 0, 1);
    const int32_t placing = playlist.AddGroupRecord(count, 1);
    std::vector<Item> items;
    if (!CollectItems(playlist, key, collecting, items))
        return false;
    Order(playlist, key, items);
    // The last point at which a stop is heeded. Order may have run out early, so its result must
    // not be used, and PutInPlace has no check of its own because it could not leave a half-built
    // list.
    if (Stopping(playlist))
        return false;
    PutInPlace(playlist, grouping, placing, items, accessId);
    services.PlaylistWnd_SetTopIndex(top);
    services.PlaylistWnd_Redraw();
    services.PlaylistWnd_UpdateScrollbarRange();
    services.Player_UpdateFavoritesOnly();
    return true;
}

bool CPlaylistAction::CollectItems(CPlaylist& playlist, int32_t key, int32_t record, std::vector<Item>& items)
{
    const bool grouping = key == ARRANGE_KEY_GROUPING;
    const int32_t count = playlist.GetSongCount();
    const CString groupFormat = playlist.GetGroupTitleFormat();
    const CString itemFormat = playlist.GetGroupItemTitleFormat();
    items.reserve(static_cast<size_t>(count));
    for (int32_t row = 0; row < count; ++row) {
        if (Stopping(playlist))
            return false;
        CSong* song = playlist.m_arSongs[static_cast<size_t>(row)];
        // Old heads are not carried over; PutInPlace deletes them and makes new ones. They still
        // count as rows for the progress: with a head in row 0 and songs in rows 1 and 2, the
        // record goes to 2 and then 3.
        if (song->m_nFlags & SONGFLAG_GROUPHEAD)
            continue;
        Item item{song, CString(), CString(), CString()};
        switch (key) {
        case ARRANGE_KEY_GROUPING:
            // A song whose format gives no text joins "misc", together with songs whose format
            // yields exactly that word.
            if (!song->TitleFormat_Format(groupFormat, item.group))
                item.group = MISC_GROUP;
            if (!song->TitleFormat_Format(itemFormat, item.title))
                item.title = GetFileTitleFromPath(song->m_strPath);
            item.text = item.group + " | ";
            break;
        case ARRANGE_KEY_LISTTITLE:
            item.text = song->m_strListTitle;
            break;
        case ARRANGE_KEY_FILENAME:
            item.text = GetFileTitleFromPath(song->m_strPath);
            break;
        case ARRANGE_KEY_PATH:
            item.text = song->m_strPath;
            break;
        // Length is compared straight from the song and the random order compares nothing, so
        // neither needs a text.
        default:
            break;
        }
        items.push_back(std::move(item));
        if (grouping)
            playlist.SetGroupField0(record, row + 1);
    }
    return true;
}

namespace {

// Groups by their text without regard to case, groups whose texts differ only
// in case apart from each other (each group's songs stay together under its
// head), and the songs of a group by their titles.
bool GroupedLess(const CPlaylistAction::Item& a, const CPlaylistAction::Item& b)
{
    if (const int byGroup = a.text.CompareNoCase(b.text))
        return byGroup < 0;
    // Without this step "Rock" and "ROCK" would count as one group and be mixed by title.
    // PutInPlace starts a head wherever the group text changes, so Rock, ROCK, Rock would get
    // three heads instead of two.
    if (const int exact = a.group.Compare(b.group))
        return exact < 0;
    return a.title.CompareNoCase(b.title) < 0;
}

}  // namespace

void CPlaylistAction::Order(CPlaylist& playlist, int32_t key, std::vector<Item>& items)
{
    // Once a stop is asked every pair is equal: a sort under way then runs
    // out at once, and its order is thrown away.
    const auto unlessStopping = [&playlist](auto less) {
        return [&playlist, less](const Item& a, const Item& b) { return !Stopping(playlist) && less(a, b); };
    };
    const auto byText = [](const Item& a, const Item& b) { return a.text.CompareNoCase(b.text) < 0; };
    switch (key) {
    case ARRANGE_KEY_GROUPING: {
        // Songs of no named group come last, under "misc".
        const auto misc = std::stable_partition(items.begin(), items.end(),
                                                [](const Item& item) { return item.group != MISC_GROUP; });
        // The two parts are sorted apart, so "misc" stays last whatever the other names are: Rock,
        // misc, Blues is split into Rock, Blues and misc, and ends as Blues, Rock, misc. Songs
        // with equal group and title keep their former order.
        std::stable_sort(items.begin(), misc, unlessStopping(GroupedLess));
        std::stable_sort(misc, items.end(), unlessStopping(GroupedLess));
        break;
    }
    case ARRANGE_KEY_LENGTH:
        std::stable_sort(items.begin(), items.end(), unlessStopping([](const Item& a, const Item& b) {
                             return a.song->m_fLength < b.song->m_fLength;
                         }));
        break;
    case ARRANGE_KEY_RANDOM:
        // Each place takes one of the songs still left, drawn at random.
        for (size_t i = 0; i + 1 < items.size() && !Stopping(playlist); ++i) {
            // With 5 songs the first place draws from indexes 0 to 4 and the fourth from 3 or 4;
            // the last song needs no draw. The loop tests i + 1 against the size because size() -
            // 1 would wrap round for an empty list.
            const size_t left = items.size() - i;
            std::swap(items[i], items[i + playlist.m_random0.Next() % left]);
        }
        break;
    // List title, file name and path share this case, as CollectItems has already put the right
    // one into the item's text.
    default:
        std::stable_sort(items.begin(), items.end(), unlessStopping(byText));
        break;
    }
}

// The new order replaces the old one in one step, under the lock.
void CPlaylistAction::PutInPlace(CPlaylist& playlist, bool grouping, int32_t record,
                                 const std::vector<Item>& items, ULONGLONG accessId)
{
    PlaylistServices& services = GetPlaylistServices();
    // Heads are freed here, while songs only lose their link to them. From the clear below until
    // AppendSong, the items hold the songs; none is missing, because the lock has been held since
    // they were collected.
    for (CSong* entry : playlist.m_arSongs) {
        if (entry->m_nFlags & SONGFLAG_GROUPHEAD)
            delete entry;
        else
            entry->m_pGroupHead = nullptr;
    }
    playlist.m_arSongs.clear();
    playlist.m_arSongs.reserve(items.size());
    playlist.m_mapSongIDs.clear();
    playlist.m_mapSongIDs.reserve(items.size());
    // Brings the counts that other threads read without the lock down to the emptied list.
    playlist.Recount();
    playlist.m_arFavorites.clear();
    // These pointers lead to the heads deleted above, so they must go before new heads are added.
    playlist.m_arGroupHeads.clear();
    playlist.m_shufflePool.clear();
    playlist.m_nFavoritesInPool = 0;
    playlist.m_fTotalLength = 0.0f;
    // The rows the selection named now hold other songs.
    playlist.m_selection.Clear();
    playlist.m_fSelectedLength = 0.0f;
    // Sorting by any key but the grouping one also ungroups the list.
    playlist.m_nGrouped = grouping ? 1 : 0;
    services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    services.PlaylistWnd_UpdateScrollbarRange();

    // The stage was opened with the old entry count, heads included. With 12 entries of which 2
    // were heads, the total becomes 10, which the loop below then reaches.
    playlist.SetGroupField1(record, static_cast<int32_t>(items.size()));
    CSong* head = nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // Relies on Order having put the songs of a group side by side. The test for i == 0 comes
        // first, so there is no look before the first item, and head is set before its first use.
        if (grouping && (i == 0 || item.group != items[i - 1].group))
            head = playlist.AppendGroupHead(item.group, item.song, accessId);
        if (grouping)
            head->AddGroupMember(item.song);
        // No repaint, no favourites update and no search for a group per song: the head is already
        // chosen, and ArrangeLocked does the other two once at the end.
        playlist.AppendSong(item.song, false, false, false, accessId);
        playlist.SetGroupField0(record, static_cast<int32_t>(i) + 1);
        item.song->RebuildListTitle();
    }
}

void CPlaylistAction::Update(CPlaylist& playlist)
{
    PlaylistServices& services = GetPlaylistServices();
    const PublishedSettings settings = PublishedSettings::Current();
    // Both settings are read once, so a change made during the run does not treat later songs
    // differently.
    const bool removeOnError = settings.GetBool("quorix_cfg/playlist:remove_on_error");
    const bool parseFileName = settings.GetBool("quorix_cfg/playlist:try_to_parse_filename");
    playlist.m_nUpdateProgress = 0;
    // Playback may go on; nothing else writes meanwhile.
    playlist.SetAccessFlag(PLAYLIST_ACCESS_PLAY, true, ACCESS_ID_NONE);
    playlist.SetAccessFlag(PLAYLIST_ACCESS_WRITE, false, ACCESS_ID_NONE);
    services.SkinMgr_Infobox_ShowMessage(5, true);

    std::vector<DWORD> drops;
    for (size_t i = 0; !Stopping(playlist); ++i) {
        {
            // Held for one song and released before the sleep, so that waiting threads get their
            // turn. The list may change in between, which is why the size is tested again under
            // each new hold.
            CPlaylist::Access access(playlist, "VirtualTask_PlaylistAction::Update", ACCESS_ID_NONE);
            if (i >= playlist.m_arUpdateList.size())
                break;
            CSong* song = playlist.m_arUpdateList[i];
            if (song->m_nFlags & SONGFLAG_GROUPHEAD)
                continue;
            if (services.Player_ProbeSong(*song)) {
                song->ReadTags(parseFileName);
                song->RebuildListTitle();
                // New tags can put the song into another group and so move its row. The loop walks
                // m_arUpdateList by its own index, not by rows, so such a move does not upset its
                // place.
                if (playlist.IsGrouped() == 1)
                    playlist.UpdateGrouping(song, true, true, access.Id());
                ++playlist.m_nUpdateProgress;
                services.SkinMgr_Infobox_UpdateGeneral(0, 1, 0);
                services.PlaylistWnd_SetDirty();
            } else {
                // Kept by id, not by pointer, because the song may be removed before the drops are
                // handled.
                drops.push_back(song->m_nSongID);
            }
        }
        // Gives the rest of the program room between songs.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Sampled once for both steps below: a cancelled update neither removes failed songs nor posts
    // a notice.
    const bool cancelled = Stopping(playlist);
    playlist.m_nArrangeState = ARRANGE_STATE_IDLE;
    // Comes before the removal, which needs PLAYLIST_ACCESS_WRITE to be set again.
    playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);
    services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);

    if (removeOnError && !cancelled) {
        CPlaylist::Access access(playlist, "VirtualTask_PlaylistAction::Update", ACCESS_ID_NONE);
        DumpContext::Log(GDumpContext, "Update: %d Songs to drop", static_cast<int>(drops.size()));
        for (const DWORD songID : drops) {
            if (Stopping(playlist))
                break;
            // The row is looked up afresh for each id, since a removal shifts the rows behind it:
            // with failed songs in rows 3 and 7, the second stands in row 6 or lower once the
            // first has gone. An id that is no longer in the list is passed over.
            if (const CSong* song = playlist.GetSongByID(songID))
                services.PlaylistWnd_RemoveAt(song->m_nIndex, access.Id());
        }
    }
    if (!drops.empty() && !cancelled) {
        {
            // Other threads read the notice under this lock; the block ends before the post, so
            // the main window is not called while it is held.
            std::lock_guard guard(playlist.m_textLock);
            playlist.m_strNotice = FormatString(removeOnError ? "Removed %d songs because of Errors during Update."
                                                              : "Found %d songs with Errors during Update.",
                                                static_cast<int>(drops.size()));
        }
        services.MainWnd_PostPlaylistNotice();
    }
    services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    services.PlaylistWnd_SetDirty();
}
