// Keeping a grouped list right one song at a time, and the requests that
// start the background playlist action.

#include <algorithm>

#include "config/ConfigStores.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/StringUtils.h"
#include "runtime/tasks/TaskMgr.h"

namespace {

// Titles that differ only in case count as equal, so the stable sorts that use this order leave
// such entries in the order they already had.
bool NoCaseLess(const CSong* a, const CSong* b)
{
    return a->m_strGroupedTitle.CompareNoCase(b->m_strGroupedTitle) < 0;
}

// Both callers store the arrange state before calling this, since the task may start to run as
// soon as it is resumed. Without a task manager nothing is woken.
void ResumeAction()
{
    if (GTaskMgr)
        GTaskMgr->ResumeTask(PLAYLIST_ACTION_TASK);
}

}  // namespace

// The row after a group's last member: its members follow it directly.
int32_t CPlaylist::GroupEndIndex(const CSong* head) const
{
    return head->m_nIndex + 1 + head->GetGroupMemberCount();
}

// Files one song anew by its formatted group title. If the title still matches its group, the song
// is merely sorted within it; otherwise it moves to the group of that title, which is created if
// there is none, and an old group left without members loses its head. Group heads themselves, and
// lists whose m_nGrouped is not 1, are left alone.
void CPlaylist::UpdateGrouping(CSong* song, bool repaint, bool select, ULONGLONG accessId)
{
    if (m_nGrouped != 1 || !HasAccess(PLAYLIST_ACCESS_ALL) || !song || (song->m_nFlags & SONGFLAG_GROUPHEAD))
        return;
    PlaylistServices& services = GetPlaylistServices();
    Access access(*this, "CPlaylist::UpdateGrouping()", accessId);
    CString text;
    // A song whose title cannot be formatted still gets a group, the "misc" one.
    if (!song->TitleFormat_Format(GetGroupTitleFormat(), text))
        text = MISC_GROUP;

    CSong* const oldHead = song->m_pGroupHead;
    if (oldHead && text == oldHead->m_strGroupedTitle) {
        const int32_t oldRow = song->m_nIndex;
        const int32_t newRow = UpdateGrouping_Rearrange(oldRow, access.Id());
        // A song that keeps its row changes nothing, so neither the favourites mark nor the
        // modified mark is set for it.
        if (newRow != oldRow) {
            if (select)
                services.PlaylistWnd_SetCurSel(newRow);
            else
                services.PlaylistWnd_Refresh(false);
            m_bFavoritesUnsorted = true;
            MarkModified();
        }
    } else {
        CSong* head = FindGroupHead(text);
        if (!head) {
            head = AppendGroupHead(text, song, access.Id());
            if (text != MISC_GROUP) {
                // The new head goes to its sorted place among the named groups; "misc" stays last.
                std::vector<CSong*> heads;
                for (CSong* other : m_arGroupHeads) {
                    if (other->m_strGroupedTitle != MISC_GROUP)
                        heads.push_back(other);
                }
                std::stable_sort(heads.begin(), heads.end(), NoCaseLess);
                // The new head's place in the sorted list tells which named group it follows. At
                // place 0 it goes to row 0; otherwise it goes to the row after the last member of
                // the group before it.
                const auto place = std::find(heads.begin(), heads.end(), head) - heads.begin();
                MoveRow(head->m_nIndex, place == 0 ? 0 : GroupEndIndex(heads[static_cast<size_t>(place) - 1]));
            }
        }
        // Taken before the song joins, so the count covers the present members alone. A head at
        // row 4 with 3 members gives 4 + 1 + 3 = 8, the row after its last member.
        int32_t target = GroupEndIndex(head);
        CSong* emptiedHead = nullptr;
        if (oldHead) {
            oldHead->RemoveGroupMember(song);
            if (oldHead->HasNoGroupMembers())
                emptiedHead = oldHead;
        }
        head->AddGroupMember(song);
        const int32_t oldRow = song->m_nIndex;
        if (target < oldRow) {
            MoveRow(oldRow, target);
        } else {
            // Taking a song out from above the target pulls the rows after it up by one. With the
            // song at row 2 and a target of 8 it ends at row 7. Its emptied head also stood above,
            // so removing that head later makes it row 6.
            --target;
            MoveRow(oldRow, target);
            if (emptiedHead)
                --target;
        }
        // The head's row is read again because the move may have shifted it. When the song moved
        // up the list, its old head lies below the target and the target stays valid.
        if (emptiedHead)
            RemoveSongAt(emptiedHead->m_nIndex, false, false, access.Id(), false, true);
        // The title inside the new group decides the song's place in it.
        song->RebuildListTitle();
        // The song was added as the last member, so its row is final only after this sort, and the
        // returned row is the one to select.
        const int32_t newRow = UpdateGrouping_Rearrange(target, access.Id());
        if (select)
            services.PlaylistWnd_SetCurSel(newRow);
        else
            services.PlaylistWnd_Refresh(false);
        m_bFavoritesUnsorted = true;
        MarkModified();
    }
    if (repaint)
        services.PlaylistWnd_SetDirty();
}

