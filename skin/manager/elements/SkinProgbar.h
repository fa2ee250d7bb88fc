#pragma once
// One progress bar of the main window (volume or seek): its place, its frames
// or parts, the value map and the overlay.

#include "skin/controls/windows/AdvToolTip.h"
#include "skin/controls/images/Bitmap_Skin_Anim.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/manager/elements/SkinPartRegion.h"

#include <cstdint>
#include <memory>

struct SkinPanel;

enum SkinProgbarId : int8_t { Progbar_Volume, Progbar_Seek };
enum SkinProgbarMode : int8_t {
    ProgbarMode_Unset = -1,
    ProgbarMode_Frames,
    ProgbarMode_Partmap,
    ProgbarMode_SequentialVertical,
    ProgbarMode_SequentialHorizontal,
};
enum SkinProgbarExtrapolation : int8_t {
    ProgbarExtrapolation_Unset = -2,
    ProgbarExtrapolation_None = -1,
    ProgbarExtrapolation_Horizontal = 0,
    ProgbarExtrapolation_Vertical = 1,
};
// The frames of a bar in partmap mode.
enum SkinProgbarPart { ProgbarPart_Full, ProgbarPart_Empty, ProgbarPart_Peak };

struct SkinProgbar {
    SkinProgbar() { valuemap.SetOriginTag("Header"); }

    int8_t nId = 0;
    int8_t nSkinmode = ProgbarMode_Unset;
    bool bPresent = false;
    bool bVisible = false;
    SkinPartRegion region;
    CBitmap_Skin_Anim frames;  // level frames, or full, empty, peak
    CBitmap_Skin_Plain valuemap;
    bool bOverlay = false;
    CBitmap_Skin_Plain overlay;
    int8_t nExtrapolation = ProgbarExtrapolation_Unset;
    bool bLevels = true;
    int32_t nPeakSteps = 0;
    int32_t nPeakLeft = 0;
    int32_t nPeakTravel = 0;
    int32_t nPosition = 0;  // the frame shown, or the peak's step in partmap mode
    bool bDrag = false;     // the mouse drags the knob
    float fValue = 0.0f;    // percent, 0..100
    float fHoverValue = 0.0f;
    // Seen in the main window: drawn, and its sync task runs, only while set.
    bool bOnScreen = false;
    bool bDirty = true;
    SkinPanel* pPanel = nullptr;
    std::unique_ptr<CAdvToolTip> pTooltip;
};
