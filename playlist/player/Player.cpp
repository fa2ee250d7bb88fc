/*
 * Starts, pauses, stops and restores the current song and reports each change to the skin, tray,
 * splash and main window. Files and CD tracks are opened at once in PlayCurrentSong, while
 * internet streams connect in the background and come back through OnConnected; both ways end in
 * TakeStartedSong. FreeCurrentStream raises m_nStreamGeneration, so that the report of an earlier
 * connect is recognised and dropped. Recorder fields are changed under m_recorderLock, and a
 * song's flags and stream titles under the playlist's lock where they are cleared or updated.
 */
#include "playlist/player/Player.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "platform/win32/window/WindowSystem.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/PlayerAccess.h"
#include "playlist/player/PlayerSettings.h"
#include "playlist/model/Playlist.h"
#include "playlist/PlaylistServices.h"
#include "runtime/locks/BusyCounterGuard.h"
#include "runtime/log/DumpContext.h"
#include "runtime/tasks/TaskMgr.h"

#include <utility>

// Can be null, so a connect's posted report tests it before use.
CPlayer* GPlayer = nullptr;

namespace {

// A song's flags and a stream's station fields and titles change under the
// playlist's lock: "update all songs" reads and rebuilds them under it on its
// own thread. A command that starts or stops a song may hold the lock already.
template <class Change>
void ChangeUnderPlaylistLock(const char* section, Change change)
{
    // Without a playlist there is no lock to take, and the change runs directly.
    if (!GPlaylist) {
        change();
        return;
    }
    CPlaylist::Access access(*GPlaylist, section, GPlaylist->GetOwnAccessId());
    change();
}

}  // namespace

// A name without a task is simply ignored, here and in ResumeTaskIfAny.
void CPlayer::SuspendTaskIfAny(const char* name)
{
    if (GTaskMgr && GTaskMgr->HasTask(name))
        GTaskMgr->SuspendTask(name);
}

void CPlayer::ResumeTaskIfAny(const char* name)
{
    if (GTaskMgr && GTaskMgr->HasTask(name))
        GTaskMgr->ResumeTask(name);
}

CPlayer::CPlayer() = default;

CPlayer::~CPlayer() = default;

// Reads the saved shuffle and favourites-only modes along with the other settings; ExitSystem
// writes these two back.
bool CPlayer::InitSystem()
{
    ReadOrderSettings(true);
    if (g_pAudioCore)
        g_pAudioCore->SetNotifyCallback(AudioNotify);
    m_pMainThreadCalls = std::make_unique<MainThreadCalls>();
    m_bInitialized = true;
    UpdateHistoryState();
    return true;
}

void CPlayer::ExitSystem(bool skipFade)
{
    {
        std::lock_guard<std::mutex> guard(m_recorderLock);
        m_nRecorderCommand = RECORDER_CMD_STOP;
        ++m_nRecordingRequest;
    }
    // The fade needs the song still open, so it has to come before Stop, which closes the engine
    // at once.
    if (!skipFade && g_pAudioCore)
        g_pAudioCore->FadeOutAndClose();
    Stop();
    {
        std::lock_guard<std::mutex> guard(m_recorderLock);
        if (!Recorder_Close())
            Recorder_Fail();
    }
    WriteSettingBool("quorix_cfg/playback:shuffle", m_bShuffle);
    WriteSettingBool("quorix_cfg/playback:favorites_only", m_bFavoritesOnly);
    m_bInitialized = false;
    m_pMainThreadCalls.reset();
}

