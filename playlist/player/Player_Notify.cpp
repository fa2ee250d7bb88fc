#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "platform/win32/window/WindowSystem.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/log/DumpContext.h"

// The library calls these on its own threads. None of them touches the
// player, the song or a window there: each posts its work to the main
// thread, where the stream it names may be gone already.

void CALLBACK CPlayer::PlaybackCore_Sync__End(HSYNC, DWORD, DWORD, void*)
{
    MainThreadCalls::Post([] {
        if (GPlayer)
            GPlayer->AutoAdvance();
    });
}

void CALLBACK CPlayer::PlaybackCore_Sync__URL_UpdateMeta(HSYNC, DWORD channel, DWORD, void* title)
{
    const CString meta = *static_cast<const CString*>(title);
    MainThreadCalls::Post([channel, meta] {
        if (!GPlayer || !GPlayer->m_pCurrentSong || GPlayer->m_hStreamChannel != channel)
            return;
        GPlayer->m_pCurrentSong->SetStreamTitle(meta);
        GPlayer->UpdateStreamTitle();
    });
    DumpContext::Log(GDumpContext, "PlaybackCore_Sync__URL_UpdateMeta");
}

// A mix-time sync: called inside the library's mix, in the order the stream
// stalled and recovered, before the stream can be freed.
void CALLBACK CPlayer::PlaybackCore_Sync__URL_Stall(HSYNC, DWORD channel, DWORD data, void*)
{
    const bool resumed = data != 0;
    MainThreadCalls::Post([channel, resumed] {
        if (GPlayer)
            GPlayer->OnStall(channel, resumed);
    });
}

void CALLBACK CPlayer::PlaybackCore_Sync__CD_Error(HSYNC, DWORD channel, DWORD, void*)
{
    MainThreadCalls::Post([channel] {
        if (GPlayer)
            GPlayer->OnNoCD(channel);
    });
}

void CALLBACK CPlayer::PlaybackCore_Download(const void* buffer, DWORD length, void*)
{
    if (GPlayer)
        GPlayer->Recorder_Handle(buffer, length);
}

void CPlayer::AudioNotify(DWORD)
{
    MainThreadCalls::Post([] { GetPlaylistServices().SkinMgr_UpdateVolumeProgress(); });
}

void CPlayer::OnStall(DWORD channel, bool resumed)
{
    // The song of that stream, even when it was stopped meanwhile: a stall
    // and its recovery both reach the song.
    if (channel != m_hStreamChannel || !GPlaylist)
        return;
    CSong* song = GPlaylist->GetSongByID(m_nStreamSongID);
    if (!song)
        return;
    const bool current = song == m_pCurrentSong && g_pAudioCore && g_pAudioCore->GetChannelHandle() == channel;
    PlaylistServices& services = GetPlaylistServices();
    const CString prefix = resumed ? "" : "(Stalled) ";
    if (resumed) {
        song->m_nError = 0;
        if (current)
            song->m_nFlags |= SONGFLAG_ACTIVE;
    } else {
        song->m_nFlags &= static_cast<BYTE>(~SONGFLAG_ACTIVE);
        song->m_nError = kSongErrorStalled;
        services.PlaylistWnd_SetDirty();
    }
    if (!current)
        return;
    services.Tray_SetTooltipText(prefix + song->m_strListTitle);
    services.MainWnd_UpdateTitle(prefix);
    services.Splash_UpdateSong(song, prefix);
    Stop();
}

void CPlayer::OnNoCD(DWORD channel)
{
    if (!m_pCurrentSong || m_pCurrentSong->m_nFormat != SONGFORMAT_CDA || channel != m_hStreamChannel)
        return;
    MessageBeep(MB_ICONHAND);
    DumpContext::Log(GDumpContext, "Player: Error - no CD in Drive");
    m_pCurrentSong->m_nError = kSongErrorNoCD;
    Stop();
}
