#pragma once
// The component windows of the running program. Each group of calls goes to
// its window in components/ or dialogs/ once that window exists; a call no
// window takes yet keeps the null answer and its log line.

#include "app/NullComponentWindows.h"

#include <memory>

class CSkinMgr_Playlist;

class AppComponentWindows : public NullComponentWindows {
public:
    AppComponentWindows();
    ~AppComponentWindows() override;

    // The playlist window: AppComponentWindows_Playlist.cpp.
    void Playlist_CreateWindow(CSkinMgr& manager, CWnd* mainWindow) override;
    void Playlist_DestroyWindow(CSkinMgr& manager) override;
    void Playlist_StoreRows(CSkinMgr& manager) override;
    void Playlist_SetDirty() override;
    void Playlist_Redraw() override;
    void Playlist_Refresh(bool resetScrollPos) override;
    void Playlist_UpdateScrollbarRange() override;
    void Playlist_UpdateScrollbarPos() override;
    void Playlist_FollowAppend() override;
    void Playlist_FollowPlayingSong() override;
    void Playlist_SetCurSel(int32_t row) override;
    int32_t Playlist_GetTopIndex() override;
    void Playlist_SetTopIndex(int32_t row) override;
    void Playlist_ScrollToPlayingSong() override;
    void Playlist_ScrollToNextSong() override;
    void Playlist_SelectPrev(bool extend) override;
    void Playlist_SelectNext(bool extend) override;
    bool Playlist_IsQuickAccess() override;
    void Playlist_SetVerticalKeyHeld(bool held) override;
    void Playlist_SetAutoFollow(bool follow) override;

    // The visual-effects window and its plug-ins: AppComponentWindows_XVF.cpp.

    // The toolpool: AppComponentWindows_Toolpool.cpp.

    // The on-screen display: AppComponentWindows_Splash.cpp.

    // The dialogs: AppComponentWindows_Dialogs.cpp.

private:
    std::unique_ptr<CSkinMgr_Playlist> m_pPlaylist;
};
