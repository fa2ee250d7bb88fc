#pragma once
// What the playlist asks of the player, the loading manager, the skin
// manager, the playlist window, the main window and the message boxes. Those
// sit above the playlist or beside it and install an implementation at
// start-up; until one is installed a plain fallback answers as a program
// without player, windows or loading queue, and shows its boxes through the
// runtime's services.
//
// The playlist calls these from the main thread, the loading thread and the
// "PlaylistAction" task thread, often while it holds its access lock: an
// implementation must not wait for the main thread (post to it instead) and
// must not show a modal box from a thread other than the main thread.

#include "platform/mfc/Afx.h"

class CSong;

class PlaylistServices {
public:
    virtual ~PlaylistServices() = default;

    // The player.
    // True when the audio engine is not stopped and the player's current song has this identifier.
    virtual bool Player_IsPlayingSong(DWORD songID) = 0;
    virtual void Player_Stop() = 0;
    virtual void Player_RemoveFromHistory(DWORD songID) = 0;
    virtual void Player_ResetHistories() = 0;
    virtual int32_t Player_GetPlayAsNextSongID() = 0;
    virtual void Player_SetPlayAsNextSongID(int32_t songID) = 0;
    virtual void Player_UpdateFavoritesOnly() = 0;
    virtual void Player_SaveStateAndStop() = 0;
    virtual void Player_RestoreState() = 0;
    // True when the song's source can be opened.
    virtual bool Player_ProbeSong(CSong& song) = 0;
    // What the shuffle draw reads of the player: the effective favourites-only
    // mode, the prefer-favourites setting and ratio, and the identifier of the
    // song it started last (0 for none).
    virtual bool Player_IsFavoritesOnlyEffective() = 0;
    virtual bool Player_IsPreferFavoritesEnabled() = 0;
    virtual int32_t Player_GetPreferRatio() = 0;
    virtual DWORD Player_GetLastStartedSongID() = 0;

    // The loading manager: requests waiting in its queue.
    virtual int32_t LoadingMgr_GetQueueCount() = 0;

    // The skin manager's info box of the main window.
    virtual void SkinMgr_Infobox_UpdateGeneral(int32_t keepKind, int32_t appended, int32_t flag) = 0;
    virtual void SkinMgr_Infobox_ShowMessage(int32_t kind, bool temporary) = 0;

    // The playlist window.
    virtual void PlaylistWnd_SetDirty() = 0;
    virtual void PlaylistWnd_Redraw() = 0;
    virtual void PlaylistWnd_Refresh(bool resetScrollPos) = 0;
    virtual void PlaylistWnd_RequestScrollbarRange() = 0;
    virtual void PlaylistWnd_RequestScrollbarPos() = 0;
    virtual void PlaylistWnd_UpdateScrollbarRange() = 0;
    virtual void PlaylistWnd_UpdateScrollbarPos() = 0;
    virtual void PlaylistWnd_FollowAppend() = 0;
    virtual void PlaylistWnd_SetCurSel(int32_t row) = 0;
    virtual int32_t PlaylistWnd_GetTopIndex() = 0;
    virtual void PlaylistWnd_SetTopIndex(int32_t row) = 0;
    // The window's remove action for one entry, under the caller's access id.
    virtual void PlaylistWnd_RemoveAt(int32_t index, ULONGLONG accessId) = 0;

    // The main window: its input lock, and the playlist's notice text shown
    // in an information box on the main thread (the call only posts).
    virtual void MainWnd_Lock(bool lock) = 0;
    virtual void MainWnd_PostPlaylistNotice() = 0;

    // Message boxes; the texts are finished.
    virtual void MessageBox_Warning(const CString& text) = 0;
    virtual void MessageBox_Error(const CString& text) = 0;
};

// The installed services, or the fallback; never null. Safe from any thread.
PlaylistServices& GetPlaylistServices();
// Null restores the fallback. The services must outlive their installation.
void SetPlaylistServices(PlaylistServices* services);
