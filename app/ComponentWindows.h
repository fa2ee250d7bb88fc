#pragma once
// What the main window and the services installed at start-up ask of the
// windows that are not part of the shell: the playlist window, the main
// window's skinned widgets (buttons, progress bars, info boxes), the
// visual-effects window with its plug-ins, the toolpool, the on-screen
// display. Until those exist,
// a null implementation answers and logs the first call of each kind to the
// debug console.
// Everything here runs on the main thread, but for the playlist window's
// frame requests; callers on other threads go through MainThreadCalls.

#include "platform/mfc/Afx.h"

class CSkinMgr;
class CSkinWnd;
class CSong;
class CWnd;

class ComponentWindows {
public:
    virtual ~ComponentWindows() = default;

    // Made and ended with the main window's skin, with the main window as owner.
    virtual void CreateWindows(CSkinMgr& manager, CWnd* mainWindow) = 0;
    virtual void DestroyWindows(CSkinMgr& manager) = 0;

    // The playlist window, made before and ended after the other windows;
    // its row count is stored when the main skin goes.
    virtual void Playlist_CreateWindow(CSkinMgr& manager, CWnd* mainWindow) = 0;
    virtual void Playlist_DestroyWindow(CSkinMgr& manager) = 0;
    virtual void Playlist_StoreRows(CSkinMgr& manager) = 0;
    // The frame of a windowed playlist (owned here), null without the window;
    // a frame made before goes first.
    virtual CSkinWnd* Playlist_CreateFrame(CSkinMgr& manager, int width, int height) = 0;
    // Requests for the window's next frame, safe from any thread: a repaint,
    // the scroll bar's range and position, following appended songs.
    virtual void Playlist_SetDirty() = 0;
    virtual void Playlist_UpdateScrollbarRange() = 0;
    virtual void Playlist_UpdateScrollbarPos() = 0;
    virtual void Playlist_FollowAppend() = 0;
    virtual void Playlist_Redraw() = 0;
    virtual void Playlist_Refresh(bool resetScrollPos) = 0;
    virtual void Playlist_FollowPlayingSong() = 0;
    virtual void Playlist_SetCurSel(int32_t row) = 0;
    virtual int32_t Playlist_GetTopIndex() = 0;
    virtual void Playlist_SetTopIndex(int32_t row) = 0;
    virtual void Playlist_RemoveAt(int32_t index, ULONGLONG accessId) = 0;
    // The playlist window's commands on its selection; each checks the input
    // lock and the playlist's access itself.
    virtual void Playlist_Action2CurSel_Play() = 0;
    virtual void Playlist_Action2CurSel_PlayAsNext() = 0;
    virtual void Playlist_Action2CurSel_Repeat() = 0;
    virtual void Playlist_Action2CurSel_SwitchFavorite() = 0;
    virtual void Playlist_Action2CurSel_ShowID3Tag() = 0;
    // Removes the selected songs (count -1: all of them) after its own question;
    // deleteFiles also deletes their files.
    virtual void Playlist_Action2CurSel_Remove(int32_t count, ULONGLONG accessId, bool deleteFiles) = 0;
    virtual void Playlist_Action2CurSel_Export2Playlist() = 0;
    virtual void Playlist_Action2CurSel_Export2Dir() = 0;
    virtual void Playlist_ScrollToPlayingSong() = 0;
    virtual void Playlist_ScrollToNextSong() = 0;
    // One row up or down; extend grows the selection instead of moving it.
    virtual void Playlist_SelectPrev(bool extend) = 0;
    virtual void Playlist_SelectNext(bool extend) = 0;

    // The main window's skinned widgets: buttons by index, the progress bars
    // (0 volume, 1 seek).
    virtual void Skin_UpdateButton(int32_t button) = 0;
    virtual void Skin_SetButtonState(int32_t button, bool on) = 0;
    virtual void Skin_Progbar_UpdateValue(int32_t bar) = 0;
    // Milliseconds until the bar moves on by itself; INFINITE when it stays.
    virtual DWORD Skin_Progbar_NextStepIn(int32_t bar) = 0;
    virtual void Skin_UpdateProgbarSyncTasks(const char* caller) = 0;

