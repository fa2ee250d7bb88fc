/*
 * Works out where a skin layer lies for a given rectangle: a border becomes a set of regions, and
 * a decal or client layer gets an image rectangle. SkinLayer_Create resets the layer, looks up its
 * configuration and hands over to CreateBorder or PlaceImage, which set bInUse on success. The
 * layer owns its part regions until SkinLayer_Release. GetLayerMinSize works from the
 * configuration alone and needs no created layer.
 */
#include "skin/manager/layers/SkinLayer.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/manager/layers/SkinLayerConfig.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>

namespace {

// Corners keep their size and move with the edges. For a skin border 100 wide in a rectangle 300
// wide, growX is 200, so the right-hand parts shift by 200 while the others keep their distance
// from the left edge.
void CreateBorder(CSkinMgr& manager, int id, const RECT& rect, SkinLayer& layer)
{
    const PartMetrics& metrics = layer.pConfig->metrics;
    const int growX = rect.right - rect.left - metrics[PartMetric_Width];
    const int growY = rect.bottom - rect.top - metrics[PartMetric_Height];
    for (int i = 0; i < kLayerPartCount; ++i) {
        HRGN region = manager.GetLayerPartRegion(id, i, true, nullptr);
        // An empty region stands in for an absent part, so the steps below always have a handle to
        // move and measure.
        if (!region)
            region = CreateRectRgn(0, 0, 0, 0);
        OffsetRgn(region, rect.left, rect.top);
        const bool right = i == LayerPart_TopRight || i == LayerPart_MiddleRight || i == LayerPart_BottomRight;
        // Relies on the bottom row's parts coming last in the enumeration.
        const bool bottom = i >= LayerPart_BottomLeft;
        OffsetRgn(region, right ? growX : 0, bottom ? growY : 0);
        layer.parts[static_cast<size_t>(i)] = region;
        layer.boxes[static_cast<size_t>(i)] = GetRgnBoxRect(region);
    }

    // The middle parts become rectangles that reach the neighbouring corner.
    auto& boxes = layer.boxes;
    // Keeps the part's left and top and moves its far edges. The boxes stay as measured above
    // until all four middle parts are replaced, so each call works from the original corners. If
    // the top right corner began at 80 in the skin and moved by 200, the top middle part now
    // reaches 280.
    const auto replace = [&](int part, LONG right, LONG bottom) {
        const RECT& box = boxes[static_cast<size_t>(part)];
        HRGN& region = layer.parts[static_cast<size_t>(part)];
        DeleteObject(region);
        region = CreateRectRgn(box.left, box.top, right, bottom);
    };
    replace(LayerPart_TopMiddle, boxes[LayerPart_TopRight].left, boxes[LayerPart_TopMiddle].bottom);
    replace(LayerPart_MiddleLeft, boxes[LayerPart_MiddleLeft].right, boxes[LayerPart_BottomLeft].top);
    replace(LayerPart_MiddleRight, boxes[LayerPart_MiddleRight].right, boxes[LayerPart_BottomRight].top);
    replace(LayerPart_BottomMiddle, boxes[LayerPart_BottomRight].left, boxes[LayerPart_BottomMiddle].bottom);
    for (int i = 0; i < kLayerPartCount; ++i)
        boxes[static_cast<size_t>(i)] = GetRgnBoxRect(layer.parts[static_cast<size_t>(i)]);
    layer.bInUse = true;
}

// Aligns the image in the layer's rectangle, then adds the configured offset. An image 50 wide
// centred between 0 and 300 starts at 125. Without an image the rectangle is empty, but the layer
// still counts as in use.
void PlaceImage(const SkinLayerConfig& config, SkinLayer& layer)
{
    const SkinLayerPart* part = config.parts[0].get();
    const int width = part ? part->image.GetWidth() : 0;
    const int height = part ? part->image.GetHeight() : 0;
    const RECT& r = layer.rect;
    int x = r.left;
    if (config.nAlignH == LayerAlign_Center)
        x = r.left + (r.right - r.left) / 2 - width / 2;
    else if (config.nAlignH == LayerAlign_Right)
        x = r.right - width;
    int y = r.top;
    if (config.nAlignV == LayerAlign_Middle)
        y = r.top + (r.bottom - r.top) / 2 - height / 2;
    else if (config.nAlignV == LayerAlign_Bottom)
        y = r.bottom - height;
    x += config.nOffsetX;
    y += config.nOffsetY;
    layer.imageRect = RECT{x, y, x + width, y + height};
    layer.bInUse = true;
}

}  // namespace