// Sorts the members of the song's group by title and returns the song's row afterwards. When a
// check fails or the song is already in place, the given index comes back unchanged. With the head
// at row 4 and members B, C, A, the song A has k = 2 but sorts to 0, so it lands on row 5.
int32_t CPlaylist::UpdateGrouping_Rearrange(int32_t index, ULONGLONG accessId)
{
    CSong* song = GetSongAt(index);
    if (m_nGrouped != 1 || !HasAccess(PLAYLIST_ACCESS_ALL) || !song || (song->m_nFlags & SONGFLAG_GROUPHEAD)
        || !song->m_pGroupHead)
        return index;
    Access access(*this, "CPlaylist::UpdateGrouping_Rearrange()", accessId);
    CSong* head = song->m_pGroupHead;
    std::vector<CSong*> members;
    for (int32_t i = 0; i < head->GetGroupMemberCount(); ++i)
        members.push_back(head->GetGroupMember(i));
    const size_t k = static_cast<size_t>(std::find(members.begin(), members.end(), song) - members.begin());
    std::vector<CSong*> sorted = members;
    std::stable_sort(sorted.begin(), sorted.end(), NoCaseLess);
    if (k < sorted.size() && sorted[k] == song)
        return index;
    // The sorted copy holds the members while the head's own list is emptied and filled again. A
    // group's members occupy the rows right after their head, so writing these rows merely
    // permutes the block, and no entry outside it moves.
    head->ClearGroupMembers();
    for (size_t i = 0; i < sorted.size(); ++i) {
        const int32_t row = head->m_nIndex + 1 + static_cast<int32_t>(i);
        sorted[i]->m_nIndex = row;
        head->AddGroupMember(sorted[i]);
        m_arSongs[static_cast<size_t>(row)] = sorted[i];
    }
    return song->m_nIndex;
}

// Returns true when arranging may not start, and has then already shown the refusal. A loading
// queue is tested first because it gets a message of its own.
bool CPlaylist::RefuseArrange()
{
    if (GetPlaylistServices().LoadingMgr_GetQueueCount() > 0) {
        ShowLoadingOrLockedRefusal("Arranging", true);
        return true;
    }
    if (!HasAccess(PLAYLIST_ACCESS_ALL) || m_nArrangeState != ARRANGE_STATE_IDLE) {
        ShowLoadingOrLockedRefusal("Arranging", false);
        return true;
    }
    return false;
}

// Claims the action with one atomic step from idle to arrange. The state may have changed since
// RefuseArrange looked at it, and then the key is not touched, so an action already under way
// keeps its own.
void CPlaylist::BeginArrange(int32_t key)
{
    int32_t idle = ARRANGE_STATE_IDLE;
    if (!m_nArrangeState.compare_exchange_strong(idle, ARRANGE_STATE_ARRANGE)) {
        ShowLoadingOrLockedRefusal("Arranging", false);
        return;
    }
    m_nArrangeKey = key;
    m_bCancelRequested = false;
    ResumeAction();
}

