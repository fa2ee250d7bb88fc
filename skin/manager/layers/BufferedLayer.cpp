/*
 * Renders a list of layers into as few alpha bitmaps as their overlaps allow, then paints those
 * bitmaps in order. Layer_Buffered_Create takes the layers in use from the front and looks for the
 * longest run that gives the same picture drawn forwards and backwards.
 * Layer_Buffered_Create_CombineLayers makes the two trial pictures, and
 * Layer_Buffered_Create_StripLayerOffset makes the bitmap that is kept for a matching run.
 * Layer_Buffered_Draw then needs just the stored rectangle and the bitmaps, not the layers.
 */
#include "skin/manager/layers/BufferedLayer.h"

#include "runtime/drawing/RectUtils.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/manager/layers/SkinLayer.h"
#include "skin/manager/layers/SkinLayerConfig.h"

namespace {

constexpr const char* kNormalName = "BufferedLayer - Normal";
constexpr const char* kReverseName = "BufferedLayer - Reverse";

std::unique_ptr<CBitmap_Alpha> MakeBitmap(const RECT& rect, const CString& name)
{
    auto bitmap = std::make_unique<CBitmap_Alpha>();
    bitmap->Create(RectWidth(rect), RectHeight(rect), name);
    return bitmap;
}

// "BufferedLayer - Overlay.XVF.VUMeter.[Client|Decal]"
CString GroupName(const std::vector<SkinLayer*>& group)
{
    CString plane;
    CString area;
    GetLayerName(group.front()->pConfig->nId, &plane, &area, nullptr);
    CString kinds;
    for (const SkinLayer* layer : group) {
        CString kind;
        GetLayerName(layer->pConfig->nId, nullptr, nullptr, &kind);
        if (!kinds.IsEmpty())
            kinds += "|";
        kinds += kind;
    }
    return "BufferedLayer - " + plane + "." + area + ".[" + kinds + "]";
}

// Draws in the order of the group, which the forward and reversed trials depend on; a null DC
// draws nothing.
void DrawGroup(CSkinMgr& manager, HDC dc, const std::vector<SkinLayer*>& group, bool drawColor, bool drawAlpha)
{
    if (!dc)
        return;
    for (SkinLayer* layer : group)
        SkinLayer_Draw(manager, dc, *layer, drawColor, drawAlpha);
}

}  // namespace

void Layer_Buffered_Release(BufferedLayer& buffered)
{
    buffered.bCreated = false;
    buffered.rect = RECT{};
    buffered.bitmaps.clear();
}

void Layer_Buffered_Draw(HDC dc, const BufferedLayer& buffered)
{
    if (!buffered.bCreated)
        return;
    for (const auto& bitmap : buffered.bitmaps)
        bitmap->Draw(dc, buffered.rect.left, buffered.rect.top, nullptr, 255);
}

// Colours and coverage are drawn in two passes over a black, fully transparent start, so untouched
// pixels match in both trial pictures. Premultiplying comes last because it needs the finished
// coverage.
void Layer_Buffered_Create_CombineLayers(CSkinMgr& manager, const std::vector<SkinLayer*>& group,
                                         CBitmap_Alpha& bitmap)
{
    const char* user = "Layer_Buffered_Create_CombineLayers(...)";
    bitmap.EditPixel_Fill(RGB(0, 0, 0));
    bitmap.FillAlpha(0);
    HDC dc = bitmap.GetDC(user);
    DrawGroup(manager, dc, group, true, false);
    if (dc)
        bitmap.ReleaseDC(dc);
    DrawGroup(manager, bitmap.BeginEditAlpha(user), group, false, true);
    bitmap.EndEditAlpha();
    bitmap.PremultiplyAlpha();
}