SkinLayer::~SkinLayer()
{
    SkinLayer_Release(*this);
}

// Clears each handle after deleting it, so a repeated call, such as from the destructor, does no
// harm.
void SkinLayer_Release(SkinLayer& layer)
{
    for (HRGN& region : layer.parts) {
        if (region)
            DeleteObject(region);
        region = nullptr;
    }
    layer.pConfig = nullptr;
    layer.bInUse = false;
}

void SkinLayer_Create(CSkinMgr& manager, int id, int left, int top, int right, int bottom, SkinLayer& layer)
{
    // Frees the regions of an earlier creation, which would leak when the parts are overwritten.
    SkinLayer_Release(layer);
    layer.pConfig = manager.GetLayerConfig(id);
    layer.rect = RECT{left, top, right, bottom};
    layer.boxes = {};
    layer.imageRect = {};
    // pConfig may stay set here, so bInUse, not pConfig, tells whether the layer takes part.
    if (!layer.pConfig || layer.pConfig->nStatus == 0)
        return;

    const SkinLayerConfig& config = *layer.pConfig;
    if (config.nKind == LayerKind_Border) {
        CreateBorder(manager, id, layer.rect, layer);
        return;
    }
    if (config.nKind == LayerKind_Client && config.bInsideBorder) {
        RECT& r = layer.rect;
        r.left += config.metrics[PartMetric_Left];
        r.top += config.metrics[PartMetric_Top];
        r.right -= config.metrics[PartMetric_Right];
        r.bottom -= config.metrics[PartMetric_Bottom];
        // The border leaves no room inside, so the layer stays out of use.
        if (r.right <= r.left || r.bottom <= r.top)
            return;
    }
    PlaceImage(config, layer);
}

// Gives the smallest size at which a border's corners do not overlap. Client layers and layers
// without an active configuration return false and leave size untouched; for a decal the image
// size is filled in, but the caller's decalResult decides the return value.
bool GetLayerMinSize(CSkinMgr& manager, int id, SIZE& size, bool decalResult)
{
    const SkinLayerConfig* config = manager.GetLayerConfig(id);
    if (!config || config->nStatus == 0 || config->nKind == LayerKind_Client)
        return false;
    if (config->nKind == LayerKind_Decal) {
        const SkinLayerPart* part = config->parts[0].get();
        size.cx = part ? part->image.GetWidth() : 0;
        size.cy = part ? part->image.GetHeight() : 0;
        return decalResult;
    }
    RECT box[kLayerPartCount];
    for (int i = 0; i < kLayerPartCount; ++i)
        manager.GetLayerPartRegion(id, i, false, &box[i]);
    const LONG width = config->metrics[PartMetric_Width];
    const LONG height = config->metrics[PartMetric_Height];
    // Left corner plus right corner, for the wider of the two rows. In a skin border 100 wide, a
    // left corner ending at 30 and a right one starting at 80 need 30 + 100 - 80 = 50.
    size.cx = std::max(box[LayerPart_TopLeft].right + width - box[LayerPart_TopRight].left,
                       box[LayerPart_BottomLeft].right + width - box[LayerPart_BottomRight].left);
    size.cy = std::max(box[LayerPart_TopLeft].bottom + height - box[LayerPart_BottomLeft].top,
                       box[LayerPart_TopRight].bottom + height - box[LayerPart_BottomRight].top);
    return true;
}
