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
    // Stops the player only when this song is still its current one once the stop runs.
    virtual void Player_StopSong(DWORD songID) = 0;
    virtual void Player_RemoveFromHistory(DWORD songID) = 0;
    virtual void Player_ResetHistories() = 0;
    virtual int32_t Player_GetPlayAsNextSongID() = 0;
    virtual void Player_SetPlayAsNextSongID(int32_t songID) = 0;
    // Clears the play-as-next choice only when it is still this song once the clear runs.
    virtual void Player_ClearPlayAsNext(DWORD songID) = 0;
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
    // On the main thread, for a song that has left the playlist and is freed
    // right after: a player that still holds it as its current song stops.
    virtual void Player_LetGo(const CSong& /*song*/) {}

    // The loading manager: requests waiting in its queue.
    virtual int32_t LoadingMgr_GetQueueCount() = 0;

    // The skin manager's info box of the main window (window 0): its general
    // text chosen again unless the kind is kept, or a message kind shown for
    // a while; invalidate repaints at once.
    virtual void SkinMgr_Infobox_UpdateGeneral(int32_t window, int32_t keepKind, int32_t invalidate) = 0;
    virtual void SkinMgr_Infobox_ShowMessage(int32_t kind, bool invalidate) = 0;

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
    // The lock of a playlist file's read: the same lock, which the user's
    // close breaks, as the end cuts the read short.
    virtual void MainWnd_LockForRead(bool lock) { MainWnd_Lock(lock); }
    virtual void MainWnd_PostPlaylistNotice() = 0;

    // Message boxes; the texts are finished.
    virtual void MessageBox_Warning(const CString& text) = 0;
    virtual void MessageBox_Error(const CString& text) = 0;

    // What the player keeps in step; by default nothing is shown. Skin
    // buttons of the main window: 0 play, 1 stop, 2 previous, 4 shuffle, 5
    // favourites only, 12 fast rewind, 13 fast forward; an update re-reads
    // the button's state-dependent look.
    virtual void SkinMgr_UpdateButton(int32_t /*button*/) {}
    virtual void SkinMgr_SetButtonState(int32_t /*button*/, bool /*on*/) {}
    virtual void SkinMgr_UpdateSeekProgress() {}
    virtual void SkinMgr_UpdateVolumeProgress() {}
    virtual void SkinMgr_Infobox_UpdateTime() {}
    virtual void PlaylistWnd_FollowPlayingSong() {}
    // The visual-effects window: its frame task, its picture, the VU meter's history.
    virtual void XVF_UpdateDoFrameTask() {}
    virtual void XVF_Invalidate() {}
    virtual void XVF_ClearVUMeterHistory() {}
    // The toolpool window: the recorder's display, and an equalizer slider
    // (0..100; 50 outside the ten bands).
    virtual void Toolpool_UpdateRecorderState() {}
    virtual float Toolpool_GetEqualizerBand(int32_t /*band*/) { return 50.0f; }
    // The splash window; a null song shows none.
    virtual void Splash_ShowSong(const CSong* /*song*/, const CString& /*prefix*/) {}
    virtual void Splash_UpdateSong(const CSong* /*song*/, const CString& /*prefix*/) {}
    // The visual-effect plug-ins hear the title of the song that starts.
    virtual void Plugins_SongChanged(const CString& /*title*/) {}
    virtual void Tray_UpdateIcon(int32_t /*icon*/) {}
    virtual void Tray_SetTooltipText(const CString& /*text*/) {}
    // The main window: its title with a prefix such as "(Paused) ", its plain
    // title text, the statistics export of a playback event, the flag that
    // keeps seeking from turning the fast-seek buttons on, and the flag that
    // blocks volume changes.
    virtual void MainWnd_UpdateTitle(const CString& /*prefix*/) {}
    virtual CString MainWnd_GetTitleText() { return CString(); }
    virtual void MainWnd_ExportStatisticOnEvent() {}
    virtual bool MainWnd_IsFastSeekLocked() { return false; }
    virtual bool MainWnd_IsVolumeLocked() { return false; }
    // The main window, owner of the file dialogs; null for none.
    virtual HWND MainWnd_GetHandle() { return nullptr; }
    // The add-URL and audio-CD dialogs, run modally; by default there are none.
    virtual void Dialogs_ShowAddURL() {}
    virtual void Dialogs_ShowAddAudioCD() {}
    // True once the application's shut-down has begun.
    virtual bool App_IsShuttingDown() { return false; }
};

// The installed services, or the fallback; never null. Safe from any thread.
PlaylistServices& GetPlaylistServices();
// Null restores the fallback. The services must outlive their installation.
void SetPlaylistServices(PlaylistServices* services);