    // The visual-effects window and its plug-ins.
    virtual bool XVF_Exists() = 0;
    virtual bool XVF_IsVisible() = 0;
    virtual bool XVF_IsFrameTaskRunning() = 0;
    // The window's copy of quorix_cfg/xvf:enabled, as its settings were last read.
    virtual bool XVF_IsEffectEnabled() = 0;
    // 0 spectrum analyzer, 1 oscilloscope, 2 VU meter, 3 voice print, 4 plug-in.
    virtual int32_t XVF_GetMode() = 0;
    // Asks for a frame; a hidden window gets none.
    virtual void XVF_Invalidate() = 0;
    virtual void XVF_UpdateDoFrameTask() = 0;
    virtual void XVF_UpdateActiveState() = 0;
    virtual void XVF_ClearVUMeterHistory() = 0;
    virtual void XVF_SampleLevels() = 0;
    virtual void XVF_AddColumn() = 0;
    virtual bool Plugins_InitSystem() = 0;
    virtual void Plugins_ExitSystem() = 0;
    // Made with the main window's skin, published in the manager; ended with it.
    virtual void XVF_Create(CSkinMgr& manager, CWnd* mainWindow) = 0;
    virtual void XVF_Destroy(CSkinMgr& manager) = 0;
    // The frame of windowed visual effects (owned here), null without the window.
    virtual CSkinWnd* XVF_CreateFrame(CSkinMgr& manager, int width, int height) = 0;
    // Before a change of skin: back into the main window, the frame gone.
    virtual void XVF_TearDownFrame(CSkinMgr& manager) = 0;
    // The skin's place for the effects taken over: the window moves into
    // parent (null: where it is) and reloads its settings.
    virtual void XVF_Place(CSkinMgr& manager, CWnd* parent) = 0;
    // After a change of skin: its looks and settings anew.
    virtual void XVF_ApplySkin(CSkinMgr& manager) = 0;
    // A wheel turn over the effect (screen point).
    virtual void XVF_HandleModeWheel(UINT flags, int delta, int x, int y) = 0;
    virtual bool XVF_IsLevelMeterShown() = 0;
    // The loaded plug-ins, the current one (-1 none) and what each tells of itself.
    virtual int32_t Plugins_GetCount() = 0;
    virtual int32_t Plugins_GetCurrent() = 0;
    virtual bool Plugins_GetInfo(int32_t index, CString& name, CString& author, DWORD& version) = 0;
    // The song now playing, as the plug-ins see it; empty: none.
    virtual void Plugins_SongChanged(const CString& text) = 0;

    // The toolpool: the recorder's display and an equalizer slider (0..100).
    virtual void Toolpool_UpdateRecorderState() = 0;
    virtual float Toolpool_GetEqualizerBand(int32_t band) = 0;
    virtual bool Toolpool_IsVisible() = 0;
    // Made with the main window's skin (and again after a change of skin),
    // beside the main window as its owner; published in the manager.
    virtual void Toolpool_Create(CSkinMgr& manager, CWnd* mainWindow) = 0;
    virtual void Toolpool_Destroy(CSkinMgr& manager) = 0;
    // The window, null while there is none.
    virtual CWnd* Toolpool_GetWindow() = 0;

    // The on-screen display. Songs go by identifier, 0 for none (the display's
    // own line); one removed before the display takes it is dropped.
    virtual bool Splash_InitSystem() = 0;
    virtual void Splash_ExitSystem() = 0;
    virtual void Splash_ShowSong(DWORD songID, const CString& prefix) = 0;
    virtual void Splash_UpdateSong(DWORD songID, const CString& prefix) = 0;
    // A window changed its always-on-top state: the display's is set again.
    virtual void Splash_RequestZOrderUpdate() = 0;

    // What the main window's keys and activation ask of the playlist window:
    // its quick-access popup, its Escape and Space handling, the flag that an
    // Up or Down key is held, its hover, and its auto-follow flag.
    virtual bool Playlist_IsQuickAccess() = 0;
    virtual void Playlist_ShowQuickAccess() = 0;
    virtual void Playlist_HideQuickAccess() = 0;
    virtual void Playlist_HandleEscape() = 0;
    virtual void Playlist_HandleSpace() = 0;
    virtual void Playlist_SetVerticalKeyHeld(bool held) = 0;
    virtual void Playlist_CancelHover() = 0;
    virtual void Playlist_SetAutoFollow(bool follow) = 0;
    // The visual effects in full screen, which Escape leaves.
    virtual bool XVF_IsFullScreen() = 0;
    virtual void XVF_LeaveFullScreen() = 0;

    // The dialogs. The options dialog runs modally, on the category asked for
    // (a category button index, 4 to 13) or else on the one last shown, and
    // says which skin the user chose (-2 none, -1 the built-in one), whether it
    // wants to be opened again (after a skin or a language changed inside it)
    // and the category it showed last.
    struct OptionsResult {
        int32_t requestedSkin = -2;
        bool reopen = false;
        int category = -1;
    };
    static constexpr int kLastOptionsCategory = -1;
    virtual OptionsResult Dialog_RunOptions(int category) = 0;
    // The song-jump dialog runs modally: its result (1 when a song was chosen),
    // the chosen song and what to do with it (0 play, 1 select and play next,
    // 2 select).
    struct SongJumpResult {
        INT_PTR result = 0;
        DWORD songID = 0;
        int32_t listIndex = -1;
        int32_t action = 0;
    };
    virtual SongJumpResult Dialog_RunSongJump() = 0;
};

// The installed windows, or the null implementation; never null. Safe from any thread.
ComponentWindows& GetComponentWindows();
// Null restores the null implementation. The object must outlive its installation.
void SetComponentWindows(ComponentWindows* windows);
// Whether an implementation other than the null one is installed (a test's
// recorder, say, which the program's own windows then leave in place).
bool HasComponentWindows();
