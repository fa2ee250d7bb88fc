#include "app/PlaylistServicesImpl.h"

#include "app/ComponentWindows.h"
#include "app/commands/LineBoxes.h"
#include "app/MainThread.h"
#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "app/window/TaskBodies.h"
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "dialogs/AddCDTracksDlg.h"
#include "dialogs/AddURLDialog.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/RuntimeServices.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/SkinMgr.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// A player command, on the main thread.
void OnPlayer(std::function<void(CPlayer&)> command)
{
    RunOnMainThread([command = std::move(command)] {
        if (GPlayer)
            command(*GPlayer);
    });
}

// A display effect, on the main thread.
void OnWindows(std::function<void(ComponentWindows&)> effect)
{
    RunOnMainThread([effect = std::move(effect)] { effect(GetComponentWindows()); });
}

// The main window's info boxes, on the main thread: the language texts they
// are made of are read there.
void OnSkin(std::function<void(CSkinMgr&)> effect)
{
    RunOnMainThread([effect = std::move(effect)] {
        if (GSkinMgr)
            effect(*GSkinMgr);
    });
}

// A general update of the info box that keeps the box's kind, asked from
// another thread while an earlier one still waits for the main thread,
// joins that one: loading appends thousands of songs a second, and the box
// shows the playlist as it is when the update runs. Such updates run at most
// once a frame: each one shows the main window anew, and one per turn of the
// main thread would take most of it while a list loads. A request waits for
// its frame on one timer, armed once; it stays asked for until the update
// that runs for it, so that requests meanwhile neither post nor arm again.
struct PendingGeneralUpdate {
    std::mutex lock;
    bool pending = false;
    bool invalidate = false;
    // Main thread only: when the next update may run, and the timer that waits for it.
    std::chrono::steady_clock::time_point next;
    UINT_PTR timer = 0;
};

constexpr auto kGeneralUpdateGap = std::chrono::milliseconds(40);

PendingGeneralUpdate& PendingGeneral()
{
    static PendingGeneralUpdate pending;
    return pending;
}

void RunPendingGeneral();

void CALLBACK PendingGeneralTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    PendingGeneral().timer = 0;
    RunPendingGeneral();
}

// On the main thread.
void RunPendingGeneral()
{
    PendingGeneralUpdate& general = PendingGeneral();
    if (general.timer)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < general.next) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(general.next - now);
        general.timer = ::SetTimer(nullptr, 0, static_cast<UINT>(wait.count()), PendingGeneralTimer);
        if (general.timer)
            return;
    }
    general.next = now + kGeneralUpdateGap;
    bool invalidate = false;
    {
        std::lock_guard guard(general.lock);
        general.pending = false;
        invalidate = std::exchange(general.invalidate, false);
    }
    if (GSkinMgr)
        GSkinMgr->Infobox_UpdateGeneral(nullptr, true, invalidate);
}

// A request whose call the main thread dropped (it was not there yet, or no
// longer) lets the next request post again.
struct PostedGeneral {
    PostedGeneral() = default;
    PostedGeneral(const PostedGeneral&) = delete;
    PostedGeneral& operator=(const PostedGeneral&) = delete;
    ~PostedGeneral()
    {
        if (ran)
            return;
        std::lock_guard guard(PendingGeneral().lock);
        PendingGeneral().pending = false;
    }
    bool ran = false;
};

}  // namespace

bool PlaylistServicesImpl::Player_IsPlayingSong(DWORD songID)
{
    return GPlayer && GPlayer->IsPlayingSong(songID);
}

void PlaylistServicesImpl::Player_Stop()
{
    OnPlayer([](CPlayer& player) { player.Stop(); });
}

void PlaylistServicesImpl::Player_StopSong(DWORD songID)
{
    OnPlayer([songID](CPlayer& player) { player.StopSong(songID); });
}

void PlaylistServicesImpl::Player_RemoveFromHistory(DWORD songID)
{
    OnPlayer([songID](CPlayer& player) { player.RemoveFromHistory(static_cast<int32_t>(songID)); });
}

void PlaylistServicesImpl::Player_ResetHistories()
{
    OnPlayer([](CPlayer& player) { player.ResetHistories(); });
}

