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

bool SkinManagerServicesImpl::IsSpaceHeld()
{
    return GQuorixWnd && GQuorixWnd->IsSpaceHeld();
}

void SkinManagerServicesImpl::RequestSplashZOrderUpdate()
{
    GetComponentWindows().Splash_RequestZOrderUpdate();
}