// Layers draw at their own coordinates, so the scratch buffers are enlarged by the offset and
// copied back shifted. With left 30 and a bitmap 200 wide, the scratch is 230 wide, and drawing it
// at -30 puts its column 30 at column 0.
void Layer_Buffered_Create_StripLayerOffset(CSkinMgr& manager, const std::vector<SkinLayer*>& group,
                                            CBitmap_Alpha& bitmap, int left, int top)
{
    const int width = bitmap.GetWidth() + left;
    const int height = bitmap.GetHeight() + top;
    CSkinBitmapBuffer color;
    CSkinBitmapBuffer alpha;
    color.SetOriginTag("Source");
    alpha.SetOriginTag("Source");
    color.CreateBlank(width, height, "Layer_Buffered_Create_StripLayerOffset-Color");
    alpha.CreateBlank(width, height, "Layer_Buffered_Create_StripLayerOffset-Alpha");

    HDC dc = color.GetDC("Layer_Buffered_Create_StripLayerOffset(...) Color");
    DrawGroup(manager, dc, group, true, false);
    if (dc)
        color.ReleaseDC(dc);
    dc = alpha.GetDC("Layer_Buffered_Create_StripLayerOffset(...) Alpha");
    DrawGroup(manager, dc, group, false, true);
    if (dc)
        alpha.ReleaseDC(dc);

    const char* user = "Layer_Buffered_Create_StripLayerOffset(...) Final";
    // Starts opaque, so the colours still show if the coverage cannot be written below.
    bitmap.FillAlpha(255);
    if (HDC target = bitmap.GetDC(user)) {
        color.Draw(target, -left, -top, nullptr);
        bitmap.ReleaseDC(target);
    }
    if (HDC target = bitmap.BeginEditAlpha(user)) {
        // The coverage was painted as colours in an ordinary buffer; greyscale reduces it to one
        // value per pixel for the alpha channel.
        CxImage coverage;
        if (coverage.CreateFromHBITMAP(alpha.GetHBITMAP()) && coverage.GrayScale())
            coverage.Draw(target, -left, -top, -1, -1, nullptr, false);
        bitmap.EndEditAlpha();
    }
    bitmap.PremultiplyAlpha();
}

// Greedy split from the front. With A, B, C, D it tries ABCD, then ABC, then AB; if AB matches it
// becomes one bitmap and the search goes on from C with groups of at most two. Groups are taken
// off the front in turn, so the bitmaps keep the painting order.
void Layer_Buffered_Create(CSkinMgr& manager, const std::vector<SkinLayer*>& layers, BufferedLayer& buffered)
{
    Layer_Buffered_Release(buffered);
    std::vector<SkinLayer*> remaining;
    for (SkinLayer* layer : layers) {
        if (layer->bInUse)
            remaining.push_back(layer);
    }
    // Having nothing to paint still counts as created: drawing does nothing, yet the first layer's
    // rectangle remains available for size queries.
    if (remaining.empty()) {
        buffered.bCreated = true;
        buffered.rect = layers.empty() ? RECT{} : layers.front()->rect;
        return;
    }

    const RECT rect = remaining.front()->rect;
    buffered.rect = rect;
    std::unique_ptr<CBitmap_Alpha> normal = MakeBitmap(rect, kNormalName);
    const std::unique_ptr<CBitmap_Alpha> reverse = MakeBitmap(rect, kReverseName);
    // Largest group to try next. It shrinks on each mismatch and is not raised after a match, so
    // it can exceed the number of layers left, hence the std::min.
    size_t k = remaining.size();
    while (!remaining.empty()) {
        const std::vector<SkinLayer*> group(remaining.begin(),
                                            remaining.begin() + static_cast<std::ptrdiff_t>(std::min(k, remaining.size())));
        // Gone after a single layer was kept, since that bitmap was moved into the list.
        if (!normal)
            normal = MakeBitmap(rect, kNormalName);
        Layer_Buffered_Create_CombineLayers(manager, group, *normal);
        const std::vector<SkinLayer*> reversed(group.rbegin(), group.rend());
        Layer_Buffered_Create_CombineLayers(manager, reversed, *reverse);

        if (normal->IsEqual(*reverse)) {
            auto bitmap = MakeBitmap(rect, GroupName(group));
            Layer_Buffered_Create_StripLayerOffset(manager, group, *bitmap, rect.left, rect.top);
            buffered.bitmaps.push_back(std::move(bitmap));
            // Erases by the group's real size, as k may be larger than what remains.
            remaining.erase(remaining.begin(), remaining.begin() + static_cast<std::ptrdiff_t>(group.size()));
            continue;
        }
        if (--k >= 1)
            continue;
        // A single layer compares unequal only when its bitmaps could not be
        // made; it is kept on its own as drawn.
        Layer_Buffered_Create_CombineLayers(manager, {remaining.front()}, *normal);
        buffered.bitmaps.push_back(std::move(normal));
        remaining.erase(remaining.begin());
        // k has reached 0 here, so the search restarts with the whole rest; an empty rest ends the
        // loop.
        k = remaining.size();
    }
    buffered.bCreated = true;
}
