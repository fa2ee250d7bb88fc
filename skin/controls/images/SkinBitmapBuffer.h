#pragma once
// The concrete 24-bit off-screen buffer that owners keep as a member.

#include "skin/controls/images/Bitmap_24bit.h"

class CSkinBitmapBuffer : public CBitmap_24bit {
public:
    CSkinBitmapBuffer() = default;
};