// Without withModes, shuffle and favourites-only keep their running values. ApplySettings relies
// on this: the stored values may be older than the user's present choice, since ExitSystem is
// where they are written.
void CPlayer::ReadOrderSettings(bool withModes)
{
    m_bHistoryEnabled = ReadSettingBool("quorix_cfg/playback/history:enabled", true);
    m_bHistoryOnlyForShuffle = ReadSettingBool("quorix_cfg/playback/history:use_only_for_shuffle", true);
    m_nHistorySize = ReadSettingInt("quorix_cfg/playback/history:size", 25, 1, 100);
    m_bPreferFavorites = ReadSettingBool("quorix_cfg/playback/prefer_favorites:enabled", true);
    m_nPreferRatio = ReadSettingInt("quorix_cfg/playback/prefer_favorites:prefer_ratio", 25, 0, 100);
    m_bLoopTotalPlaylist = ReadSettingBool("quorix_cfg/playlist:loop_total_playlist", true);
    m_bAutoAdvance = ReadSettingBool("quorix_cfg/playlist:auto_advance", true);
    if (!withModes)
        return;
    m_bShuffle = ReadSettingBool("quorix_cfg/playback:shuffle", false);
    m_bFavoritesOnly = ReadSettingBool("quorix_cfg/playback:favorites_only", false);
}

void CPlayer::ApplySettings()
{
    PlaylistServices& services = GetPlaylistServices();
    if (g_pAudioCore)
        g_pAudioCore->ApplyConfig();
    services.SkinMgr_UpdateVolumeProgress();
    ReadOrderSettings(false);
    services.MainWnd_UpdateTitle(StatePrefix());
    // New settings may have switched the history off, and entries kept from before must not be
    // used then, so both directions are emptied.
    if (!IsHistoryActive()) {
        ClearHistory();
        ClearForwardHistory();
    }
    UpdateHistoryState();
}

// Starts m_pCurrentSong. For an internet stream, true means only that the connect has begun;
// success or failure shows later in OnConnected. It refuses while a saved state waits to be
// restored.
bool CPlayer::PlayCurrentSong(ULONGLONG accessId)
{
    // The wish to start paused holds for one attempt and is used up even if the call is refused
    // below.
    const bool paused = std::exchange(m_bStartPaused, false);
    if (!GPlaylist || GPlaylist->IsEmpty() || !GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY) || m_bStatePending)
        return false;
    if (!m_pCurrentSong) {
        DumpContext::Log(GDumpContext, "Player: PlayCurrentSong() - m_pCurrentSong == NULL");
        return false;
    }
    CSong& song = *m_pCurrentSong;
    // A repeat mark belongs to one song and lapses when another is started.
    if (m_nRepeatSongID != static_cast<int32_t>(song.m_nSongID))
        m_nRepeatSongID = -1;
    // The command takes the song, and the choice of the next one with it:
    // a choice made while a stream connects is for after the stream.
    if ((song.m_nFormat == SONGFORMAT_INTERNET || song.m_nFormat == SONGFORMAT_STREAM) && g_pAudioCore) {
        BeginConnect(song, paused);
        m_nPlayAsNextSongID = -1;
        return true;
    }
    {
        CBusyCounterGuard busy(m_Busy);
        if (!OpenCurrentSong()) {
            // Released by hand, so that the busy state does not last through the beep and Stop.
            busy.Release();
            MessageBeep(MB_ICONHAND);
            Stop();
            return false;
        }
    }
    m_nPlayAsNextSongID = -1;
    TakeStartedSong(song, accessId, paused);
    return true;
}

// The common last step for opened files and connected streams. It needs the engine to have the
// song open already, because the channel handle is read from it.
void CPlayer::TakeStartedSong(CSong& song, ULONGLONG accessId, bool paused)
{
    if (paused)
        Pause();
    song.m_nFlags |= SONGFLAG_ACTIVE;
    // The shuffle draw reads this to avoid giving the same song twice in a row.
    m_nLastStartedSongID = static_cast<int32_t>(song.m_nSongID);
    m_hStreamChannel = g_pAudioCore->GetChannelHandle();
    m_nPlayingSongID = song.m_nSongID;
    if (song.m_nFormat == SONGFORMAT_INTERNET || song.m_nFormat == SONGFORMAT_STREAM)
        m_streamSongs[m_hStreamChannel] = song.m_nSongID;
    ForgetFreedStreams();
    // A song started by hand also counts as drawn in this shuffle cycle. The flag is tested first,
    // because the pool logs a warning for a song that is already marked.
    if (!(song.m_nFlags & SONGFLAG_SHUFFLED))
        GPlaylist->ShufflePool_Remove(&song, accessId);
    // The display is not touched here; ShowStartedSong picks up this mark later.
    m_bShowPending = true;
}

