#pragma once
// The concrete skin image that the skin manager and the frame loaders create.

#include "skin/controls/images/Bitmap_Skin.h"

class CBitmap_Skin_Plain : public CBitmap_Skin {
public:
    CBitmap_Skin_Plain() = default;
};
