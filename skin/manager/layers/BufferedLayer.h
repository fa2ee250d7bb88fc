#pragma once
// Layers rendered once into a few premultiplied alpha bitmaps, so that each
// paint is one blend per group. Consecutive layers share a bitmap only when
// the order they are drawn in makes no difference.

#include "platform/win32/Types.h"
#include "skin/controls/images/Bitmap_Alpha.h"

#include <memory>
#include <vector>

class CSkinMgr;
struct SkinLayer;

struct BufferedLayer {
    bool bCreated = false;
    RECT rect{};  // of the first layer in use; every bitmap has its size
    std::vector<std::unique_ptr<CBitmap_Alpha>> bitmaps;  // in painting order
};

// The layers are already created, in list order.
void Layer_Buffered_Create(CSkinMgr& manager, const std::vector<SkinLayer*>& layers, BufferedLayer& buffered);
void Layer_Buffered_Release(BufferedLayer& buffered);
void Layer_Buffered_Draw(HDC dc, const BufferedLayer& buffered);
// The group drawn at its own coordinates into the bitmap (origin at the
// bitmap's top-left), colours and coverage, premultiplied.
void Layer_Buffered_Create_CombineLayers(CSkinMgr& manager, const std::vector<SkinLayer*>& group,
                                         CBitmap_Alpha& bitmap);
// The group drawn so that (left, top) lands at the bitmap's origin.
void Layer_Buffered_Create_StripLayerOffset(CSkinMgr& manager, const std::vector<SkinLayer*>& group,
                                            CBitmap_Alpha& bitmap, int left, int top);
