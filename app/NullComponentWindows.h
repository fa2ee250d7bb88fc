/*
 * Implements the ComponentWindows interface without opening those windows, so callers need no
 * check for a missing one. PlaylistServicesImpl reaches a ComponentWindows through
 * GetComponentWindows(): many display effects are passed to the main thread first, while the
 * playlist's flag setters and plain reads run on whichever thread asks. Overrides can therefore be
 * entered from several threads at once, and the names already logged, the state they share, need a
 * lock.
 */
#pragma once
// The component windows while they do not exist: each call is logged to
// the debug console the first time it is made, questions get the answer of
// a program without those windows, and the starts succeed; the main
// window's buttons and bars go to the skin manager. Tests derive from it to
// record the calls they look at.

#include "app/ComponentWindows.h"

#include <mutex>
#include <set>
#include <string>

// Neither the class nor its overrides are final, so a test can replace one call and inherit the
// rest. The mutex member makes objects impossible to copy.
class NullComponentWindows : public ComponentWindows {
public:
    void CreateWindows(CSkinMgr&, CWnd*) override;
    void DestroyWindows(CSkinMgr&) override;
    void Playlist_CreateWindow(CSkinMgr&, CWnd*) override;
    void Playlist_DestroyWindow(CSkinMgr&) override;
    void Playlist_StoreRows(CSkinMgr&) override;
    CSkinWnd* Playlist_CreateFrame(CSkinMgr&, int, int) override;
    // Entered on the caller's own thread, which may be the loader's, so an override that records
    // the call has to guard its record itself; m_lock is private to this class.
    void Playlist_SetDirty() override;
    void Playlist_Redraw() override;
    void Playlist_Refresh(bool) override;
    // Both the request and the update form in PlaylistServicesImpl end here, unposted.
    void Playlist_UpdateScrollbarRange() override;
    void Playlist_UpdateScrollbarPos() override;
    void Playlist_FollowAppend() override;
    void Playlist_FollowPlayingSong() override;
    void Playlist_SetCurSel(int32_t) override;
    int32_t Playlist_GetTopIndex() override;
    void Playlist_SetTopIndex(int32_t) override;
    void Playlist_RemoveAt(int32_t, ULONGLONG) override;
    void Playlist_Action2CurSel_Play() override;
    void Playlist_Action2CurSel_PlayAsNext() override;
    void Playlist_Action2CurSel_Repeat() override;
    void Playlist_Action2CurSel_SwitchFavorite() override;
    void Playlist_Action2CurSel_ShowID3Tag() override;
    void Playlist_Action2CurSel_Remove(int32_t, ULONGLONG, bool) override;
    void Playlist_Action2CurSel_Export2Playlist() override;
    void Playlist_Action2CurSel_Export2Dir() override;
    void Playlist_ScrollToPlayingSong() override;
    void Playlist_ScrollToNextSong() override;
    void Playlist_SelectPrev(bool) override;
    void Playlist_SelectNext(bool) override;
    void Skin_UpdateButton(int32_t) override;
    void Skin_SetButtonState(int32_t, bool) override;
    // The argument picks the bar: PlaylistServicesImpl passes 1 for the seek bar and 0 for the
    // volume bar.
    void Skin_Progbar_UpdateValue(int32_t) override;
    DWORD Skin_Progbar_NextStepIn(int32_t) override;
    void Skin_UpdateProgbarSyncTasks(const char*) override;
    bool XVF_Exists() override;
    bool XVF_IsVisible() override;
    bool XVF_IsFrameTaskRunning() override;
    bool XVF_IsEffectEnabled() override;
    int32_t XVF_GetMode() override;
    void XVF_Invalidate() override;
    void XVF_UpdateDoFrameTask() override;
    void XVF_UpdateActiveState() override;
    void XVF_ClearVUMeterHistory() override;
    void XVF_SampleLevels() override;
    void XVF_AddColumn() override;
    bool Plugins_InitSystem() override;
    void Plugins_ExitSystem() override;
    void XVF_Create(CSkinMgr&, CWnd*) override;
    void XVF_Destroy(CSkinMgr&) override;
    CSkinWnd* XVF_CreateFrame(CSkinMgr&, int, int) override;
    void XVF_TearDownFrame(CSkinMgr&) override;
    void XVF_Place(CSkinMgr&, CWnd*) override;
    void XVF_ApplySkin(CSkinMgr&) override;
    void XVF_HandleModeWheel(UINT, int, int, int) override;
    bool XVF_IsLevelMeterShown() override;
    int32_t Plugins_GetCount() override;
    int32_t Plugins_GetCurrent() override;
    bool Plugins_GetInfo(int32_t, CString&, CString&, DWORD&) override;
    void Plugins_SongChanged(const CString&) override;
    void Toolpool_UpdateRecorderState() override;
    float Toolpool_GetEqualizerBand(int32_t) override;
    bool Toolpool_IsVisible() override;
    void Toolpool_Create(CSkinMgr&, CWnd*) override;
    void Toolpool_Destroy(CSkinMgr&) override;
    CWnd* Toolpool_GetWindow() override;
    bool Splash_InitSystem() override;
    void Splash_ExitSystem() override;
    // The first argument is a song ID; PlaylistServicesImpl passes 0 when it was given no song.
    void Splash_ShowSong(DWORD, const CString&) override;
    void Splash_UpdateSong(DWORD, const CString&) override;
    void Splash_RequestZOrderUpdate() override;
    bool Playlist_IsQuickAccess() override;
    void Playlist_ShowQuickAccess() override;
    void Playlist_HideQuickAccess() override;
    void Playlist_HandleEscape() override;
    void Playlist_HandleSpace() override;
    void Playlist_SetVerticalKeyHeld(bool) override;
    void Playlist_CancelHover() override;
    void Playlist_SetAutoFollow(bool) override;
    bool XVF_IsFullScreen() override;
    void XVF_LeaveFullScreen() override;
    OptionsResult Dialog_RunOptions(int category) override;
    SongJumpResult Dialog_RunSongJump() override;

protected:
    // Once per call: the periodic tasks would drown the console otherwise.
    void Note(const char* call);

private:
    std::mutex m_lock;
    // Keeps its own copies of the names and compares them by text, so the same name from two
    // string literals is one entry.
    std::set<std::string> m_noted;
};
