#include "app/SkinManagerServicesImpl.h"

#include "app/ComponentWindows.h"
#include "app/MainThread.h"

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
