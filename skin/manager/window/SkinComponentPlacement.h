#pragma once
// Where the skin puts the playlist or the visual effects: in an area of the
// main window or in a frame window of their own. The skin builders fill it;
// the component windows read it when they lay themselves out.

#include "skin/manager/elements/SkinPartRegion.h"

#include <cstdint>

class CSkinWnd;
struct SkinPanel;

// Whether the user last showed each component, and the playlist's rows.
inline constexpr const char* kPlaylistEnabledSetting = "quorix_cfg/skin_mgr/playlist:enabled";
inline constexpr const char* kPlaylistItemsSetting = "quorix_cfg/skin_mgr/playlist:items";
inline constexpr const char* kXVFEnabledSetting = "quorix_cfg/skin_mgr/xvf:enabled";
inline constexpr const char* kToolpoolEnabledSetting = "quorix_cfg/skin_mgr/toolpool:enabled";

enum SkinEmbeddingMode : int8_t {
    Embedding_Dynamic,   // on the component's own panel: the main window grows with it
    Embedding_Static,    // on another panel: fixed size, its show/hide button disabled
    Embedding_Windowed,  // in its own frame window
};

struct SkinComponentPlacement {
    static constexpr int kMaxRows = 150;

    // The area in the coordinates of the window that holds it.
    SkinPartRegion region;
    SkinPanel* pPanel = nullptr;
    int8_t nEmbeddingMode = Embedding_Dynamic;
    bool bPlaced = false;
    // Shown: the playlist has rows, the visual effects their panel or frame.
    bool bEnabled = true;
    // The frame window that holds a windowed component.
    CSkinWnd* pFrame = nullptr;
    // The playlist's only.
    int nQuickAccessWidth = 0;
    int nVisibleRows = 0;
    int nMinRows = 0;
    int nCurRows = 0;
    int nMaxRows = kMaxRows;
    int nSavedRows = 0;  // the rows before the playlist was last hidden
};
