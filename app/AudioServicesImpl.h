#pragma once
// The audio engine's services in the running program: the playlist's
// grouping and title formats, the loading manager's song identifiers, the
// player's repeat and play-next songs, the system volume control, and the
// displays, which are refreshed on the main thread whatever thread asks.

#include "audio/AudioServices.h"

class AudioServicesImpl final : public AudioServices {
public:
    int32_t Playlist_IsGrouped() override;
    CString Playlist_GetGroupHeadFormat() override;
    CString Playlist_GetSongTitleFormat() override;
    void Playlist_SetTitlesChanged() override;
    void SkinMgr_Infobox_UpdateGeneral(HWND window, bool keepKind, int32_t invalidate) override;
    void SkinMgr_Playlist_SetDirty() override;
    DWORD LoadingMgr_GetNextSongID() override;
    int32_t Player_GetRepeatSongID() override;
    int32_t Player_GetPlayAsNextSongID() override;
    std::unique_ptr<AudioVolumeCtrl> VolumeCtrl_New() override;
};
