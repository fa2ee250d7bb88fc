/*
 * Places a line of progress text relative to a layer anchor and paints it in two colours that meet
 * at the percentage. GetProgressTextRect measures the text with the font currently selected in the
 * DC, so the caller must select the font first. DrawProgressText uses that rectangle both to split
 * the clip area and to draw the text.
 */
#include "skin/manager/layers/DrawProgressText.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/manager/layers/SkinLayer.h"
#include "skin/manager/layers/SkinLayerConfig.h"
#include "skin/manager/SkinMgr.h"

namespace {

// A decal anchors to its placed image, another kind to the area inset by its metrics. Without an
// anchor layer, or when it is not among the caller's layers, the whole area serves.
RECT AnchorArea(const SkinLayerAnchor& anchor, const RECT& area, SkinLayer* const* layers, int count)
{
    if (!anchor.pLayer)
        return area;
    for (int i = 0; i < count; ++i) {
        const SkinLayer* layer = layers[i];
        if (!layer || layer->pConfig != anchor.pLayer)
            continue;
        if (anchor.pLayer->nKind == LayerKind_Decal)
            return layer->imageRect;
        const PartMetrics& m = anchor.pLayer->metrics;
        return RECT{area.left + m[PartMetric_Left], area.top + m[PartMetric_Top], area.right - m[PartMetric_Right],
                    area.bottom - m[PartMetric_Bottom]};
    }
    return area;
}

// The three alignments are consecutive values from start: for 10 to 110 they give 10, 60 and 110.
int AlignedCoordinate(BYTE align, BYTE start, LONG low, LONG high)
{
    if (align == start)
        return low;
    if (align == start + 1)
        return low + (high - low) / 2;
    return high;
}

// The caller centres the text on the point, so half a size moves it fully to one side. With the
// point at 100 and a width of 40, start gives 60 to 100, the middle 80 to 120, and start + 2 gives
// 100 to 140.
int TextShift(BYTE align, BYTE start, int size)
{
    if (align == start)
        return -size / 2;
    if (align == start + 2)
        return size / 2;
    return 0;
}

}  // namespace

RECT GetProgressTextRect(CSkinMgr& manager, HDC dc, const RECT& area, SkinLayer* const* layers, int count,
                         const CString& text)
{
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.GetString(), text.GetLength(), &extent);
    const SkinLayerAnchor& anchor = manager.GetPlaylistProgressLayer();
    const RECT box = AnchorArea(anchor, area, layers, count);
    int x = AlignedCoordinate(anchor.nAnchorH, LayerAlign_Left, box.left, box.right);
    int y = AlignedCoordinate(anchor.nAnchorV, LayerAlign_Top, box.top, box.bottom);
    x += TextShift(anchor.nTextH, LayerAlign_Left, extent.cx);
    y += TextShift(anchor.nTextV, LayerAlign_Top, extent.cy);
    const int left = x + anchor.nOffsetX - extent.cx / 2;
    const int top = y + anchor.nOffsetY - extent.cy / 2;
    return RECT{left, top, left + extent.cx, top + extent.cy};
}

void DrawProgressText(CSkinMgr& manager, HDC dc, int left, int top, int right, int bottom, SkinLayer* const* layers,
                      int count, const CString& text, float percent, COLORREF done, COLORREF remaining)
{
    RECT rect = GetProgressTextRect(manager, dc, RECT{left, top, right, bottom}, layers, count, text);
    // A text from 200 to 300 at 25 percent splits at 225.
    const int split = rect.left + static_cast<int>(static_cast<float>(rect.right - rect.left) * percent * 0.01f);
    HRGN doneRegion = CreateRectRgn(rect.left, rect.top, split, rect.bottom);
    HRGN remainingRegion = CreateRectRgn(split, rect.top, rect.right, rect.bottom);
    OffsetRgnToClipOrigin(doneRegion, dc);
    OffsetRgnToClipOrigin(remainingRegion, dc);

    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;
    manager.PushClipRgn(dc, doneRegion);
    SetTextColor(dc, done);
    DrawTextA(dc, text.GetString(), text.GetLength(), &rect, format);
    // The same text goes into the same rectangle again, so letters cut by the split join exactly.
    // Replacing the region keeps one push matched by one pop.
    manager.ReplaceClipRgn(dc, remainingRegion);
    SetTextColor(dc, remaining);
    DrawTextA(dc, text.GetString(), text.GetLength(), &rect, format);
    manager.PopClipRgn(dc);
    DeleteObject(doneRegion);
    DeleteObject(remainingRegion);
}
