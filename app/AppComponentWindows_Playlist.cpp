// The playlist window's calls: the window made with the main window's skin
// and published to the skin manager, then every view call and repaint
// request of the shell handed to it. Repaint requests only set its flags:
// its frame timer paints.

#include "app/AppComponentWindows.h"

#include "components/playlist/SkinMgr_Playlist.h"
#include "config/ConfigStores.h"
#include "skin/manager/SkinMgr.h"

AppComponentWindows::AppComponentWindows() = default;

AppComponentWindows::~AppComponentWindows()
{
    if (GPlaylistWnd == m_pPlaylist.get())
        GPlaylistWnd = nullptr;
}

void AppComponentWindows::Playlist_CreateWindow(CSkinMgr& manager, CWnd*)
{
    if (m_pPlaylist)
        return;
    m_pPlaylist = std::make_unique<CSkinMgr_Playlist>(manager);
    manager.m_pPlaylistWnd = m_pPlaylist.get();
    GPlaylistWnd = m_pPlaylist.get();
}

void AppComponentWindows::Playlist_DestroyWindow(CSkinMgr& manager)
{
    if (manager.m_pPlaylistWnd == m_pPlaylist.get())
        manager.m_pPlaylistWnd = nullptr;
    if (GPlaylistWnd == m_pPlaylist.get())
        GPlaylistWnd = nullptr;
    m_pPlaylist.reset();
}

// An embedded playlist keeps its rows for the next start; a windowed one
// takes the size of its frame.
void AppComponentWindows::Playlist_StoreRows(CSkinMgr& manager)
{
    const SkinComponentPlacement& placement = manager.GetPlaylistPlacement();
    if (!placement.bPlaced || placement.nEmbeddingMode == Embedding_Windowed || !placement.bEnabled)
        return;
    if (CConfigValue* items = g_ConfigSettings.FindValue(kPlaylistItemsSetting))
        items->SetFirstInt(placement.nCurRows);
}

void AppComponentWindows::Playlist_SetDirty()
{
    if (m_pPlaylist)
        m_pPlaylist->SetDirty();
}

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