int32_t PlaylistServicesImpl::Player_GetPlayAsNextSongID()
{
    return GPlayer ? GPlayer->GetPlayAsNextSongID() : -1;
}

void PlaylistServicesImpl::Player_SetPlayAsNextSongID(int32_t songID)
{
    OnPlayer([songID](CPlayer& player) { player.SetPlayAsNextSongID(songID); });
}

void PlaylistServicesImpl::Player_ClearPlayAsNext(DWORD songID)
{
    OnPlayer([songID](CPlayer& player) { player.ClearPlayAsNext(songID); });
}

void PlaylistServicesImpl::Player_UpdateFavoritesOnly()
{
    OnPlayer([](CPlayer& player) { player.UpdateFavoritesOnly(); });
}

void PlaylistServicesImpl::Player_SaveStateAndStop()
{
    OnPlayer([](CPlayer& player) { player.SaveStateAndStop(); });
}

void PlaylistServicesImpl::Player_RestoreState()
{
    OnPlayer([](CPlayer& player) { player.RestoreState(); });
}

bool PlaylistServicesImpl::Player_ProbeSong(CSong& song)
{
    return CPlayer::ProbeSong(song, true);
}

bool PlaylistServicesImpl::Player_IsFavoritesOnlyEffective()
{
    return GPlayer && GPlayer->IsFavoritesOnlyEffective();
}

bool PlaylistServicesImpl::Player_IsPreferFavoritesEnabled()
{
    return GPlayer && GPlayer->IsPreferFavorites();
}

int32_t PlaylistServicesImpl::Player_GetPreferRatio()
{
    return GPlayer ? GPlayer->GetPreferRatio() : 1;
}

DWORD PlaylistServicesImpl::Player_GetLastStartedSongID()
{
    return GPlayer && GPlayer->GetLastStartedSongID() > 0 ? static_cast<DWORD>(GPlayer->GetLastStartedSongID()) : 0;
}

// Called on the main thread only.
void PlaylistServicesImpl::Player_LetGo(const CSong& song)
{
    if (GPlayer)
        GPlayer->LetGo(song);
}

int32_t PlaylistServicesImpl::LoadingMgr_GetQueueCount()
{
    return GLoadingMgr ? GLoadingMgr->GetQueueCount() : 0;
}

void PlaylistServicesImpl::SkinMgr_Infobox_UpdateGeneral(int32_t, int32_t keepKind, int32_t invalidate)
{
    if (!keepKind || IsOnMainThread()) {
        OnSkin([=](CSkinMgr& skin) { skin.Infobox_UpdateGeneral(nullptr, keepKind != 0, invalidate != 0); });
        return;
    }
    PendingGeneralUpdate& general = PendingGeneral();
    {
        std::lock_guard guard(general.lock);
        general.invalidate = general.invalidate || invalidate != 0;
        if (general.pending)
            return;
        general.pending = true;
    }
    const auto posted = std::make_shared<PostedGeneral>();
    MainThreadCalls::Post([posted] {
        posted->ran = true;
        RunPendingGeneral();
    });
}

void PlaylistServicesImpl::SkinMgr_Infobox_ShowMessage(int32_t kind, bool invalidate)
{
    OnSkin([=](CSkinMgr& skin) { skin.Infobox_ShowMessage(nullptr, Infobox_General, kind, invalidate); });
}

// The playlist window's requests only set its flags for the next frame, from
// any thread: the loader asks for every song, and a call posted per song
// would crowd the frames out of the main thread's queue.
void PlaylistServicesImpl::PlaylistWnd_SetDirty()
{
    GetComponentWindows().Playlist_SetDirty();
}

void PlaylistServicesImpl::PlaylistWnd_Redraw()
{
    OnWindows([](ComponentWindows& windows) { windows.Playlist_Redraw(); });
}

void PlaylistServicesImpl::PlaylistWnd_Refresh(bool resetScrollPos)
{
    OnWindows([=](ComponentWindows& windows) { windows.Playlist_Refresh(resetScrollPos); });
}