bool CPlayer::OpenCurrentSong()
{
    if (!g_pAudioCore)
        return false;
    GAudioCore& core = *g_pAudioCore;
    CSong& song = *m_pCurrentSong;
    // The engine's result goes straight into the song, and a value other than 0 keeps the song out
    // of the next shuffle refill.
    int32_t* result = &song.m_nError;
    switch (song.m_nFormat) {
    case SONGFORMAT_MP3:
    case SONGFORMAT_MP2:
    case SONGFORMAT_MP1: return core.OpenFile(song.m_strPath, AUDIOFORMAT_MPEG, PlaybackCore_Sync__End, result);
    case SONGFORMAT_OGG: return core.OpenFile(song.m_strPath, AUDIOFORMAT_OGG, PlaybackCore_Sync__End, result);
    case SONGFORMAT_WAV: return core.OpenFile(song.m_strPath, AUDIOFORMAT_WAV, PlaybackCore_Sync__End, result);
    case SONGFORMAT_FLAC: return core.OpenFile(song.m_strPath, AUDIOFORMAT_FLAC, PlaybackCore_Sync__End, result);
    case SONGFORMAT_WMA: return core.OpenFile(song.m_strPath, AUDIOFORMAT_WMA, PlaybackCore_Sync__End, result);
    case SONGFORMAT_MODULE: return core.OpenMusic(song.m_strPath, AUDIOFORMAT_MUSIC, PlaybackCore_Sync__End, result);
    case SONGFORMAT_CDA: {
        int32_t drive = 0, track = 0;
        // The drive and track come from the song itself; if they cannot be read, the engine is not
        // asked.
        if (!song.GetCDTrackInfo(drive, track))
            return false;
        return core.OpenCDTrack(static_cast<DWORD>(drive), static_cast<DWORD>(track), song.m_strDiscID,
                                static_cast<DWORD>(song.m_nLengthBytes), PlaybackCore_Sync__End,
                                PlaybackCore_Sync__CD_Error, result);
    }
    default: return false;
    }
}

void CPlayer::BeginConnect(CSong& song, bool paused)
{
    const bool radio = song.m_nFormat == SONGFORMAT_STREAM;
    const DWORD songID = song.m_nSongID;
    // Copied, so that the report carries the number valid now; the member may have moved on by the
    // time the connect finishes.
    const uint32_t generation = m_nStreamGeneration;
    m_connect = Connect{false, paused};
    // Tried again: a stall's mark goes, as at the start of any open.
    song.m_nError = 0;
    // The time shown is no longer that of the song the engine still plays.
    GetPlaylistServices().SkinMgr_Infobox_UpdateTime();
    // The report names the song and the connect: one that comes after a
    // later command (or a later connect of the same song) is dropped, and
    // the stream with it.
    g_pAudioCore->BeginConnectURL(
        song.m_strPath, radio ? AUDIOFORMAT_RADIO : AUDIOFORMAT_URL, radio ? PlaybackCore_Download : nullptr,
        reinterpret_cast<void*>(static_cast<uintptr_t>(generation)), [songID, generation](std::shared_ptr<ConnectedStream> connected) {
            // The connected stream is shared with the posted call, so it lives until that call has
            // run, and is let go afterwards if nobody took it over.
            MainThreadCalls::Post([songID, generation, connected] {
                if (GPlayer)
                    GPlayer->OnConnected(songID, generation, *connected);
            });
        });
}

