#pragma once
// What the playlist files ask of the loading manager, the player and the
// audio core beyond the playlist's own services: the XPL file saves the
// playback state and restores it when loaded. Unless other services are
// installed (the tests install fakes), the program's own answer: the loading
// manager, player and audio core of the start-up where they exist, and
// nothing playing and no loading thread where they do not.
//
// The XPL loader calls these on the loading thread: an implementation must
// not wait for the main thread. The default one posts the player's commands
// and the boxes to the main thread, in the order they come.

#include "platform/mfc/Afx.h"

class PlaylistFileServices {
public:
    virtual ~PlaylistFileServices() = default;

    // The loading manager: its playlist-loading flag, and whether its thread is stopping.
    virtual void LoadingMgr_SetLoadingPlaylist(bool loading) = 0;
    virtual bool LoadingMgr_IsStopping() = 0;

    // The audio core's state at the time of a save.
    virtual bool AudioCore_IsStopped() = 0;
    virtual bool AudioCore_IsPaused() = 0;
    virtual int64_t AudioCore_GetPositionBytes() = 0;
    virtual float AudioCore_GetPitch() = 0;

    // The player: its current song (0 for none), and what a load restores.
    virtual DWORD Player_GetCurrentSongID() = 0;
    virtual void Player_SetStartPaused(bool paused) = 0;
    virtual void Player_PlayID(DWORD songID) = 0;
    virtual void Player_Pause() = 0;
    // CPlayer::Seek with a mode and a value (8: a byte position).
    virtual void Player_Seek(int32_t mode, int64_t value) = 0;
    virtual void Player_SetRepeatSongID(int32_t songID) = 0;
    // CPlayer::SetChannelAttribute (2 and 3: the pitch factor).
    virtual void Player_SetChannelAttribute(int32_t kind, float value) = 0;

    // The loader's boxes; the text is finished. The program's own shows none
    // once the loading manager's stop has begun (LoadingMgr::Tell).
    virtual void MessageBox_Info(const CString& text) = 0;
    virtual void MessageBox_Error(const CString& text) = 0;
};

// The installed services, or the program's own; never null. Safe from any thread.
PlaylistFileServices& GetPlaylistFileServices();
// Null restores the program's own. The services must outlive their installation.
void SetPlaylistFileServices(PlaylistFileServices* services);
