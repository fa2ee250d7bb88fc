#pragma once
// What the song object and the audio core ask of the playlist, the skin
// manager, the shell and the component windows (language texts come through
// the runtime's services). Those subsystems sit above the audio engine, so
// they install an implementation at start-up; until one is installed a plain
// fallback answers as an empty, ungrouped playlist with no windows and no mixer.

#include "audio/AudioVolumeCtrl.h"
#include "platform/mfc/values/String.h"
#include "platform/win32/Types.h"

#include <memory>

class AudioServices {
public:
    virtual ~AudioServices() = default;

    // CPlaylist::IsGrouped: 1 means grouped, anything else not grouped.
    virtual int32_t Playlist_IsGrouped() = 0;
    // The active grouping formatter's group-head and song-title formats.
    virtual CString Playlist_GetGroupHeadFormat() = 0;
    virtual CString Playlist_GetSongTitleFormat() = 0;
    // Sets the playlist's titles-changed flag after a title rebuild.
    virtual void Playlist_SetTitlesChanged() = 0;

    // CSkinMgr::Infobox_UpdateGeneral (window 0 is the main skin).
    virtual void SkinMgr_Infobox_UpdateGeneral(HWND window, bool keepKind, int32_t invalidate) = 0;
    // CSkinMgr_Playlist::SetDirty.
    virtual void SkinMgr_Playlist_SetDirty() = 0;

    // A new, not yet created system volume control (the shell's CVolumeCtrl).
    // Null where no mixer is offered: the audio core then reports volume -1
    // for the mixer types and changes nothing.
    virtual std::unique_ptr<AudioVolumeCtrl> VolumeCtrl_New() { return nullptr; }

    // LoadingMgr::GetNextSongID: the next song identifier, counting from 1.
    // Without a loading manager a plain process-wide counter answers.
    virtual DWORD LoadingMgr_GetNextSongID();
    // The player's m_nRepeatSongID and m_nPlayAsNextSongID; -1 for none.
    virtual int32_t Player_GetRepeatSongID() { return -1; }
    virtual int32_t Player_GetPlayAsNextSongID() { return -1; }
};

// The installed services, or the fallback; never null. Safe from any thread.
AudioServices& GetAudioServices();
// Installs the services (null restores the fallback). The object must outlive its use.
void SetAudioServices(AudioServices* services);

// The formats a new playlist starts with, before a grouping formatter replaces them.
inline constexpr const char* DEFAULT_GROUPHEAD_FORMAT = "$avail(%artist;[Unknown Artist])$avail( - %album)";
inline constexpr const char* DEFAULT_SONGTITLE_FORMAT = "$avail(%simpletrack - )$avail(%title;%filename)";
