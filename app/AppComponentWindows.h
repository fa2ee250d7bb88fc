/*
 * Declares the object that owns the playlist, visual-effects and toolpool windows and the
 * on-screen display, and that replaces null answers of its base class with calls on them. Each is
 * held by a unique_ptr that stays empty until its create or init call, and the forwarding methods
 * test that pointer first. The skin manager receives plain pointers to the same windows, so a
 * destroy call must withdraw them before the window goes. The two dialogs are different: they
 * exist only while their call runs.
 */
#pragma once
// The component windows of the running program. Each group of calls goes to
// its window in components/ or dialogs/ once that window exists; a call no
// window takes yet keeps the null answer and its log line.

#include "app/NullComponentWindows.h"
#include "app/PlaylistWindowServicesImpl.h"
#include "components/playlist/PlaylistDialog.h"
#include "app/XVFServicesImpl.h"
#include "components/xvf/PluginMgr.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFBorder.h"
#include "components/toolpool/SkinMgr_Toolpool.h"
#include "components/osd/AlphaSplashMgr.h"
#include "dialogs/options/FontFaceList.h"

#include <memory>

#include <memory>

// A forward declaration is enough here, as the header only holds a pointer to the class.
class CSkinMgr_Playlist;

// Members are destroyed in reverse order of declaration, so moving one changes which object
// outlives which. The visual-effects frame goes before its window, and that window before the
// plug-in manager it points to.
class AppComponentWindows : public NullComponentWindows {
public:
    // The constructor and destructor are defined in AppComponentWindows_Playlist.cpp, where
    // CSkinMgr_Playlist is a complete type. Defaulting them here would fail to compile, because
    // the unique_ptr has to be able to delete it.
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
    // The returned frame stays owned by this object and is valid until the next call or
    // Playlist_DestroyWindow. The answer is null when there is no playlist window or the frame
    // cannot be created.
    CSkinWnd* Playlist_CreateFrame(CSkinMgr& manager, int width, int height) override;
    void Playlist_RemoveAt(int32_t index, ULONGLONG accessId) override;
    void Playlist_Action2CurSel_Play() override;
    void Playlist_Action2CurSel_PlayAsNext() override;
    void Playlist_Action2CurSel_Repeat() override;
    void Playlist_Action2CurSel_SwitchFavorite() override;
    void Playlist_Action2CurSel_ShowID3Tag() override;
    void Playlist_Action2CurSel_Remove(int32_t count, ULONGLONG accessId, bool deleteFiles) override;
    void Playlist_Action2CurSel_Export2Playlist() override;
    void Playlist_Action2CurSel_Export2Dir() override;
    void Playlist_ShowQuickAccess() override;
    void Playlist_HideQuickAccess() override;
    void Playlist_HandleEscape() override;
    void Playlist_HandleSpace() override;
    void Playlist_CancelHover() override;

private:
    // A member rather than a local, because its address is registered from Playlist_CreateWindow
    // until Playlist_DestroyWindow.
    PlaylistWindowServicesImpl m_PlaylistServices;
    std::unique_ptr<CPlaylistDialog> m_pPlaylistFrame;

public:

    // The visual-effects window and its plug-ins: AppComponentWindows_XVF.cpp.
    bool XVF_Exists() override;
    bool XVF_IsVisible() override;
    bool XVF_IsFrameTaskRunning() override;
    bool XVF_IsEffectEnabled() override;
    int32_t XVF_GetMode() override;
    void XVF_Invalidate() override;
    void XVF_UpdateDoFrameTask() override;
    void XVF_UpdateActiveState() override;
    void XVF_SampleLevels() override;
    void XVF_AddColumn() override;
    bool XVF_IsFullScreen() override;
    void XVF_LeaveFullScreen() override;
    bool Plugins_InitSystem() override;
    void Plugins_ExitSystem() override;
    void XVF_Create(CSkinMgr& manager, CWnd* mainWindow) override;
    void XVF_Destroy(CSkinMgr& manager) override;
    CSkinWnd* XVF_CreateFrame(CSkinMgr& manager, int width, int height) override;
    // Takes the window out of its frame and deletes the frame; the window itself stays.
    void XVF_TearDownFrame(CSkinMgr& manager) override;
    void XVF_Place(CSkinMgr& manager, CWnd* parent) override;
    void XVF_ApplySkin(CSkinMgr& manager) override;
    void XVF_HandleModeWheel(UINT flags, int delta, int x, int y) override;
    bool XVF_IsLevelMeterShown() override;
    int32_t Plugins_GetCount() override;
    int32_t Plugins_GetCurrent() override;
    // Returns false for an index the plug-in manager gives no information on, and then leaves the
    // three outputs untouched.
    bool Plugins_GetInfo(int32_t index, CString& name, CString& author, DWORD& version) override;
    void Plugins_SongChanged(const CString& text) override;
    // Null before XVF_Create and after XVF_Destroy. The caller must not delete the window or keep
    // the pointer beyond that.
    CSkinMgr_XVF* GetXVF() const { return m_pXVF.get(); }
    PluginMgr& GetPlugins() { return m_Plugins; }

private:
    XVFServicesImpl m_XVFServices;
    // Exists as long as this object, with or without a window, so the plug-in calls need no null
    // test. The window gets its address and must not outlive it.
    PluginMgr m_Plugins;
    std::unique_ptr<CSkinMgr_XVF> m_pXVF;
    // Built on a reference to the window in m_pXVF, so it has to be released first.
    std::unique_ptr<CXVFBorder> m_pXVFFrame;

public:

    // The toolpool: AppComponentWindows_Toolpool.cpp.
    void Toolpool_UpdateRecorderState() override;
    float Toolpool_GetEqualizerBand(int32_t band) override;
    bool Toolpool_IsVisible() override;
    void Toolpool_Create(CSkinMgr& manager, CWnd* mainWindow) override;
    void Toolpool_Destroy(CSkinMgr& manager) override;
    CWnd* Toolpool_GetWindow() override;
    CSkinMgr_Toolpool* GetToolpool() const { return m_pToolpool.get(); }

private:
    std::unique_ptr<CSkinMgr_Toolpool> m_pToolpool;

public:
    // The on-screen display: AppComponentWindows_Splash.cpp.
    bool Splash_InitSystem() override;
    void Splash_ExitSystem() override;
    void Splash_ShowSong(DWORD songID, const CString& prefix) override;
    void Splash_UpdateSong(DWORD songID, const CString& prefix) override;
    void Splash_RequestZOrderUpdate() override;

private:
    // Made by the first Splash_InitSystem and kept by Splash_ExitSystem, so a later init works on
    // the same manager.
    std::unique_ptr<AlphaSplashMgr> m_pSplashMgr;

public:
    // The dialogs: AppComponentWindows_Dialogs.cpp.
    OptionsResult Dialog_RunOptions(int category) override;
    // Gives an empty result when the dialog cannot be created.
    SongJumpResult Dialog_RunSongJump() override;

private:
    // The options page's font faces, enumerated once per run.
    FontFaceList m_fontFaces;
    std::unique_ptr<CSkinMgr_Playlist> m_pPlaylist;
};
