#pragma once
// What the skin manager needs of the component windows (the playlist, the
// visual effects, the toolpool and their frames) and of the player. The
// component windows install their implementation at start-up; until then
// (and in tests that install nothing) no component window and no player
// exists and these calls do nothing.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <functional>

class CSkinMgr;
class CSkinWnd;
class CWnd;

// What the main window's buttons and bars show of the player and the audio core.
struct SkinPlayerState {
    enum Play { Stopped, Playing, Paused, Other };

    Play play = Stopped;
    bool seekable = false;
    bool fileFormat = false;  // the stream has a format a byte position means something in
    float volume = 0.0f;      // percent
    uint64_t positionBytes = 0;
    float positionSeconds = 0.0f;
    // The current song's length.
    int64_t lengthBytes = 0;
    float lengthSeconds = 0.0f;
    CString lengthText;
    bool shuffle = false;
    bool favoritesOnly = false;
    bool historyActive = false;
    int32_t historyCount = 0;
    int32_t forwardHistoryCount = 0;
};

// The player's commands behind the main window's buttons.
enum class SkinPlayerCommand { Play, Pause, Resume, Stop, Prev, Next, SwitchShuffle, SwitchFavoritesOnly };

class SkinManagerServices {
public:
    virtual ~SkinManagerServices() = default;

    // Makes the playlist, visual-effects and toolpool windows, in that order,
    // with the main window as their owner, and publishes them in the manager
    // and in the global pointers; a toolpool that does not show at once is
    // left for its first show (CreateToolpool).
    virtual void CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow) = 0;
    // Deletes the playlist window, the playlist frame, the visual-effects
    // window, its frame and the toolpool window (each when present) and clears
    // the manager's and the global pointers.
    virtual void DestroyComponentWindows(CSkinMgr& manager) = 0;
    // When the main window's skin is released: stores the playlist's row count
    // in the settings and resets the playlist's rows to the middle of its bounds.
    virtual void StorePlaylistRows(CSkinMgr& manager) = 0;

    // The skin's embedding of the playlist and the visual effects. Without
    // component windows: the default row height and height metric, no frames
    // (the manager stands a plain skinned window in), nothing to re-parent.
    // The playlist's row height in pixels.
    virtual int GetPlaylistRowHeight(CSkinMgr& manager);
    // The visual effects' height metric: the embedded area must be at least
    // twice as high.
    virtual int GetXVFHeightMetric(CSkinMgr& manager);
    // The frame windows of a windowed playlist or visual effects, made with
    // the given client size and owned by the main window; null when there is
    // no component window to hold them.
    virtual CSkinWnd* CreatePlaylistFrame(CSkinMgr& manager, int width, int height);
    virtual CSkinWnd* CreateXVFFrame(CSkinMgr& manager, int width, int height);
    // Re-parents the component window to the window that now holds it and
    // re-applies its configuration to its new place.
    virtual void PlacePlaylist(CSkinMgr& manager, CWnd* parent);
    virtual void PlaceXVF(CSkinMgr& manager, CWnd* parent);

    // Around a skin load. Without a player and component windows they do nothing.
    // Around a skin change the player keeps its song, position and pause
    // state; saving again while a state is held changes nothing.
    virtual void SavePlayerStateAndStop();
    virtual void RestorePlayerState();
    // Before a skin change: destroys an open toolpool window, takes the
    // playlist and visual-effects windows back into the main window and
    // destroys their frames. True when a toolpool window was open.
    virtual bool TearDownComponentFrames(CSkinMgr& manager);
    // A new toolpool window in the main window, published like the first
    // one: on its first show, and after a successful skin change (before the
    // main window's skin) when one was open.
    virtual void CreateToolpool(CSkinMgr& manager);
    // After the main window's skin: the playlist and visual-effects windows
    // take the new skin and their configuration.
    virtual void ApplySkinToComponents(CSkinMgr& manager);

    // Runs the call on the main thread, posted from any other and never
    // waited for. Without the program's dispatcher it runs at once.
    virtual void RunOnMainThread(std::function<void()> call);

    // The player and the audio core; by default the program's own (stopped,
    // with nothing to seek, while there are none).
    virtual SkinPlayerState GetPlayerState();
    virtual void PlayerCommand(SkinPlayerCommand command);
    // Mode 2: the volume in percent.
    virtual void SetVolume(float percent);
    // Mode 8: a byte position in the current song.
    virtual void Seek(int64_t bytes);

    // The main window. Without a shell: no input lock, no key seek, and the
    // window commands do nothing.
    virtual bool MainWnd_IsLocked();
    virtual bool MainWnd_IsSeekByKey();
    virtual void MainWnd_ToggleAlwaysOnTop();
    virtual void MainWnd_SendToTray();
    virtual void ShowHelp();

    // The window group and its panels. Without component windows there is no
    // toolpool window and nothing to re-apply; Space is read from the keyboard.
    virtual CWnd* GetToolpoolWindow(CSkinMgr& manager);
    // After the playlist's area changed: it re-applies its settings and redraws.
    virtual void ApplyPlaylistConfig(CSkinMgr& manager);
    // After the visual effects' area changed: they reload their settings and re-place.
    virtual void LoadXVFConfig(CSkinMgr& manager);
    // A wheel turn over the visual effects (screen point) reaches their current
    // effect. Without component windows nothing happens.
    virtual void XVFModeWheel(CSkinMgr& manager, UINT flags, int delta, int x, int y);
    // A window drag ends the playlist's row hover.
    virtual void CancelPlaylistHover(CSkinMgr& manager);
    // The wheel turned over the embedded playlist scrolls it.
    virtual void PlaylistWheel(CSkinMgr& manager, UINT flags, int delta);
    // The on-screen display follows a change of the topmost state.
    virtual void RequestSplashZOrderUpdate();
    // The main window's Space-held flag: a drag with Space held does not snap.
    virtual bool IsSpaceHeld();
};

SkinManagerServices& GetSkinManagerServices();
// Null restores the fallback. The services must outlive their installation.
void SetSkinManagerServices(SkinManagerServices* services);
