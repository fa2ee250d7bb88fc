#include "app/SkinManagerServicesImpl.h"

#include "app/AppServices.h"
#include "app/ComponentWindows.h"
#include "app/MainThread.h"
#include "app/QuorixWnd.h"

void SkinManagerServicesImpl::CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow)
{
    GetComponentWindows().CreateWindows(manager, mainWindow);
}

void SkinManagerServicesImpl::DestroyComponentWindows(CSkinMgr& manager)
{
    GetComponentWindows().DestroyWindows(manager);
}

void SkinManagerServicesImpl::StorePlaylistRows(CSkinMgr& manager)
{
    GetComponentWindows().Playlist_StoreRows(manager);
}

void SkinManagerServicesImpl::RunOnMainThread(std::function<void()> call)
{
    ::RunOnMainThread(std::move(call));
}

bool SkinManagerServicesImpl::MainWnd_IsLocked()
{
    return GQuorixWnd && GQuorixWnd->IsLocked();
}

bool SkinManagerServicesImpl::MainWnd_IsSeekByKey()
{
    return GQuorixWnd && GQuorixWnd->IsSeekByKey();
}

void SkinManagerServicesImpl::MainWnd_ToggleAlwaysOnTop()
{
    if (GQuorixWnd)
        GQuorixWnd->ToggleAlwaysOnTop();
}

void SkinManagerServicesImpl::MainWnd_SendToTray()
{
    if (GQuorixWnd)
        GQuorixWnd->Send2Tray();
}

void SkinManagerServicesImpl::ShowHelp()
{
    ShowHtmlHelp("", false, nullptr);
}

void SkinManagerServicesImpl::ToggleComponent(int32_t button)
{
    ComponentWindows& windows = GetComponentWindows();
    switch (button) {
    case 14: windows.Skin_TogglePlaylist(); break;
    case 15: windows.Skin_ToggleXVF(); break;
    case 16: windows.Skin_ToggleToolpool(); break;
    default: break;
    }
}

bool SkinManagerServicesImpl::IsComponentShown(int32_t button)
{
    return GetComponentWindows().Skin_IsComponentShown(button);
}

bool SkinManagerServicesImpl::IsSpaceHeld()
{
    return GQuorixWnd && GQuorixWnd->IsSpaceHeld();
}
