#pragma once
// Where the playlist's progress text sits: a point of the playlist's
// background or of one of its six layers, the text's side of that point and
// an offset.

#include "skin/manager/layers/SkinLayerIds.h"

#include <cstdint>

struct SkinLayerConfig;

struct SkinLayerAnchor {
    SkinLayerConfig* pLayer = nullptr;  // null: the background
    BYTE nAnchorH = LayerAlign_Center;
    BYTE nAnchorV = LayerAlign_Middle;
    BYTE nTextH = LayerAlign_Center;
    BYTE nTextV = LayerAlign_Middle;
    int32_t nOffsetX = 0;
    int32_t nOffsetY = 0;
};
