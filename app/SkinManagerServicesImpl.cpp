#include "app/SkinManagerServicesImpl.h"

#include "app/AppServices.h"
#include "app/ComponentWindows.h"
#include "app/MainThread.h"
#include "app/QuorixWnd.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "runtime/DumpContext.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/SkinnedWindowRecord.h"

void SkinManagerServicesImpl::CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.Playlist_CreateWindow(manager, mainWindow);
    windows.CreateWindows(manager, mainWindow);
}

void SkinManagerServicesImpl::DestroyComponentWindows(CSkinMgr& manager)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.DestroyWindows(manager);
    windows.Playlist_DestroyWindow(manager);
}

int SkinManagerServicesImpl::GetPlaylistRowHeight(CSkinMgr& manager)
{
    return manager.m_pPlaylistWnd ? manager.m_pPlaylistWnd->GetRowHeight()
                                  : SkinManagerServices::GetPlaylistRowHeight(manager);
}

// The first placement makes the window inside its parent; later ones move it.
void SkinManagerServicesImpl::PlacePlaylist(CSkinMgr& manager, CWnd* parent)
{
    CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd;
    if (!playlist)
        return;
    playlist->TakePlacement(manager.GetPlaylistPlacement());
    if (!playlist->m_bCreated) {
        playlist->Create(parent);
        return;
    }
    playlist->SetParentWnd(parent);
    playlist->ApplyConfig();
}

void SkinManagerServicesImpl::ApplyPlaylistConfig(CSkinMgr& manager)
{
    if (CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd) {
        playlist->TakePlacement(manager.GetPlaylistPlacement());
        playlist->ApplyConfig();
    }
}

// The playlist goes back into the main window before the frame that held it
// goes with the old skin.
bool SkinManagerServicesImpl::TearDownComponentFrames(CSkinMgr& manager)
{
    CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd;
    const SkinnedWindowRecord* main = manager.GetMainRecord();
    if (playlist && main && playlist->m_pParent != main->m_pWnd)
        playlist->SetParentWnd(main->m_pWnd);
    return false;
}

void SkinManagerServicesImpl::ApplySkinToComponents(CSkinMgr& manager)
{
    if (CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd) {
        playlist->ApplySkin();
        playlist->ApplyConfig();
    }
}

void SkinManagerServicesImpl::StorePlaylistRows(CSkinMgr& manager)
{
    GetComponentWindows().Playlist_StoreRows(manager);
}

void SkinManagerServicesImpl::PlaylistWheel(CSkinMgr& manager, UINT flags, int delta)
{
    CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd;
    if (!playlist)
        return;
    if (MainWnd_IsLocked()) {
        DumpContext::Log(GDumpContext, "CSkinMgr_Playlist::HandleMouse_Wheel(...) SUPPRESED due to InputBlocking");
        return;
    }
    playlist->HandleMouse_Wheel(flags, delta);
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
