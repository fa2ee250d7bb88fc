/*
 * Connects the playlist to globals that may not exist yet or any more: the implementation tests
 * the player, loading manager, skin manager and main window before use, drops a command whose
 * target is absent and gives a read a fixed default. Commands test again when they run on the main
 * thread, not when they are asked for. A caller must therefore not expect a command's effect to be
 * visible on return.
 */
#pragma once
// The playlist's services in the running program, on the player, the
// loading manager, the main window and the component windows. The playlist
// calls them from the loading and task threads while it holds its lock: every
// player command and every display effect runs on the main thread (posted
// from other threads, never waited for); only plain reads answer at once.

#include "playlist/PlaylistServices.h"

class PlaylistServicesImpl final : public PlaylistServices {
public:
    bool Player_IsPlayingSong(DWORD songID) override;
    void Player_Stop() override;
    void Player_StopSong(DWORD songID) override;
    void Player_RemoveFromHistory(DWORD songID) override;
    void Player_ResetHistories() override;
    // Gives -1 when there is no player.
    int32_t Player_GetPlayAsNextSongID() override;
    void Player_SetPlayAsNextSongID(int32_t songID) override;
    void Player_ClearPlayAsNext(DWORD songID) override;
    void Player_UpdateFavoritesOnly() override;
    void Player_SaveStateAndStop() override;
    void Player_RestoreState() override;
    bool Player_ProbeSong(CSong& song) override;
    bool Player_IsFavoritesOnlyEffective() override;
    bool Player_IsPreferFavoritesEnabled() override;
    int32_t Player_GetPreferRatio() override;
    // Folds zero and negative IDs into 0, because a plain cast would turn -1 into 4294967295,
    // which looks like a real song.
    DWORD Player_GetLastStartedSongID() override;
    void Player_LetGo(const CSong& song) override;

    int32_t LoadingMgr_GetQueueCount() override;

    // The window argument is ignored. With keepKind set and a caller off the main thread, requests
    // merge and their invalidate flags are ORed: 0, 1, 0 give one update that invalidates. After
    // an update at 1000 ms the next may run at 1040, so a request handled at 1015 waits 25 ms on a
    // timer. Other calls skip this pacing.
    void SkinMgr_Infobox_UpdateGeneral(int32_t window, int32_t keepKind, int32_t invalidate) override;
    void SkinMgr_Infobox_ShowMessage(int32_t kind, bool invalidate) override;

    void PlaylistWnd_SetDirty() override;
    void PlaylistWnd_Redraw() override;
    void PlaylistWnd_Refresh(bool resetScrollPos) override;
    void PlaylistWnd_RequestScrollbarRange() override;
    void PlaylistWnd_RequestScrollbarPos() override;
    void PlaylistWnd_UpdateScrollbarRange() override;
    void PlaylistWnd_UpdateScrollbarPos() override;
    void PlaylistWnd_FollowAppend() override;
    void PlaylistWnd_SetCurSel(int32_t row) override;
    int32_t PlaylistWnd_GetTopIndex() override;
    void PlaylistWnd_SetTopIndex(int32_t row) override;
    void PlaylistWnd_RemoveAt(int32_t index, ULONGLONG accessId) override;

    // Runs on the caller's thread; if posted, it would return before the lock was held.
    void MainWnd_Lock(bool lock) override;
    void MainWnd_LockForRead(bool lock) override;
    void MainWnd_PostPlaylistNotice() override;

    // LineBoxes::Keep is offered the box first, and it is shown here only if that declines. The
    // box captures the text by value, so it can outlive the call.
    void MessageBox_Warning(const CString& text) override;
    void MessageBox_Error(const CString& text) override;

    void SkinMgr_UpdateButton(int32_t button) override;
    void SkinMgr_SetButtonState(int32_t button, bool on) override;
    void SkinMgr_UpdateSeekProgress() override;
    void SkinMgr_UpdateVolumeProgress() override;
    void SkinMgr_Infobox_UpdateTime() override;
    void PlaylistWnd_FollowPlayingSong() override;
    void XVF_UpdateDoFrameTask() override;
    void XVF_Invalidate() override;
    void XVF_ClearVUMeterHistory() override;
    void Toolpool_UpdateRecorderState() override;
    float Toolpool_GetEqualizerBand(int32_t band) override;
    void Splash_ShowSong(const CSong* song, const CString& prefix) override;
    void Splash_UpdateSong(const CSong* song, const CString& prefix) override;
    void Plugins_SongChanged(const CString& title) override;
    void Tray_UpdateIcon(int32_t icon) override;
    void Tray_SetTooltipText(const CString& text) override;
    void MainWnd_UpdateTitle(const CString& prefix) override;
    CString MainWnd_GetTitleText() override;
    void MainWnd_ExportStatisticOnEvent() override;
    bool MainWnd_IsFastSeekLocked() override;
    bool MainWnd_IsVolumeLocked() override;
    HWND MainWnd_GetHandle() override;
    void Dialogs_ShowAddURL() override;
    void Dialogs_ShowAddAudioCD() override;
    bool App_IsShuttingDown() override;
};
