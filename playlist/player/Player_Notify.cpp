#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "platform/win32/window/WindowSystem.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>
#include <iterator>
#include <vector>

// The library calls these on its own threads. None of them touches the
// player, the song or a window there: each posts its work to the main
// thread, where the stream it names may be gone already.

void CALLBACK CPlayer::PlaybackCore_Sync__End(HSYNC, DWORD channel, DWORD, void*)
{
    MainThreadCalls::Post([channel] {
        if (GPlayer)
            GPlayer->OnEnd(channel);
    });
}

void CALLBACK CPlayer::PlaybackCore_Sync__URL_UpdateMeta(HSYNC, DWORD channel, DWORD, void* title)
{
    const CString meta = *static_cast<const CString*>(title);
    MainThreadCalls::Post([channel, meta] {
        if (GPlayer && GPlayer->m_hStreamChannel == channel)
            GPlayer->UpdateStreamTitle(&meta);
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

void CALLBACK CPlayer::PlaybackCore_Download(const void* buffer, DWORD length, void* user)
{
    if (GPlayer)
        GPlayer->Recorder_Handle(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)), buffer, length);
}

void CPlayer::AudioNotify(DWORD)
{
    MainThreadCalls::Post([] { GetPlaylistServices().SkinMgr_UpdateVolumeProgress(); });
}

// Only the stream that ended moves the player on: a command handled since
// (Stop, Next, another row) has freed it.
void CPlayer::OnEnd(DWORD channel)
{
    if (channel != 0 && channel == m_hStreamChannel && m_pCurrentSong)
        AutoAdvance();
}

void CPlayer::OnStall(DWORD channel, bool resumed)
{
    // The song of that stream, even when it was stopped meanwhile: a stall
    // and its recovery both reach the song, unless it was started anew.
    const auto stream = m_streamSongs.find(channel);
    if (stream == m_streamSongs.end() || !GPlaylist)
        return;
    const DWORD songID = stream->second;
    const bool restarted = std::any_of(std::next(stream), m_streamSongs.end(),
                                       [songID](const auto& later) { return later.second == songID; });
    if (restarted)
        return;
    const bool current = channel == m_hStreamChannel;
    CString title;
    const bool found = GPlaylist->WithSongByID(songID, "CPlayer::OnStall()", [&](CSong& song, ULONGLONG) {
        if (resumed) {
            // The stall's error lasts until the stream is played again or recovers, and no other.
            if (song.m_nError == kSongErrorStalled)
                song.m_nError = 0;
            if (current)
                song.m_nFlags |= SONGFLAG_ACTIVE;
        } else {
            song.m_nFlags &= static_cast<BYTE>(~SONGFLAG_ACTIVE);
            song.m_nError = kSongErrorStalled;
        }
        title = song.m_strListTitle;
    });
    if (!found)
        return;
    PlaylistServices& services = GetPlaylistServices();
    services.PlaylistWnd_SetDirty();
    if (!current)
        return;
    const CString prefix = resumed ? "" : "(Stalled) ";
    services.Tray_SetTooltipText(prefix + title);
    services.MainWnd_UpdateTitle(prefix);
    services.Splash_UpdateSong(m_pCurrentSong, prefix);
    Stop();
}

// Called once the library has freed every stream but the current one. Their
// stall reports came from the library's mix, before it freed them, so they
// were all posted before this call and are handled first.
void CPlayer::ForgetFreedStreams()
{
    const DWORD current = g_pAudioCore ? g_pAudioCore->GetChannelHandle() : 0;
    std::vector<DWORD> freed;
    for (const auto& [channel, songID] : m_streamSongs)
        if (channel != current)
            freed.push_back(channel);
    if (freed.empty())
        return;
    MainThreadCalls::Post([freed] {
        if (!GPlayer)
            return;
        for (const DWORD channel : freed)
            GPlayer->m_streamSongs.erase(channel);
    });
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
