#pragma once
// What the skin says of one background layer: status, kind, the cut parts,
// their metrics, alignment, offset and growmodes.

#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/manager/loading/PartMetrics.h"
#include "skin/manager/layers/SkinLayerIds.h"
#include "skin/manager/elements/SkinPartRegion.h"

#include <array>
#include <cstdint>
#include <memory>

// One cut part: its image and its region and box in the coordinates of the
// image it was cut from.
struct SkinLayerPart {
    SkinLayerPart() { image.SetOriginTag("Header+Array@layer_s"); }

    CBitmap_Skin_Plain image;
    SkinPartRegion region;
};

struct SkinLayerConfig {
    // Back to the state before loading: nothing in use, repeat in both directions.
    void Reset(int layerId);

    BYTE nStatus = 0;  // 1 loaded and in use
    BYTE nId = 0;
    BYTE nKind = LayerKind_Unset;
    std::array<std::unique_ptr<SkinLayerPart>, kLayerPartCount> parts;
    PartMetrics metrics{};
    BYTE nAlignH = LayerAlign_Left;
    BYTE nAlignV = LayerAlign_Top;
    int32_t nOffsetX = 0;
    int32_t nOffsetY = 0;
    BYTE nGrowH = LayerGrow_Repeat;
    BYTE nGrowV = LayerGrow_Repeat;
    BYTE bInsideBorder = 0;
};
