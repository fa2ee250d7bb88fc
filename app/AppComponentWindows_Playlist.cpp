// The playlist window's calls: the window made with the main window's skin
// and published to the skin manager, then every view call and repaint
// request of the shell handed to it. Repaint requests only set its flags:
// its frame timer paints.

#include "app/AppComponentWindows.h"

#include "components/playlist/SkinMgr_Playlist.h"
#include "config/ConfigStores.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

AppComponentWindows::AppComponentWindows() = default;

// Clears the global before the members go, for the case that Playlist_DestroyWindow was not
// called. After that call both sides are null and the test changes nothing.
AppComponentWindows::~AppComponentWindows()
{
    if (GPlaylistWnd == m_pPlaylist.get())
        GPlaylistWnd = nullptr;
}

// A second call while the window exists does nothing. The main window is passed by the interface
// but not used here.
void AppComponentWindows::Playlist_CreateWindow(CSkinMgr& manager, CWnd*)
{
    if (m_pPlaylist)
        return;
    // Registered before the window is constructed, so that its constructor can already reach the
    // services.
    SetPlaylistWindowServices(&m_PlaylistServices);
    m_pPlaylist = std::make_unique<CSkinMgr_Playlist>(manager);
    // The manager and the global hold plain copies of the pointer. Both must be cleared before
    // m_pPlaylist is released, which Playlist_DestroyWindow does.
    manager.m_pPlaylistWnd = m_pPlaylist.get();
    GPlaylistWnd = m_pPlaylist.get();
}

// Can be called without a window: the comparisons then only replace null by null. The order
// matters otherwise: quick access is ended while the window still exists, the published pointers
// are withdrawn, then the window and its frame are released, and the services go last.
void AppComponentWindows::Playlist_DestroyWindow(CSkinMgr& manager)
{
    if (m_pPlaylist)
        m_pPlaylist->HideQuickAccess();
    // Compared before the reset below, since afterwards get() would be null and no longer match
    // the old address. A pointer to some other frame is left alone.
    if (manager.m_pPlaylistFrame == m_pPlaylistFrame.get())
        manager.m_pPlaylistFrame = nullptr;
    // The placement record keeps a frame pointer of its own, which has to be withdrawn as well.
    if (manager.GetPlaylistPlacement().pFrame == m_pPlaylistFrame.get())
        manager.GetPlaylistPlacement().pFrame = nullptr;
    if (manager.m_pPlaylistWnd == m_pPlaylist.get())
        manager.m_pPlaylistWnd = nullptr;
    if (GPlaylistWnd == m_pPlaylist.get())
        GPlaylistWnd = nullptr;
    m_pPlaylist.reset();
    m_pPlaylistFrame.reset();
    SetPlaylistWindowServices(nullptr);
}

// The frame of the previous skin goes once the playlist is out of it.
CSkinWnd* AppComponentWindows::Playlist_CreateFrame(CSkinMgr& manager, int width, int height)
{
    if (!m_pPlaylist)
        return nullptr;
    if (m_pPlaylistFrame) {
        // In Win32 a destroyed parent takes its child windows with it, so a playlist still inside
        // the old frame is moved to the main window first. Without a main record it is left with
        // no parent.
        if (m_pPlaylist->m_pParent == m_pPlaylistFrame.get())
            m_pPlaylist->SetParentWnd(manager.GetMainRecord() ? manager.GetMainRecord()->m_pWnd : nullptr);
        manager.m_pPlaylistFrame = nullptr;
        m_pPlaylistFrame.reset();
    }
    auto frame = std::make_unique<CPlaylistDialog>(*m_pPlaylist);
    CWnd* owner = manager.GetMainRecord() ? manager.GetMainRecord()->m_pWnd : nullptr;
    // On failure the new frame is deleted on return. The old one is already gone, so the playlist
    // then has no frame at all.
    if (!frame->Create(width, height, owner))
        return nullptr;
    // Stored only after Create succeeded, so the member and the manager's copy do not name a
    // half-made frame.
    m_pPlaylistFrame = std::move(frame);
    manager.m_pPlaylistFrame = m_pPlaylistFrame.get();
    return m_pPlaylistFrame.get();
}

// An embedded playlist keeps its rows for the next start; a windowed one
// takes the size of its frame.
void AppComponentWindows::Playlist_StoreRows(CSkinMgr& manager)
{
    const SkinComponentPlacement& placement = manager.GetPlaylistPlacement();
    if (!placement.bPlaced || placement.nEmbeddingMode == Embedding_Windowed || !placement.bEnabled)
        return;
    // An embedded playlist showing 12 rows stores 12 as the setting's first integer. If the
    // setting is not found, nothing is stored.
    if (CConfigValue* items = g_ConfigSettings.FindValue(kPlaylistItemsSetting))
        items->SetFirstInt(placement.nCurRows);
}

void AppComponentWindows::Playlist_SetDirty()
{
    if (m_pPlaylist)
        m_pPlaylist->SetDirty();
}

