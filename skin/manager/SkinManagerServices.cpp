/*
 * Supplies the do-nothing fallback for everything the skin manager asks of the component windows,
 * and the default bridge from the skin to the player and audio core. Callers go through
 * GetSkinManagerServices, which hands out the installed implementation or, while none is
 * installed, a shared fallback object. An implementation that overrides only part of the interface
 * inherits the defaults below for the rest, so the player functions work without any component
 * window. Player state is gathered from two globals, g_pAudioCore and GPlayer, each of which may
 * be null.
 */
#include "skin/manager/SkinManagerServices.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/player/Player.h"

#include <atomic>

namespace {

// Fills in just the three pure virtual functions, so that the base class defaults can be
// instantiated. It holds no state, which lets one object serve each caller.
class NoComponents final : public SkinManagerServices {
public:
    void CreateComponentWindows(CSkinMgr&, CWnd*) override {}
    void DestroyComponentWindows(CSkinMgr&) override {}
    void StorePlaylistRows(CSkinMgr&) override {}
};

NoComponents g_none;
// Not owned: installing or replacing services deletes nothing. Null stands for the fallback.
std::atomic<SkinManagerServices*> g_installed{nullptr};

}  // namespace

// The playlist's rows in its default font.
int SkinManagerServices::GetPlaylistRowHeight(CSkinMgr&) { return 15; }
// With 7 here, an embedded visual-effects area has to be at least 14 pixels high.
int SkinManagerServices::GetXVFHeightMetric(CSkinMgr&) { return 7; }
CSkinWnd* SkinManagerServices::CreatePlaylistFrame(CSkinMgr&, int, int) { return nullptr; }
CSkinWnd* SkinManagerServices::CreateXVFFrame(CSkinMgr&, int, int) { return nullptr; }
void SkinManagerServices::PlacePlaylist(CSkinMgr&, CWnd*) {}
void SkinManagerServices::PlaceXVF(CSkinMgr&, CWnd*) {}
void SkinManagerServices::SavePlayerStateAndStop() {}
void SkinManagerServices::RestorePlayerState() {}
// False tells the caller that no toolpool was open, so there is none to make again after the skin
// change.
bool SkinManagerServices::TearDownComponentFrames(CSkinMgr&) { return false; }
void SkinManagerServices::CreateToolpool(CSkinMgr&) {}
void SkinManagerServices::ApplySkinToComponents(CSkinMgr&) {}
// Runs synchronously on the calling thread, whichever that is, and returns after the call has
// finished. An empty function would throw std::bad_function_call.
void SkinManagerServices::RunOnMainThread(std::function<void()> call) { call(); }
CWnd* SkinManagerServices::GetToolpoolWindow(CSkinMgr&) { return nullptr; }
void SkinManagerServices::ApplyPlaylistConfig(CSkinMgr&) {}
void SkinManagerServices::LoadXVFConfig(CSkinMgr&) {}
void SkinManagerServices::XVFModeWheel(CSkinMgr&, UINT, int, int, int) {}
void SkinManagerServices::CancelPlaylistHover(CSkinMgr&) {}
void SkinManagerServices::PlaylistWheel(CSkinMgr&, UINT, int) {}
void SkinManagerServices::RequestSplashZOrderUpdate() {}
// The top bit of the SHORT means the key is down now, which makes the value negative. The low bit
// alone gives 1 and does not count as held.
bool SkinManagerServices::IsSpaceHeld() { return GetAsyncKeyState(VK_SPACE) < 0; }

// Starts from the struct's defaults and overwrites what the audio core and then the player can
// answer. Without a core the state stays Stopped at position 0; without a player the length, mode
// and history fields keep their defaults.
SkinPlayerState SkinManagerServices::GetPlayerState()
{
    SkinPlayerState state;
    if (g_pAudioCore) {
        // Tested in this order: a stream being set up answers none of them.
        if (g_pAudioCore->IsStopped())
            state.play = SkinPlayerState::Stopped;
        else if (g_pAudioCore->IsPlaying())
            state.play = SkinPlayerState::Playing;
        else if (g_pAudioCore->IsPaused())
            state.play = SkinPlayerState::Paused;
        else
            state.play = SkinPlayerState::Other;
        state.seekable = g_pAudioCore->IsSeekable();
        state.fileFormat = g_pAudioCore->HasFileFormat();
        state.volume = g_pAudioCore->GetVolume();
        state.positionBytes = g_pAudioCore->GetPositionBytes();
        state.positionSeconds = g_pAudioCore->GetPositionSeconds();
    }
    if (!GPlayer)
        return state;
    // A song whose stream still connects has not started: the engine's
    // position is that of the song it replaces, which plays on meanwhile,
    // and the player takes no seek until the connect ends.
    if (GPlayer->IsConnecting()) {
        // Has to come after the core's values are read, since it overrides them. If the old song
        // is at 30 seconds while the next one connects, the position reads 0 and seeking is off,
        // but play state and volume remain the engine's.
        state.positionBytes = 0;
        state.positionSeconds = 0.0f;
        state.seekable = false;
    }
    // With no current song the length stays 0 and its text empty.
    if (const CSong* song = GPlayer->GetCurrentSong()) {
        state.lengthBytes = song->m_nLengthBytes;
        state.lengthSeconds = song->m_fLength;
        state.lengthText = song->m_strLength;
    }
    state.shuffle = GPlayer->IsShuffle();
    state.favoritesOnly = GPlayer->IsFavoritesOnly();
    state.historyActive = GPlayer->IsHistoryActive();
    state.historyCount = GPlayer->GetHistoryCount();
    state.forwardHistoryCount = GPlayer->GetForwardHistoryCount();
    return state;
}

// Commands are dropped, not queued, while there is no player.
void SkinManagerServices::PlayerCommand(SkinPlayerCommand command)
{
    if (!GPlayer)
        return;
    switch (command) {
    case SkinPlayerCommand::Play: GPlayer->Play(); break;
    case SkinPlayerCommand::Pause: GPlayer->Pause(); break;
    case SkinPlayerCommand::Resume: GPlayer->Resume(); break;
    case SkinPlayerCommand::Stop: GPlayer->Stop(); break;
    case SkinPlayerCommand::Prev: GPlayer->Prev(); break;
    case SkinPlayerCommand::Next: GPlayer->Next(); break;
    case SkinPlayerCommand::SwitchShuffle: GPlayer->SwitchShuffle(); break;
    case SkinPlayerCommand::SwitchFavoritesOnly: GPlayer->SwitchFavoritesOnly(); break;
    }
}

void SkinManagerServices::SetVolume(float percent)
{
    if (GPlayer)
        GPlayer->SetVolume(2, percent);
}

void SkinManagerServices::Seek(int64_t bytes)
{
    if (GPlayer)
        GPlayer->Seek(8, bytes);
}

bool SkinManagerServices::MainWnd_IsLocked() { return false; }
bool SkinManagerServices::MainWnd_IsSeekByKey() { return false; }
void SkinManagerServices::MainWnd_ToggleAlwaysOnTop() {}
void SkinManagerServices::MainWnd_SendToTray() {}
void SkinManagerServices::ShowHelp() {}

SkinManagerServices& GetSkinManagerServices()
{
    // The pointer is loaded once, so the null test and the dereference see the same value even if
    // another thread installs services in between.
    SkinManagerServices* installed = g_installed.load();
    return installed ? *installed : g_none;
}

void SetSkinManagerServices(SkinManagerServices* services)
{
    g_installed.store(services);
}