void CPlayer::OnConnected(DWORD songID, uint32_t generation, ConnectedStream& connected)
{
    // Say a connect began under generation 7 and Stop raised it to 8: a report carrying 7 is
    // dropped even if the same song is connecting again.
    if (!m_connect || generation != m_nStreamGeneration || !m_pCurrentSong
        || m_pCurrentSong->m_nSongID != songID || !g_pAudioCore || GetPlaylistServices().App_IsShuttingDown())
        return;
    // An arrange has taken the list from the player, and its save of the
    // playback is on its way: the song stays the one connecting, so that
    // the arrange starts it anew once it is done. This stream is dropped.
    if (GPlaylist && !GPlaylist->HasAccess(PLAYLIST_ACCESS_PLAY))
        return;
    // Copied and cleared first. From here on no connect is pending, so a Pause in TakeStartedSong
    // acts on the engine and not on the connect.
    const Connect connect = *m_connect;
    m_connect.reset();
    // A next song chosen while the stream connected is kept when it fails.
    const auto fail = [this] {
        // Stop resets the chosen next song to -1, hence the copy around it.
        const int32_t chosen = m_nPlayAsNextSongID;
        Stop();
        m_nPlayAsNextSongID = chosen;
    };
    if (IsGuarded()) {
        fail();
        return;
    }
    GAudioCore& core = *g_pAudioCore;
    Access access(*this, "CPlayer::PlayCurrentSong()");
    // Taken out of the list by another thread: its stop is on its way.
    if (GPlaylist->GetSongByID(songID) != m_pCurrentSong) {
        access.Fail();
        fail();
        return;
    }
    CSong& song = *m_pCurrentSong;
    const bool radio = song.m_nFormat == SONGFORMAT_STREAM;
    // Paused during the connect: the song it replaces does not fade in again.
    if (connect.paused)
        core.Close();
    {
        CBusyCounterGuard busy(m_Busy);
        // Headers of an earlier connect must go before the engine fills the array again.
        song.m_arIcyHeaders.RemoveAll();
        if (!core.OpenConnectedURL(connected, radio ? AUDIOFORMAT_RADIO : AUDIOFORMAT_URL, PlaybackCore_Sync__End,
                                   PlaybackCore_Sync__URL_UpdateMeta, PlaybackCore_Sync__URL_Stall,
                                   &song.m_arIcyHeaders, &song.m_nError)) {
            busy.Release();
            access.Fail();
            MessageBeep(MB_ICONHAND);
            fail();
            return;
        }
        song.ParseICYHeaders();
        if (radio) {
            {
                std::lock_guard<std::mutex> guard(m_recorderLock);
                // The download callback was given the same number as its user data when the
                // connect began, so this names the stream that belongs to the recorder.
                m_recordedStream = generation;
            }
            const char* meta = BASS_StreamGetTags(core.GetChannelHandle(), BASS_TAG_META);
            // BASS returns null when the station has sent no metadata yet; the title is then
            // empty.
            song.SetStreamTitle(meta ? meta : "");
            song.UpdateICY_Meta();
        }
    }
    TakeStartedSong(song, access.Id(), connect.paused);
    // The history gets the song only now, when the stream has really started, and only if the
    // connect asked for it.
    if (connect.push)
        PushHistory(static_cast<int32_t>(songID));
}

// Shows a start once: the mark is taken away as it is read, so a second call returns false and
// leaves the display alone.
bool CPlayer::ShowStartedSong()
{
    if (!std::exchange(m_bShowPending, false) || !m_pCurrentSong)
        return false;
    PlaylistServices& services = GetPlaylistServices();
    const bool seekable = g_pAudioCore && g_pAudioCore->IsSeekable();
    services.SkinMgr_UpdateButton(SKINBUTTON_PLAY);
    services.SkinMgr_SetButtonState(SKINBUTTON_STOP, true);
    services.SkinMgr_SetButtonState(SKINBUTTON_FREWIND, seekable);
    services.SkinMgr_SetButtonState(SKINBUTTON_FFORWARD, seekable);
    services.SkinMgr_UpdateSeekProgress();
    services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    services.PlaylistWnd_FollowPlayingSong();
    services.PlaylistWnd_SetDirty();
    services.XVF_UpdateDoFrameTask();
    services.XVF_Invalidate();
    return true;
}

