/*
 * Shared helpers for the effect modes: reading colours, numbers and texts from the skin with a
 * fallback, and building the layers behind and in front of an effect. Underlays and overlays each
 * take three consecutive layer ids, given by the first. Backgrounds and foregrounds are cached in
 * objects the caller owns, and are built again after the caller releases them or, where size is
 * followed, when it changes.
 */
#include "components/xvf/XVFModeDrawing.h"

#include "runtime/drawing/GdiHelpers.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/images/Bitmap_24bit.h"
#include "skin/manager/SkinMgr.h"

namespace xvf {

COLORREF SkinColor(int index)
{
    return GSkinMgr ? GSkinMgr->GetColor(index) : RGB(0, 0, 0);
}

// The fallback serves both when there is no skin manager and when the skin lacks the key;
// otherwise the first variant of the value counts.
int SkinInt(const char* path, int fallback)
{
    if (!GSkinMgr || !GSkinMgr->GetSkinConfig().ValueExists(path))
        return fallback;
    return GSkinMgr->GetSkinConfig().GetValue(path).GetVariant(0).GetInt();
}

COLORREF SkinRgb(const char* path, COLORREF fallback)
{
    if (!GSkinMgr || !GSkinMgr->GetSkinConfig().ValueExists(path))
        return fallback;
    return GSkinMgr->GetSkinConfig().GetValue(path).GetVariant(0).GetColor();
}

CString SkinText(const char* path, const char* fallback)
{
    if (!GSkinMgr || !GSkinMgr->GetSkinConfig().ValueExists(path))
        return fallback;
    return GSkinMgr->GetSkinConfig().GetValue(path).GetVariant(0).GetCString();
}

bool BuildBackground(CBitmap_24bit& picture, int width, int height, COLORREF color, int underlay,
                     const char* logText, const char* originTag, const char* context)
{
    // Only the size is compared. After a change of colour or skin the caller has to release the
    // picture, or the old one stays.
    if (picture.IsCreated() && picture.GetWidth() == width && picture.GetHeight() == height)
        return true;
    if (width < 1 || height < 1) {
        picture.Release();
        return false;
    }
    DumpContext::Log(GDumpContext, "%s", logText);
    picture.CreateBlank(width, height, originTag);
    picture.SetOriginTag(originTag);
    HDC dc = picture.GetDC(context);
    if (!dc)
        return false;
    FillSolidRectXYWH(dc, 0, 0, width, height, color);
    if (GSkinMgr) {
        const RECT all{0, 0, width, height};
        // Painted over the solid colour in rising order: an underlay of 10 draws 10, 11 and then
        // 12 on top.
        for (int layer = underlay; layer < underlay + 3; ++layer)
            DrawXVFLayers(*GSkinMgr, dc, layer, all, true, true);
    }
    picture.ReleaseDC(dc);
    return true;
}

// True as soon as one of the three layers starting at first is in use.
bool HasLayers(int first, int width, int height)
{
    if (!GSkinMgr)
        return false;
    for (int id = first; id < first + 3; ++id) {
        SkinLayer layer;
        SkinLayer_Create(*GSkinMgr, id, 0, 0, width, height, layer);
        if (layer.bInUse)
            return true;
    }
    return false;
}

void DrawForeground(Foreground& foreground, HDC dc, int overlay, int width, int height, bool followSize,
                    const char* logText)
{
    LayerList& layers = foreground.layers;
    // While the skin manager is suspended nothing is built, but a list made earlier is still drawn
    // below.
    if (GSkinMgr && !GSkinMgr->IsSuspended()) {
        // Without followSize the list keeps the size it was first built for until it is released.
        const bool stale = followSize && layers.IsCreated() &&
                           (foreground.width != width || foreground.height != height);
        if (!layers.IsCreated() || stale) {
            if (logText)
                DumpContext::Log(GDumpContext, "%s", logText);
            foreground.Release();
            // The ids are stored as bytes, so overlay + 2 must not exceed 255.
            const std::vector<BYTE> ids{static_cast<BYTE>(overlay), static_cast<BYTE>(overlay + 1),
                                        static_cast<BYTE>(overlay + 2)};
            layers.Create(*GSkinMgr, ids, 0, 0, width, height, true);
            // Remembered for the next frame's size check.
            foreground.width = width;
            foreground.height = height;
        }
    }
    if (layers.IsCreated())
        layers.Draw(dc);
}

int Width(const RECT& area)
{
    return area.right - area.left;
}

int Height(const RECT& area)
{
    return area.bottom - area.top;
}

}  // namespace xvf
