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
    windows.Toolpool_Create(manager, mainWindow);
}

void SkinManagerServicesImpl::DestroyComponentWindows(CSkinMgr& manager)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.Toolpool_Destroy(manager);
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
    ComponentWindows& windows = GetComponentWindows();
    windows.XVF_TearDownFrame(manager);
    // The toolpool's controls hold the old skin's images: it is made anew.
    const bool open = windows.Toolpool_GetWindow() != nullptr;
    windows.Toolpool_Destroy(manager);
    return open;
}

void SkinManagerServicesImpl::ApplySkinToComponents(CSkinMgr& manager)
{
    GetComponentWindows().XVF_ApplySkin(manager);
}

void SkinManagerServicesImpl::ReopenToolpool(CSkinMgr& manager)
{
    if (GQuorixWnd)
        GetComponentWindows().Toolpool_Create(manager, GQuorixWnd);
}

CWnd* SkinManagerServicesImpl::GetToolpoolWindow(CSkinMgr&)
{
    return GetComponentWindows().Toolpool_GetWindow();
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

void SkinManagerServicesImpl::RequestSplashZOrderUpdate()
{
    GetComponentWindows().Splash_RequestZOrderUpdate();
}
