// The quick-access popup: the playlist window itself moves into a popup at
// the work area's bottom right for a moment, and comes back to where it was
// with the selection, the top row and the visibility it had before.

#include "components/playlist/SkinMgr_Playlist.h"

#include "components/playlist/PlaylistBorder.h"
#include "components/playlist/PlaylistWindowServices.h"
#include "playlist/model/Playlist.h"
#include "runtime/tasks/TaskMgr.h"

void CSkinMgr_Playlist::ShowQuickAccess()
{
    if (m_bQuickAccess || !m_bCreated)
        return;
    auto popup = std::make_unique<CPlaylistBorder>(*this);
    if (!popup->Create(GetPlaylistWindowServices().MainWnd_Get()))
        return;
    m_bQuickAccess = true;
    m_bVisibleBeforeQuickAccess = IsWindowVisible() != FALSE;
    if (GPlaylist)
        m_SavedSelection = GPlaylist->CopySelection();
    m_nSavedTopIndex = m_nTopIndex;
    m_SavedRect = m_Rect;
    m_nSavedVisibleRows = m_nVisibleRows;
    UpdateVisibility(true);
    m_pQuickAccess = std::move(popup);
    // The window's own parent changes; the embedding record keeps the real one.
    SetParent(m_pQuickAccess.get());
    RECT client{};
    m_pQuickAccess->GetClientArea(client);
    m_nVisibleRows = (client.bottom - client.top) / m_nRowHeight;
    m_Rect = RECT{client.left, client.top, client.right, client.top + m_nVisibleRows * m_nRowHeight + 1};
    ApplyConfig();
    m_pQuickAccess->Show();
    if (m_bAutoFollow)
        ScrollToPlayingSong();
}

void CSkinMgr_Playlist::HideQuickAccess()
{
    if (!m_bQuickAccess)
        return;
    if (GTaskMgr) {
        GTaskMgr->SuspendTask(kAutoScrollUpTask);
        GTaskMgr->SuspendTask(kAutoScrollDownTask);
    }
    m_bQuickAccess = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_bCreated)
        SetParent(m_pParent);
    // The popup may be ending itself (its deactivation): it goes once its message is done.
    std::unique_ptr<CPlaylistBorder> popup = std::move(m_pQuickAccess);
    m_Rect = m_SavedRect;
    m_nVisibleRows = m_nSavedVisibleRows;
    ApplyConfig();
    UpdateVisibility(m_bVisibleBeforeQuickAccess);
    if (GPlaylist)
        GPlaylist->SetSelection(m_SavedSelection);
    SetTopIndex(m_nSavedTopIndex, false);
    SetDirty();
    if (popup && popup->GetSafeHwnd())
        popup->ShowWindow(SW_HIDE);
    m_pRetiredPopup = std::move(popup);
}
