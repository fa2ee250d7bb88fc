#include "app/SkinManagerServicesImpl.h"

#include "app/AppServices.h"
#include "app/ComponentWindows.h"
#include "app/MainThread.h"
#include "app/QuorixWnd.h"

void SkinManagerServicesImpl::CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.CreateWindows(manager, mainWindow);
    windows.XVF_Create(manager, mainWindow);
}

void SkinManagerServicesImpl::DestroyComponentWindows(CSkinMgr& manager)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.XVF_Destroy(manager);
    windows.DestroyWindows(manager);
}

CSkinWnd* SkinManagerServicesImpl::CreateXVFFrame(CSkinMgr& manager, int width, int height)
{
    return GetComponentWindows().XVF_CreateFrame(manager, width, height);
}

void SkinManagerServicesImpl::PlaceXVF(CSkinMgr& manager, CWnd* parent)
{
    GetComponentWindows().XVF_Place(manager, parent);
}

void SkinManagerServicesImpl::LoadXVFConfig(CSkinMgr& manager)
{
    GetComponentWindows().XVF_Place(manager, nullptr);
}

void SkinManagerServicesImpl::XVFModeWheel(CSkinMgr&, UINT flags, int delta, int x, int y)
{
    GetComponentWindows().XVF_HandleModeWheel(flags, delta, x, y);
}

bool SkinManagerServicesImpl::TearDownComponentFrames(CSkinMgr& manager)
{
    GetComponentWindows().XVF_TearDownFrame(manager);
    return false;
}

void SkinManagerServicesImpl::ApplySkinToComponents(CSkinMgr& manager)
{
    GetComponentWindows().XVF_ApplySkin(manager);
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

bool SkinManagerServicesImpl::IsSpaceHeld()
{
    return GQuorixWnd && GQuorixWnd->IsSpaceHeld();
}
