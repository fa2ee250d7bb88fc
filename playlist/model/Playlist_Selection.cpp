// The playlist's wrappers of its selection: group heads are never selected,
// the selected length follows the set, and the info box hears of it.

#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/tasks/TaskMgr.h"

namespace {

// Without a task manager no action can be running, so the answer is false.
bool IsActionExecuting()
{
    return GTaskMgr && GTaskMgr->IsTaskExecuting(PLAYLIST_ACTION_TASK);
}

}  // namespace

// The length grows only when the selection reports a change, so adding a selected row again does
// not count its song twice.
void CPlaylist::Select_Add(int32_t index, int32_t anchor)
{
    const CSong* song = GetSongAt(index);
    if (!song || (song->m_nFlags & SONGFLAG_GROUPHEAD))
        return;
    if (m_selection.SetSelected(index, anchor, true))
        m_fSelectedLength = m_fSelectedLength + song->CountedLength();
    if (m_selection.GetCount() >= 2 && !IsActionExecuting())
        GetPlaylistServices().SkinMgr_Infobox_ShowMessage(4, false);
}

// The info box is refreshed even if the row was not selected; the length changes only when it was.
void CPlaylist::Select_Remove(int32_t index)
{
    if (m_selection.SetSelected(index, 0, false)) {
        if (const CSong* song = GetSongAt(index))
            m_fSelectedLength = m_fSelectedLength - song->CountedLength();
    }
    ShowSelectionInfo(m_selection.GetCount());
}

// Two or more selected songs bring up message 4, unless the playlist action is executing, in which
// case the box is left as it is.
void CPlaylist::ShowSelectionInfo(int32_t count)
{
    PlaylistServices& services = GetPlaylistServices();
    if (count >= 2) {
        if (!IsActionExecuting())
            services.SkinMgr_Infobox_ShowMessage(4, false);
    } else {
        services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    }
}

// A group head or a row without a song clears the selection instead of being selected.
void CPlaylist::Select_Single(int32_t index)
{
    // Read before the selection changes, because the info box call depends on whether several
    // songs were selected until now.
    const int32_t countBefore = m_selection.GetCount();
    const CSong* song = GetSongAt(index);
    if (song && !(song->m_nFlags & SONGFLAG_GROUPHEAD)) {
        m_selection.SetSingle(index);
        m_fSelectedLength = song->CountedLength();
    } else {
        m_selection.Clear();
        m_fSelectedLength = 0.0f;
    }
    GetPlaylistServices().SkinMgr_Infobox_UpdateGeneral(0, countBefore < 2 ? 1 : 0, 0);
}

void CPlaylist::Select_Clear()
{
    m_selection.Clear();
    m_fSelectedLength = 0.0f;
    GetPlaylistServices().SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
}

// The whole set is replaced, so the length is summed afresh instead of being adjusted; the info
// box is not told.
void CPlaylist::SetSelection(const CPlaylistSelection& selection)
{
    m_selection.CopyFrom(selection);
    m_fSelectedLength = SumSelectedLength();
}

float CPlaylist::SumSelectedLength() const
{
    float length = 0.0f;
    for (int32_t i = 0; i < m_selection.GetCount(); ++i) {
        if (const CSong* song = GetSongAt(m_selection.GetAt(i)))
            length += song->CountedLength();
    }
    return length;
}
