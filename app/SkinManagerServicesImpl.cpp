#include "app/SkinManagerServicesImpl.h"

#include "app/ComponentWindows.h"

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