void CPlayer::AnnounceStartedSong()
{
    PlaylistServices& services = GetPlaylistServices();
    // A song started paused (a restored session) says so from its first display.
    const char* prefix = StatePrefix();
    // Read once, so the tray and the plugins get the same text.
    const CString title = GetCurrentListTitle();
    services.Tray_UpdateIcon(1);
    services.Tray_SetTooltipText(prefix + title);
    services.Splash_ShowSong(m_pCurrentSong, prefix);
    services.Plugins_SongChanged(title);
    services.MainWnd_ExportStatisticOnEvent();
    services.MainWnd_UpdateTitle(prefix);
}

const char* CPlayer::StatePrefix()
{
    return g_pAudioCore && g_pAudioCore->IsPaused() ? "(Paused) " : "";
}

// Ends the current song's stream for the player, but closes neither the engine nor m_pCurrentSong;
// Stop does that afterwards.
void CPlayer::FreeCurrentStream()
{
    DumpContext::Log(GDumpContext, "CPlayer::FreeCurrentStream()");
    ++m_nStreamGeneration;
    m_connect.reset();
    // The song's stream is over for the player, though the library may play
    // it on until the next one replaces it: its late reports (an end handled
    // while the next stream connects) move nothing.
    m_hStreamChannel = 0;
    // Stays true without a current song, as there was then no first close that could fail.
    bool closed = true;
    if (m_pCurrentSong) {
        CBusyCounterGuard busy(m_Busy);
        {
            // This lock is given back before the playlist's lock is taken below, so the two are
            // not held together.
            std::lock_guard<std::mutex> guard(m_recorderLock);
            m_nRecorderState = RECORDER_IDLE;
            m_nRecorderCommand = RECORDER_CMD_NONE;
            ++m_nRecordingRequest;
            closed = Recorder_Close();
        }
        CSong& song = *m_pCurrentSong;
        ChangeUnderPlaylistLock("CPlayer::FreeCurrentStream()", [&song] {
            song.m_nFlags &= static_cast<BYTE>(~SONGFLAG_ACTIVE);
            // A radio song's title came from the station, so it is emptied and the titles are
            // rebuilt without it.
            if (song.m_nFormat == SONGFORMAT_STREAM) {
                song.SetStreamTitle("");
                song.UpdateICY_Meta();
            }
        });
    }
    ResumeTaskIfAny("VolumeSync");
    GetPlaylistServices().Toolpool_UpdateRecorderState();
    std::lock_guard<std::mutex> guard(m_recorderLock);
    m_recordedStream.reset();
    // The recorder lock was free in between, so the recorder is closed again now that no stream is
    // assigned to it. A failure of either close is reported once.
    if (!Recorder_Close() || !closed)
        Recorder_Fail();
}

void CPlayer::ShowPausedOrPlaying(const char* prefix)
{
    PlaylistServices& services = GetPlaylistServices();
    services.SkinMgr_UpdateButton(SKINBUTTON_PLAY);
    services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    services.XVF_Invalidate();
    services.Tray_UpdateIcon(1);
    services.Tray_SetTooltipText(prefix + GetCurrentListTitle());
    services.MainWnd_UpdateTitle(prefix);
    services.Splash_UpdateSong(m_pCurrentSong, prefix);
}

void CPlayer::Pause()
{
    // The user's word is newer than a restored session's.
    m_bStartPaused = false;
    // While a stream connects, the engine still plays the song it replaces:
    // that falls silent, and the stream starts paused.
    if (m_connect)
        m_connect->paused = true;
    const bool playing = g_pAudioCore && g_pAudioCore->IsPlaying();
    if (playing)
        g_pAudioCore->Pause(true);
    // The display changes also when just the connect was paused and the engine was silent.
    if (playing || m_connect)
        ShowPausedOrPlaying("(Paused) ");
}

void CPlayer::Resume()
{
    m_bStartPaused = false;
    // Takes back a pause set during the connect and remembers that there was one, so the display
    // is updated even if the engine itself was not paused.
    const bool startPaused = m_connect && std::exchange(m_connect->paused, false);
    const bool paused = g_pAudioCore && g_pAudioCore->IsPaused();
    if (paused)
        g_pAudioCore->Pause(false);
    if (paused || startPaused)
        ShowPausedOrPlaying("");
}