// Does the same as Playlist_SetDirty: neither call paints at once, and several calls before the
// next frame need no more than one repaint.
void AppComponentWindows::Playlist_Redraw()
{
    if (m_pPlaylist)
        m_pPlaylist->SetDirty();
}

void AppComponentWindows::Playlist_Refresh(bool resetScrollPos)
{
    if (m_pPlaylist)
        m_pPlaylist->Refresh(resetScrollPos);
}

void AppComponentWindows::Playlist_UpdateScrollbarRange()
{
    if (m_pPlaylist)
        m_pPlaylist->RequestScrollbarRange();
}

void AppComponentWindows::Playlist_UpdateScrollbarPos()
{
    if (m_pPlaylist)
        m_pPlaylist->RequestScrollbarPos();
}

void AppComponentWindows::Playlist_FollowAppend()
{
    if (m_pPlaylist)
        m_pPlaylist->RequestFollowAppend();
}

void AppComponentWindows::Playlist_FollowPlayingSong()
{
    if (m_pPlaylist)
        m_pPlaylist->FollowPlayingSong();
}

void AppComponentWindows::Playlist_SetCurSel(int32_t row)
{
    if (m_pPlaylist)
        m_pPlaylist->SetCurSel(row);
}

// Answers 0 while there is no window, so the result alone does not tell a missing window from a
// list at its top.
int32_t AppComponentWindows::Playlist_GetTopIndex()
{
    return m_pPlaylist ? m_pPlaylist->GetTopIndex() : 0;
}

void AppComponentWindows::Playlist_SetTopIndex(int32_t row)
{
    if (m_pPlaylist)
        m_pPlaylist->SetTopIndex(row, true);
}

void AppComponentWindows::Playlist_ScrollToPlayingSong()
{
    if (m_pPlaylist)
        m_pPlaylist->ScrollToPlayingSong();
}

void AppComponentWindows::Playlist_ScrollToNextSong()
{
    if (m_pPlaylist)
        m_pPlaylist->ScrollToNextSong();
}

void AppComponentWindows::Playlist_SelectPrev(bool extend)
{
    if (m_pPlaylist)
        m_pPlaylist->SelectPrev(extend);
}

void AppComponentWindows::Playlist_SelectNext(bool extend)
{
    if (m_pPlaylist)
        m_pPlaylist->SelectNext(extend);
}

bool AppComponentWindows::Playlist_IsQuickAccess()
{
    return m_pPlaylist && m_pPlaylist->IsQuickAccess();
}

void AppComponentWindows::Playlist_SetVerticalKeyHeld(bool held)
{
    if (m_pPlaylist)
        m_pPlaylist->SetKeyHeld(held);
}

void AppComponentWindows::Playlist_SetAutoFollow(bool follow)
{
    if (m_pPlaylist)
        m_pPlaylist->SetAutoFollow(follow);
}

// Shares the removal of Playlist_Action2CurSel_Remove but names a row instead of passing -1, and
// passes false for deleteFiles. The access identifier is handed on unchanged.
void AppComponentWindows::Playlist_RemoveAt(int32_t index, ULONGLONG accessId)
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_Remove(index, accessId, false);
}

// Without a window this command and those below are dropped: nothing is queued for later and the
// caller is not told.
void AppComponentWindows::Playlist_Action2CurSel_Play()
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_Play();
}

void AppComponentWindows::Playlist_Action2CurSel_PlayAsNext()
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_PlayAsNext();
}

void AppComponentWindows::Playlist_Action2CurSel_Repeat()
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_Repeat();
}

void AppComponentWindows::Playlist_Action2CurSel_SwitchFavorite()
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_SwitchFavorite();
}

void AppComponentWindows::Playlist_Action2CurSel_ShowID3Tag()
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_ShowID3Tag();
}

// The shell's commands pass no row: -1 removes the selection.
void AppComponentWindows::Playlist_Action2CurSel_Remove(int32_t, ULONGLONG accessId, bool deleteFiles)
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_Remove(-1, accessId, deleteFiles);
}

void AppComponentWindows::Playlist_Action2CurSel_Export2Playlist()
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_Export2Playlist();
}

void AppComponentWindows::Playlist_Action2CurSel_Export2Dir()
{
    if (m_pPlaylist)
        m_pPlaylist->Action2CurSel_Export2Dir();
}

void AppComponentWindows::Playlist_ShowQuickAccess()
{
    if (m_pPlaylist)
        m_pPlaylist->ShowQuickAccess();
}

// Playlist_DestroyWindow ends quick access itself, so the shell need not call this before it.
void AppComponentWindows::Playlist_HideQuickAccess()
{
    if (m_pPlaylist)
        m_pPlaylist->HideQuickAccess();
}

void AppComponentWindows::Playlist_HandleEscape()
{
    if (m_pPlaylist)
        m_pPlaylist->OnKeyEscape();
}

void AppComponentWindows::Playlist_HandleSpace()
{
    if (m_pPlaylist)
        m_pPlaylist->OnKeySpace();
}

void AppComponentWindows::Playlist_CancelHover()
{
    if (m_pPlaylist)
        m_pPlaylist->CancelHover(true);
}
