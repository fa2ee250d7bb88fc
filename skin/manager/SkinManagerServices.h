#pragma once
// What the skin manager needs of the component windows (the playlist, the
// visual effects, the toolpool and their frames). The component windows
// install their implementation at start-up; until then (and in tests that
// install nothing) no component window exists and these calls do nothing.

class CSkinMgr;
class CWnd;

class SkinManagerServices {
public:
    virtual ~SkinManagerServices() = default;

    // Makes the playlist, visual-effects and toolpool windows, in that order,
    // with the main window as their owner, and publishes them in the manager
    // and in the global pointers.
    virtual void CreateComponentWindows(CSkinMgr& manager, CWnd* mainWindow) = 0;
    // Deletes the playlist window, the playlist frame, the visual-effects
    // window, its frame and the toolpool window (each when present) and clears
    // the manager's and the global pointers.
    virtual void DestroyComponentWindows(CSkinMgr& manager) = 0;
    // When the main window's skin is released: stores the playlist's row count
    // in the settings and resets the playlist's rows to the middle of its bounds.
    virtual void StorePlaylistRows(CSkinMgr& manager) = 0;
};

SkinManagerServices& GetSkinManagerServices();
// Null restores the fallback. The services must outlive their installation.
void SetSkinManagerServices(SkinManagerServices* services);
