#pragma once
// The skin manager's services in the running program: the component windows
// it makes and ends with the main window's skin, which go through the
// component windows' interface (it only logs until those windows exist),
// the main window's state, its Space key and the commands behind its
// buttons, and the main thread's dispatcher.

#include "skin/manager/SkinManagerServices.h"

class SkinManagerServicesImpl : public SkinManagerServices {
public:
    void CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow) override;
    void DestroyComponentWindows(CSkinMgr& manager) override;
    void StorePlaylistRows(CSkinMgr& manager) override;
    CSkinWnd* CreatePlaylistFrame(CSkinMgr& manager, int width, int height) override;
    CSkinWnd* CreateXVFFrame(CSkinMgr& manager, int width, int height) override;
    void PlaceXVF(CSkinMgr& manager, CWnd* parent) override;
    void LoadXVFConfig(CSkinMgr& manager) override;
    void XVFModeWheel(CSkinMgr& manager, UINT flags, int delta, int x, int y) override;
    bool TearDownComponentFrames(CSkinMgr& manager) override;
    void ApplySkinToComponents(CSkinMgr& manager) override;
    void CreateToolpool(CSkinMgr& manager) override;
    CWnd* GetToolpoolWindow(CSkinMgr& manager) override;
    // The playlist window in the skin: its row height, its place and parent,
    // its settings after the area changed, and the new skin's looks.
    int GetPlaylistRowHeight(CSkinMgr& manager) override;
    void PlacePlaylist(CSkinMgr& manager, CWnd* parent) override;
    void ApplyPlaylistConfig(CSkinMgr& manager) override;
    // Unless the main window's input is locked.
    void PlaylistWheel(CSkinMgr& manager, UINT flags, int delta) override;
    void RunOnMainThread(std::function<void()> call) override;
    bool MainWnd_IsLocked() override;
    bool MainWnd_IsSeekByKey() override;
    void MainWnd_ToggleAlwaysOnTop() override;
    void MainWnd_SendToTray() override;
    void ShowHelp() override;
    bool IsSpaceHeld() override;
    void RequestSplashZOrderUpdate() override;
};