void PlaylistServicesImpl::PlaylistWnd_RequestScrollbarRange()
{
    GetComponentWindows().Playlist_UpdateScrollbarRange();
}

void PlaylistServicesImpl::PlaylistWnd_RequestScrollbarPos()
{
    GetComponentWindows().Playlist_UpdateScrollbarPos();
}

void PlaylistServicesImpl::PlaylistWnd_UpdateScrollbarRange()
{
    GetComponentWindows().Playlist_UpdateScrollbarRange();
}

void PlaylistServicesImpl::PlaylistWnd_UpdateScrollbarPos()
{
    GetComponentWindows().Playlist_UpdateScrollbarPos();
}

void PlaylistServicesImpl::PlaylistWnd_FollowAppend()
{
    GetComponentWindows().Playlist_FollowAppend();
}

void PlaylistServicesImpl::PlaylistWnd_SetCurSel(int32_t row)
{
    OnWindows([=](ComponentWindows& windows) { windows.Playlist_SetCurSel(row); });
}

int32_t PlaylistServicesImpl::PlaylistWnd_GetTopIndex()
{
    return GetComponentWindows().Playlist_GetTopIndex();
}

void PlaylistServicesImpl::PlaylistWnd_SetTopIndex(int32_t row)
{
    OnWindows([=](ComponentWindows& windows) { windows.Playlist_SetTopIndex(row); });
}

void PlaylistServicesImpl::PlaylistWnd_RemoveAt(int32_t index, ULONGLONG accessId)
{
    GetComponentWindows().Playlist_RemoveAt(index, accessId);
}

void PlaylistServicesImpl::MainWnd_Lock(bool lock)
{
    if (GQuorixWnd)
        GQuorixWnd->Lock(lock);
}

void PlaylistServicesImpl::MainWnd_LockForRead(bool lock)
{
    if (GQuorixWnd)
        GQuorixWnd->LockForRead(lock);
}

void PlaylistServicesImpl::MainWnd_PostPlaylistNotice()
{
    RunOnMainThread([] {
        if (GQuorixWnd && GQuorixWnd->GetSafeHwnd())
            GQuorixWnd->SetTimer(kTimerPlaylistNotice, 50, nullptr);
    });
}

void PlaylistServicesImpl::MessageBox_Warning(const CString& text)
{
    const auto box = [text] { GetRuntimeServices().MessageBoxWarning(text); };
    if (!LineBoxes::Keep(box))
        box();
}

void PlaylistServicesImpl::MessageBox_Error(const CString& text)
{
    const auto box = [text] { GetRuntimeServices().MessageBoxError(text); };
    if (!LineBoxes::Keep(box))
        box();
}

void PlaylistServicesImpl::SkinMgr_UpdateButton(int32_t button)
{
    OnWindows([=](ComponentWindows& windows) {
        windows.Skin_UpdateButton(button);
        // The play button shows each change of the playback state.
        if (button == SKINBUTTON_PLAY)
            RestIdleDisplayTasks();
    });
}

void PlaylistServicesImpl::SkinMgr_SetButtonState(int32_t button, bool on)
{
    OnWindows([=](ComponentWindows& windows) { windows.Skin_SetButtonState(button, on); });
}

void PlaylistServicesImpl::SkinMgr_UpdateSeekProgress()
{
    OnWindows([](ComponentWindows& windows) { windows.Skin_Progbar_UpdateValue(1); });
}

void PlaylistServicesImpl::SkinMgr_UpdateVolumeProgress()
{
    OnWindows([](ComponentWindows& windows) { windows.Skin_Progbar_UpdateValue(0); });
}

void PlaylistServicesImpl::SkinMgr_Infobox_UpdateTime()
{
    OnSkin([](CSkinMgr& skin) { skin.Infobox_UpdateTime(nullptr); });
}

void PlaylistServicesImpl::PlaylistWnd_FollowPlayingSong()
{
    OnWindows([](ComponentWindows& windows) { windows.Playlist_FollowPlayingSong(); });
}

void PlaylistServicesImpl::XVF_UpdateDoFrameTask()
{
    OnWindows([](ComponentWindows& windows) { windows.XVF_UpdateDoFrameTask(); });
}