void CPlayer::Stop()
{
    // Must run while m_pCurrentSong is still set, because it clears that song's active flag and
    // station title.
    FreeCurrentStream();
    if (g_pAudioCore)
        g_pAudioCore->Close();
    m_pCurrentSong = nullptr;
    m_nPlayingSongID = 0;
    m_strCurrentListTitle.Empty();
    ForgetFreedStreams();
    m_nPlayAsNextSongID = -1;
    SuspendTaskIfAny("FForward");
    SuspendTaskIfAny("FRewind");
    PlaylistServices& services = GetPlaylistServices();
    services.SkinMgr_UpdateButton(SKINBUTTON_PLAY);
    services.SkinMgr_SetButtonState(SKINBUTTON_STOP, false);
    services.SkinMgr_SetButtonState(SKINBUTTON_FREWIND, false);
    services.SkinMgr_SetButtonState(SKINBUTTON_FFORWARD, false);
    services.SkinMgr_UpdateSeekProgress();
    services.SkinMgr_Infobox_UpdateGeneral(0, 0, 0);
    services.SkinMgr_Infobox_UpdateTime();
    services.PlaylistWnd_Redraw();
    services.XVF_UpdateDoFrameTask();
    services.XVF_ClearVUMeterHistory();
    services.XVF_Invalidate();
    services.Tray_UpdateIcon(1);
    services.Tray_SetTooltipText(services.MainWnd_GetTitleText());
    services.MainWnd_ExportStatisticOnEvent();
    services.MainWnd_UpdateTitle("");
    services.Splash_UpdateSong(nullptr, "");
}

// Compares addresses, so it has to be called while the song object still exists.
void CPlayer::LetGo(const CSong& song)
{
    if (m_pCurrentSong == &song)
        Stop();
}

void CPlayer::StopSong(DWORD songID)
{
    if (m_pCurrentSong && m_pCurrentSong->m_nSongID == songID)
        Stop();
}

// The ID is set once a song has been opened, so a stream that is still connecting does not count
// as playing. An ID of 0 stands for no song.
bool CPlayer::IsPlayingSong(DWORD songID) const
{
    return songID != 0 && m_nPlayingSongID == songID && g_pAudioCore && !g_pAudioCore->IsStopped();
}

CString CPlayer::GetCurrentListTitle()
{
    if (!m_pCurrentSong)
        return {};
    // "Update all songs" rewrites titles on its own thread under the lock.
    const char* section = "CPlayer::GetCurrentListTitle()";
    // Tries the lock without waiting for it. If another thread holds it, the title copied last is
    // returned, which may be slightly out of date.
    const ULONGLONG accessId = GPlaylist ? GPlaylist->TryAcquireAccess(section) : ACCESS_ID_NONE;
    if (accessId != ACCESS_ID_NONE) {
        m_strCurrentListTitle = m_pCurrentSong->m_strListTitle;
        GPlaylist->ReleaseAccess(section, accessId);
    }
    return m_strCurrentListTitle;
}

void CPlayer::SaveStateAndStop()
{
    // A second call while a state is waiting is ignored, so the first saved state is not
    // overwritten by the stopped player's.
    if (m_bStatePending || !m_bInitialized)
        return;
    m_nSavedSongID = -1;
    m_nSavedPosition = -1;
    m_nSavedPlayAsNextID = -1;
    m_bSavedPaused = false;
    if (!m_pCurrentSong)
        return;
    // From here until RestoreState, PlayCurrentSong refuses to start anything.
    m_bStatePending = true;
    m_nSavedSongID = static_cast<int32_t>(m_pCurrentSong->m_nSongID);
    m_nSavedPosition = g_pAudioCore ? static_cast<int64_t>(g_pAudioCore->GetPositionBytes()) : 0;
    // Must be read before Stop, which resets the choice to -1.
    m_nSavedPlayAsNextID = m_nPlayAsNextSongID;
    // While a stream connects, the engine holds the song it replaces.
    m_bSavedPaused = m_connect ? m_connect->paused : (g_pAudioCore && g_pAudioCore->IsPaused());
    Stop();
}

