#pragma once
// Where the skin puts the playlist or the visual effects: in an area of the
// main window or in a frame window of their own. The skin builders fill it;
// the component windows read it when they lay themselves out.

#include "skin/manager/SkinPartRegion.h"

#include <cstdint>

struct SkinPanel;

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
    // The playlist's only.
    int nQuickAccessWidth = 0;
    int nVisibleRows = 0;
    int nMinRows = 0;
    int nCurRows = 0;
    int nMaxRows = kMaxRows;
};
