/*
 * Paints a layer that SkinLayer_Create has laid out, keeping all output inside the layer's
 * rectangle through the manager's clip stack. A border is drawn part by part, each part under its
 * own region; a client or decal is one image that is placed, repeated or stretched along each axis
 * separately. DrawXVFLayers runs the whole sequence for a layer needed just once.
 */
#include "skin/manager/layers/SkinLayer.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "skin/manager/layers/SkinLayerConfig.h"
#include "skin/manager/SkinMgr.h"

#include <vector>

namespace {

struct Span {
    int start;
    int end;
};

// The copies of an image along one axis: once at the placed position, by
// whole steps out to the area's edges, or once stretched across the area.
std::vector<Span> Spans(BYTE growmode, int placed, int size, int areaStart, int areaEnd)
{
    if (growmode == LayerGrow_Stretch)
        return {{areaStart, areaEnd}};
    if (growmode != LayerGrow_Repeat || size <= 0)
        return {{placed, placed + size}};
    // The copies stay in step with the placed one and may stick out at both ends, where the clip
    // cuts them. With placed 10, size 20 and an area of 0 to 50 the spans are -10..10, 10..30 and
    // 30..50.
    std::vector<Span> spans;
    for (int at = placed - size; at + size > areaStart; at -= size)
        spans.push_back({at, at + size});
    // The test for the placed position lets that copy through even when it starts at or beyond the
    // area's end.
    for (int at = placed; at == placed || at < areaEnd; at += size)
        spans.push_back({at, at + size});
    return spans;
}

void DrawImage(HDC dc, CBitmap_Skin& image, const SkinLayerConfig& config, const RECT& placed, const RECT& area,
               bool drawColor, bool drawAlpha)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width <= 0 || height <= 0)
        return;
    // One stretched axis is enough to need DrawStretched. On the other axis the spans are as long
    // as the image, so it keeps its size there.
    const bool stretched = config.nGrowH == LayerGrow_Stretch || config.nGrowV == LayerGrow_Stretch;
    for (const Span& row : Spans(config.nGrowV, placed.top, height, area.top, area.bottom)) {
        for (const Span& column : Spans(config.nGrowH, placed.left, width, area.left, area.right)) {
            if (stretched)
                image.DrawStretched(dc, column.start, row.start, column.end, row.end, drawColor, drawAlpha);
            else
                image.DrawFrame(dc, column.start, row.start, nullptr, drawColor, drawAlpha);
        }
    }
}

// A middle part along its run: whole copies cut by the part's clip, or stretched.
void DrawRun(HDC dc, CBitmap_Skin& image, const RECT& box, BYTE growmode, bool vertical, bool drawColor,
             bool drawAlpha)
{
    // Here LayerGrow_None stretches as well, so a run is filled from end to end in either case.
    if (growmode != LayerGrow_Repeat) {
        image.DrawStretched(dc, box.left, box.top, box.right, box.bottom, drawColor, drawAlpha);
        return;
    }
    const int step = vertical ? image.GetHeight() : image.GetWidth();
    // A step of zero would keep the loops below from ever ending.
    if (step <= 0)
        return;
    if (vertical) {
        for (int y = box.top; y < box.bottom; y += step)
            image.DrawFrame(dc, box.left, y, nullptr, drawColor, drawAlpha);
    } else {
        for (int x = box.left; x < box.right; x += step)
            image.DrawFrame(dc, x, box.top, nullptr, drawColor, drawAlpha);
    }
}

void DrawBorder(CSkinMgr& manager, HDC dc, SkinLayer& layer, bool drawColor, bool drawAlpha)
{
    const SkinLayerConfig& config = *layer.pConfig;
    bool pushed = false;
    // The first part pushes its region and later ones replace it, so the border takes up one entry
    // above the layer's rectangle and the single pop at the end removes it.
    const auto clipTo = [&](int part) {
        HRGN region = layer.parts[static_cast<size_t>(part)];
        if (pushed) {
            manager.ReplaceClipRgn(dc, region);
        } else {
            manager.PushClipRgn(dc, region);
            pushed = true;
        }
    };
    const auto image = [&](int part) -> CBitmap_Skin* {
        SkinLayerPart* cut = config.parts[static_cast<size_t>(part)].get();
        return cut ? &cut->image : nullptr;
    };
    // The clip is set even for a part without an image, which guarantees that the closing pop
    // finds the border's own entry.
    const auto run = [&](int part, bool vertical) {
        clipTo(part);
        if (CBitmap_Skin* picture = image(part))
            DrawRun(dc, *picture, layer.boxes[static_cast<size_t>(part)], vertical ? config.nGrowV : config.nGrowH,
                    vertical, drawColor, drawAlpha);
    };
    const auto once = [&](int part) {
        clipTo(part);
        const RECT& box = layer.boxes[static_cast<size_t>(part)];
        if (CBitmap_Skin* picture = image(part))
            picture->DrawFrame(dc, box.left, box.top, nullptr, drawColor, drawAlpha);
    };

    run(LayerPart_MiddleLeft, true);
    run(LayerPart_MiddleRight, true);
    run(LayerPart_TopMiddle, false);
    once(LayerPart_TopLeft);
    once(LayerPart_TopRight);
    run(LayerPart_BottomMiddle, false);
    once(LayerPart_BottomLeft);
    once(LayerPart_BottomRight);
    manager.PopClipRgn(dc);
}

}  // namespace

void SkinLayer_Draw(CSkinMgr& manager, HDC dc, SkinLayer& layer, bool drawColor, bool drawAlpha)
{
    if (!layer.bInUse || !layer.pConfig || layer.pConfig->nStatus == 0)
        return;
    const SkinLayerConfig& config = *layer.pConfig;
    const RECT& r = layer.rect;
    // The clip stack keeps just the handle, so the region must live until it has been popped and
    // may be deleted only after that.
    HRGN area = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    manager.PushClipRgn(dc, area);

    if (config.nKind == LayerKind_Border) {
        DrawBorder(manager, dc, layer, drawColor, drawAlpha);
    } else {
        HRGN inside = nullptr;
        if (config.nKind == LayerKind_Client && config.bInsideBorder) {
            inside = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            manager.PushClipRgn(dc, inside);
        }
        if (SkinLayerPart* part = config.parts[0].get())
            DrawImage(dc, part->image, config, layer.imageRect, r, drawColor, drawAlpha);
        if (inside) {
            manager.PopClipRgn(dc);
            DeleteObject(inside);
        }
    }
    manager.PopClipRgn(dc);
    DeleteObject(area);
}

void DrawXVFLayers(CSkinMgr& manager, HDC dc, int id, const RECT& rect, bool drawColor, bool drawAlpha)
{
    SkinLayer layer;
    SkinLayer_Create(manager, id, rect.left, rect.top, rect.right, rect.bottom, layer);
    // If creation left the layer out of use, this returns before it touches the clip.
    SkinLayer_Draw(manager, dc, layer, drawColor, drawAlpha);
}