void CPlaylist::SetGroupFormats(const CString& groupTitleFormat, const CString& groupItemTitleFormat)
{
    std::lock_guard guard(m_textLock);
    m_strGroupTitleFormat = groupTitleFormat;
    m_strGroupItemTitleFormat = groupItemTitleFormat;
}

void CPlaylist::Arrange(int32_t key)
{
    if (IsEmpty() || RefuseArrange())
        return;
    // The present formats must be kept before the next line empties them.
    m_formatsBefore = {GetGroupTitleFormat(), GetGroupItemTitleFormat()};
    SetGroupFormats(CString(), CString());
    BeginArrange(key);
}

void CPlaylist::Arrange_Sort(int32_t formatter)
{
    if (IsEmpty() || RefuseArrange())
        return;
    // Formatter 3 gives "quorix_grouping/formater/item_03:", to which each value's name is added.
    const CString prefix = FormatString("quorix_grouping/formater/item_%02d:", formatter);
    for (const char* name : {"name", "group_head", "song_title"}) {
        if (!g_ConfigFormater.ValueExists(prefix + name)) {
            GetPlaylistServices().MessageBox_Error("Formater is missing!");
            return;
        }
    }
    m_formatsBefore = {GetGroupTitleFormat(), GetGroupItemTitleFormat()};
    const CString groupTitleFormat = g_ConfigFormater.GetValue(prefix + "group_head").GetVariant(0).GetCString();
    const CString groupItemTitleFormat = g_ConfigFormater.GetValue(prefix + "song_title").GetVariant(0).GetCString();
    SetGroupFormats(groupTitleFormat, groupItemTitleFormat);
    if (groupTitleFormat.IsEmpty() || groupItemTitleFormat.IsEmpty()) {
        GetPlaylistServices().MessageBox_Error("Formater seems to be invalid!");
        return;
    }
    BeginArrange(ARRANGE_KEY_GROUPING);
}

// Mode 0 is refused, mode 1 takes every song, and other modes take the selected ones. Group heads
// never enter the update list.
void CPlaylist::UpdateSongs(int32_t mode)
{
    PlaylistServices& services = GetPlaylistServices();
    m_nUpdateMode = mode;
    if (mode == 0) {
        services.MessageBox_Error("Updating faild because of an internal failure.");
        return;
    }
    if (services.LoadingMgr_GetQueueCount() > 0) {
        ShowLoadingOrLockedRefusal("Updating", true);
        return;
    }
    // The update state is let through besides idle, so that a second request can reach the cancel
    // branch below.
    const int32_t state = m_nArrangeState;
    if (!HasAccess(PLAYLIST_ACCESS_ALL) || (state != ARRANGE_STATE_IDLE && state != ARRANGE_STATE_UPDATE)) {
        ShowLoadingOrLockedRefusal("Updating", false);
        return;
    }
    // The same request stops a running update; it ends at the next song and
    // restores what it changed.
    if (GTaskMgr && GTaskMgr->IsTaskExecuting(PLAYLIST_ACTION_TASK)) {
        m_bCancelRequested = true;
        return;
    }
    {
        Access access(*this, "CPlaylist::UpdateSongs()", ACCESS_ID_NONE);
        m_arUpdateList.clear();
        m_bCancelRequested = false;
        if (mode == 1) {
            for (CSong* entry : m_arSongs) {
                if (!(entry->m_nFlags & SONGFLAG_GROUPHEAD))
                    m_arUpdateList.push_back(entry);
            }
        } else {
            for (int32_t i = 0; i < m_selection.GetCount(); ++i) {
                CSong* entry = GetSongAt(m_selection.GetAt(i));
                if (entry && !(entry->m_nFlags & SONGFLAG_GROUPHEAD))
                    m_arUpdateList.push_back(entry);
            }
        }
    }
    DumpContext::Log(GDumpContext, "UpdateSongs");
    // Set after the list is filled and the lock released, and before the task is woken.
    m_nArrangeState = ARRANGE_STATE_UPDATE;
    ResumeAction();
}