void CPlayer::RestoreState()
{
    if (!m_bStatePending || !m_bInitialized)
        return;
    // Cleared first, because PlayCurrentSong refuses to start a song while it is set.
    m_bStatePending = false;
    PlayID(m_nSavedSongID, true);
    Seek(8, m_nSavedPosition);
    if (m_bSavedPaused)
        Pause();
    // Set after the song is started, since starting a song uses up the chosen next one.
    m_nPlayAsNextSongID = m_nSavedPlayAsNextID;
    m_nSavedSongID = -1;
    m_nSavedPosition = -1;
    m_nSavedPlayAsNextID = -1;
    m_bSavedPaused = false;
    GetPlaylistServices().PlaylistWnd_SetDirty();
}

void CPlayer::UpdateStreamTitle()
{
    UpdateStreamTitle(nullptr);
}

// Without meta the stored station title is kept and the titles are just rebuilt. The splash and
// the main window are updated after the lock is released, and only if a title really changed.
void CPlayer::UpdateStreamTitle(const CString* meta)
{
    if (!m_pCurrentSong || !GPlaylist)
        return;
    bool changed = false;
    // The update of all songs rebuilds a stream's titles under the lock as well.
    GPlaylist->WithSongByID(m_pCurrentSong->m_nSongID, "CPlayer::UpdateStreamTitle()", [&](CSong& song, ULONGLONG) {
        // The ID may by now lead to a different song object, which is then left alone.
        if (&song != m_pCurrentSong)
            return;
        if (meta)
            song.SetStreamTitle(*meta);
        changed = song.UpdateICY_Meta();
    });
    if (!changed)
        return;
    PlaylistServices& services = GetPlaylistServices();
    services.Splash_ShowSong(m_pCurrentSong, StatePrefix());
    services.MainWnd_UpdateTitle(StatePrefix());
}

// Checks whether a song can be played without making it the current one. Formats map to the engine
// as in OpenCurrentSong, and the result lands in the song's m_nError. Streams are accepted without
// being contacted, so their error value stays as it was.
bool CPlayer::ProbeSong(CSong& song, bool open)
{
    if (!g_pAudioCore)
        return false;
    GAudioCore& core = *g_pAudioCore;
    int32_t* result = &song.m_nError;
    switch (song.m_nFormat) {
    case SONGFORMAT_MP3:
    case SONGFORMAT_MP2:
    case SONGFORMAT_MP1: return core.ProbeFile(song.m_strPath, AUDIOFORMAT_MPEG, open, result);
    case SONGFORMAT_OGG: return core.ProbeFile(song.m_strPath, AUDIOFORMAT_OGG, open, result);
    case SONGFORMAT_WAV: return core.ProbeFile(song.m_strPath, AUDIOFORMAT_WAV, open, result);
    case SONGFORMAT_FLAC: return core.ProbeFile(song.m_strPath, AUDIOFORMAT_FLAC, open, result);
    case SONGFORMAT_WMA: return core.ProbeFile(song.m_strPath, AUDIOFORMAT_WMA, open, result);
    case SONGFORMAT_MODULE: return core.ProbeMusic(song.m_strPath, AUDIOFORMAT_MUSIC, open, result);
    case SONGFORMAT_CDA: {
        int32_t drive = 0, track = 0;
        // CD tracks are checked by drive, track, disc ID and length; the open argument has no
        // effect on them.
        return song.GetCDTrackInfo(drive, track)
            && core.CheckCDTrack(static_cast<DWORD>(drive), static_cast<DWORD>(track), song.m_strDiscID,
                                 static_cast<DWORD>(song.m_nLengthBytes), result);
    }
    case SONGFORMAT_INTERNET:
    case SONGFORMAT_STREAM: return true;
    default: return false;
    }
}
