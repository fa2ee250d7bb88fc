#pragma once
// One panel of the main window: where it lies in the skin and its focused and
// unfocused images.

#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/images/ImageChange.h"
#include "skin/manager/elements/SkinPartRegion.h"

#include <array>
#include <cstdint>
#include <optional>

class SkinnedWindowRecord;

enum SkinPanelId : int8_t {
    Panel_Top,
    Panel_PlaylistTop,
    Panel_PlaylistMiddle,
    Panel_PlaylistBottom,
    Panel_Middle,
    Panel_XVF,
    Panel_Bottom,
    Panel_Count
};

enum SkinPanelGrowmode : BYTE { PanelGrow_None, PanelGrow_Repeat, PanelGrow_Stretch };

struct SkinPanel {
    SkinPanel()
    {
        for (CBitmap_Skin_Plain& state : image)
            state.SetOriginTag("Header+Array@panel_s");
    }

    int8_t nId = 0;
    bool bPresent = false;
    bool bVisible = false;
    BYTE nState = 0;
    BYTE nGrowmode = PanelGrow_None;
    // Place in the skin's stack of panels from the top: what lies below moves when a panel grows.
    int8_t nStackRank = 0;
    SkinPartRegion region;  // with its bounding rectangle

    // The picture of a state: 0 focused, 1 unfocused.
    CBitmap_Skin& Image(BYTE state);
    // Once both are cut: a skin's two base pictures mostly differ in a few
    // places, and where the change between the panel's two can be made, the
    // focused picture alone is kept and turned into the other when asked for.
    void KeepOnePicture();

    std::array<CBitmap_Skin_Plain, 2> image;  // focused, unfocused (empty while a change stands for it)
    std::optional<CImageChange> unfocusedChange;  // from the focused picture to the other
    BYTE nImageState = 0;  // what image[0] shows while the change stands for the unfocused picture
    bool bDirty = true;
    SkinnedWindowRecord* pOwner = nullptr;
};
