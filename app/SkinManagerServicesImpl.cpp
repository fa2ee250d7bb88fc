/*
 * Routes the skin manager's requests to the component windows, to the playlist window the manager
 * points to, and to the main window in GQuorixWnd. The playlist and main window pointers are
 * tested before use, so a request that comes without them does nothing or gives a fallback such as
 * false. A change of skin takes several calls: TearDownComponentFrames while the old skin still
 * exists, ApplySkinToComponents for the new one, and CreateToolpool if the teardown reported an
 * open toolpool.
 */
#include "app/SkinManagerServicesImpl.h"

#include "app/AppServices.h"
#include "app/ComponentWindows.h"
#include "app/MainThread.h"
#include "app/window/QuorixWnd.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "config/ConfigStores.h"
#include "playlist/player/Player.h"
#include "runtime/log/DumpContext.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/window/SkinComponentPlacement.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

void SkinManagerServicesImpl::CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.Playlist_CreateWindow(manager, mainWindow);
    windows.CreateWindows(manager, mainWindow);
    windows.XVF_Create(manager, mainWindow);
    // A hidden toolpool would only hold memory: it is made when first shown.
    // Meanwhile the player's bands come from the stored equalizer, applied
    // now as the window applies its curve when it is made.
    if (g_ConfigSettings.GetValue(kToolpoolEnabledSetting).GetVariant(0).GetBool())
        windows.Toolpool_Create(manager, mainWindow);
    else if (GPlayer)
        GPlayer->ApplyEqualizerBands();
}

// Ends the windows in the reverse of the order in which CreateComponentWindows makes them. The
// toolpool's call is made even if it was hidden at the start and no window was created for it.
void SkinManagerServicesImpl::DestroyComponentWindows(CSkinMgr& manager)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.Toolpool_Destroy(manager);
    windows.XVF_Destroy(manager);
    windows.DestroyWindows(manager);
    windows.Playlist_DestroyWindow(manager);
}

CSkinWnd* SkinManagerServicesImpl::CreatePlaylistFrame(CSkinMgr& manager, int width, int height)
{
    return GetComponentWindows().Playlist_CreateFrame(manager, width, height);
}

CSkinWnd* SkinManagerServicesImpl::CreateXVFFrame(CSkinMgr& manager, int width, int height)
{
    return GetComponentWindows().XVF_CreateFrame(manager, width, height);
}

void SkinManagerServicesImpl::PlaceXVF(CSkinMgr& manager, CWnd* parent)
{
    GetComponentWindows().XVF_Place(manager, parent);
}

// Uses the same placement call as PlaceXVF, with a null parent because no new one is given.
void SkinManagerServicesImpl::LoadXVFConfig(CSkinMgr& manager)
{
    GetComponentWindows().XVF_Place(manager, nullptr);
}

void SkinManagerServicesImpl::XVFModeWheel(CSkinMgr&, UINT flags, int delta, int x, int y)
{
    GetComponentWindows().XVF_HandleModeWheel(flags, delta, x, y);
}

int SkinManagerServicesImpl::GetPlaylistRowHeight(CSkinMgr& manager)
{
    // Until a playlist window exists, the base class supplies the row height.
    return manager.m_pPlaylistWnd ? manager.m_pPlaylistWnd->GetRowHeight()
                                  : SkinManagerServices::GetPlaylistRowHeight(manager);
}

// The first placement makes the window inside its parent; later ones move it.
void SkinManagerServicesImpl::PlacePlaylist(CSkinMgr& manager, CWnd* parent)
{
    CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd;
    if (!playlist)
        return;
    // Taken before the branch, so both the first creation and a later move work from the manager's
    // current placement.
    playlist->TakePlacement(manager.GetPlaylistPlacement());
    if (!playlist->m_bCreated) {
        playlist->Create(parent);
        return;
    }
    // The parent is set before the configuration is applied, so the settings take effect in the
    // new parent.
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
// goes with the old skin; the toolpool's controls hold the old skin's images,
// so it is made anew.
bool SkinManagerServicesImpl::TearDownComponentFrames(CSkinMgr& manager)
{
    CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd;
    const SkinnedWindowRecord* main = manager.GetMainRecord();
    // Moved only if it sits in some other window, such as a component frame; a playlist already in
    // the main window is left alone.
    if (playlist && main && playlist->m_pParent != main->m_pWnd)
        playlist->SetParentWnd(main->m_pWnd);
    ComponentWindows& windows = GetComponentWindows();
    windows.XVF_TearDownFrame(manager);
    // Read before the destroy call below, after which the answer would be lost. The caller gets it
    // as the result and can tell whether a toolpool has to be made again.
    const bool open = windows.Toolpool_GetWindow() != nullptr;
    windows.Toolpool_Destroy(manager);
    return open;
}

void SkinManagerServicesImpl::ApplySkinToComponents(CSkinMgr& manager)
{
    if (CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd) {
        // The new skin's looks go in first and the settings are applied on top of them.
        playlist->ApplySkin();
        playlist->ApplyConfig();
    }
    GetComponentWindows().XVF_ApplySkin(manager);
}

void SkinManagerServicesImpl::CreateToolpool(CSkinMgr& manager)
{
    // The toolpool is created with the main window as its parent, so without one nothing is made.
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

void SkinManagerServicesImpl::PlaylistWheel(CSkinMgr& manager, UINT flags, int delta)
{
    CSkinMgr_Playlist* playlist = manager.m_pPlaylistWnd;
    if (!playlist)
        return;
    // While the main window is locked the wheel step is logged and dropped; it is not kept for
    // later.
    if (MainWnd_IsLocked()) {
        DumpContext::Log(GDumpContext, "CSkinMgr_Playlist::HandleMouse_Wheel(...) SUPPRESED due to InputBlocking");
        return;
    }
    playlist->HandleMouse_Wheel(flags, delta);
}

// The leading :: in the body selects the free function; the bare name would find this method again
// and recurse without end.
void SkinManagerServicesImpl::RunOnMainThread(std::function<void()> call)
{
    ::RunOnMainThread(std::move(call));
}

bool SkinManagerServicesImpl::MainWnd_IsLocked()
{
    // The pointer test comes first, so a missing main window counts as not locked.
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