void PlaylistServicesImpl::XVF_Invalidate()
{
    OnWindows([](ComponentWindows& windows) { windows.XVF_Invalidate(); });
}

void PlaylistServicesImpl::XVF_ClearVUMeterHistory()
{
    OnWindows([](ComponentWindows& windows) { windows.XVF_ClearVUMeterHistory(); });
}

void PlaylistServicesImpl::Toolpool_UpdateRecorderState()
{
    OnWindows([](ComponentWindows& windows) {
        windows.Toolpool_UpdateRecorderState();
        RestIdleDisplayTasks();
    });
}

float PlaylistServicesImpl::Toolpool_GetEqualizerBand(int32_t band)
{
    return GetComponentWindows().Toolpool_GetEqualizerBand(band);
}

// The song may be gone by the time the display takes it: it goes by
// identifier, taken now while the caller holds it.
void PlaylistServicesImpl::Splash_ShowSong(const CSong* song, const CString& prefix)
{
    const DWORD id = song ? song->m_nSongID : 0;
    OnWindows([=](ComponentWindows& windows) { windows.Splash_ShowSong(id, prefix); });
}

void PlaylistServicesImpl::Splash_UpdateSong(const CSong* song, const CString& prefix)
{
    const DWORD id = song ? song->m_nSongID : 0;
    OnWindows([=](ComponentWindows& windows) { windows.Splash_UpdateSong(id, prefix); });
}

void PlaylistServicesImpl::Plugins_SongChanged(const CString& title)
{
    OnWindows([title](ComponentWindows& windows) { windows.Plugins_SongChanged(title); });
}

void PlaylistServicesImpl::Tray_UpdateIcon(int32_t icon)
{
    RunOnMainThread([icon] {
        if (!GQuorixWnd)
            return;
        GQuorixWnd->GetTrayIcons().TrayControl_UpdateIcon(static_cast<TrayIconId>(icon));
        // The play icon follows the playback, and so does the desktop.
        if (icon == TrayIcon_Play)
            GQuorixWnd->MediaPlaybackChanged();
    });
}

void PlaylistServicesImpl::Tray_SetTooltipText(const CString& text)
{
    RunOnMainThread([text] {
        if (GQuorixWnd)
            GQuorixWnd->GetTrayIcons().TrayControl_SetTooltipText(TrayIcon_Main, text);
    });
}

void PlaylistServicesImpl::MainWnd_UpdateTitle(const CString& prefix)
{
    RunOnMainThread([prefix] {
        if (GQuorixWnd)
            GQuorixWnd->UpdateTitle(prefix);
    });
}

HWND PlaylistServicesImpl::MainWnd_GetHandle()
{
    return GQuorixWnd ? GQuorixWnd->GetSafeHwnd() : nullptr;
}

CString PlaylistServicesImpl::MainWnd_GetTitleText()
{
    return GQuorixWnd ? GQuorixWnd->GetTitleText() : CString(kQuorixAudioPlayerTitle);
}

void PlaylistServicesImpl::MainWnd_ExportStatisticOnEvent()
{
    RunOnMainThread([] {
        if (GQuorixWnd)
            GQuorixWnd->ExportStatisticOnEvent();
    });
}

// A seek by the arrow keys keeps the fast-seek buttons off until the key is released.
bool PlaylistServicesImpl::MainWnd_IsFastSeekLocked()
{
    return GQuorixWnd && GQuorixWnd->IsSeekByKey();
}

bool PlaylistServicesImpl::MainWnd_IsVolumeLocked()
{
    return GQuorixWnd && GQuorixWnd->IsSeekActive();
}

// Asked for by the menus on the main thread; the dialogs queue their songs themselves.
void PlaylistServicesImpl::Dialogs_ShowAddURL()
{
    CAddURLDialog dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void PlaylistServicesImpl::Dialogs_ShowAddAudioCD()
{
    CAddCDTracksDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

bool PlaylistServicesImpl::App_IsShuttingDown()
{
    const CQuorixApp* app = CQuorixApp::Get();
    return app && app->IsShuttingDown();
}
