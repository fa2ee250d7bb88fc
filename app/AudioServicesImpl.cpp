#include "app/AudioServicesImpl.h"

#include "app/ComponentWindows.h"
#include "app/MainThread.h"
#include "app/window/AudioCoreVolumeCtrl.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "skin/manager/SkinMgr.h"

int32_t AudioServicesImpl::Playlist_IsGrouped()
{
    return GPlaylist ? GPlaylist->IsGrouped() : 0;
}

CString AudioServicesImpl::Playlist_GetGroupHeadFormat()
{
    return GPlaylist ? GPlaylist->GetGroupTitleFormat() : CString(DEFAULT_GROUPHEAD_FORMAT);
}

CString AudioServicesImpl::Playlist_GetSongTitleFormat()
{
    return GPlaylist ? GPlaylist->GetGroupItemTitleFormat() : CString(DEFAULT_SONGTITLE_FORMAT);
}

// The rebuilt titles reach the screen with the playlist window's next frame.
// Only its flag is set, from any thread: a sort rebuilds every song's titles,
// and a call posted per song would flood the main thread's queue.
void AudioServicesImpl::Playlist_SetTitlesChanged()
{
    GetComponentWindows().Playlist_SetDirty();
}

void AudioServicesImpl::SkinMgr_Infobox_UpdateGeneral(HWND, bool keepKind, int32_t invalidate)
{
    RunOnMainThread([keepKind, invalidate] {
        if (GSkinMgr)
            GSkinMgr->Infobox_UpdateGeneral(nullptr, keepKind, invalidate != 0);
    });
}

void AudioServicesImpl::SkinMgr_Playlist_SetDirty()
{
    GetComponentWindows().Playlist_SetDirty();
}

DWORD AudioServicesImpl::LoadingMgr_GetNextSongID()
{
    return GLoadingMgr ? GLoadingMgr->GetNextSongID() : AudioServices::LoadingMgr_GetNextSongID();
}

int32_t AudioServicesImpl::Player_GetRepeatSongID()
{
    return GPlayer ? GPlayer->GetRepeatSongID() : -1;
}

int32_t AudioServicesImpl::Player_GetPlayAsNextSongID()
{
    return GPlayer ? GPlayer->GetPlayAsNextSongID() : -1;
}

std::unique_ptr<AudioVolumeCtrl> AudioServicesImpl::VolumeCtrl_New()
{
    return std::make_unique<AudioCoreVolumeCtrl>();
}
