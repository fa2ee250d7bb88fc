// Drawing skin images: in the natural size (a source part through the skin manager's
// clip stack) or stretched.
#include "skin/controls/images/Bitmap_Skin.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>

namespace {

// What to draw of a picture: itself (colours blended by its alpha), its colours
// alone, or its alpha channel as grey levels. The last two are made in scratch,
// unless the picture has no alpha channel to leave out.
const CxImage& ChooseContent(const CxImage& picture, bool drawColor, bool useAlpha, CxImage& scratch)
{
    if (drawColor && (useAlpha || !picture.AlphaIsValid()))
        return picture;
    if (drawColor)
        scratch.Copy(picture, true, true, false);
    else
        picture.AlphaSplit(&scratch);
    return scratch;
}

}  // namespace

void CBitmap_Skin::DrawFrame(HDC dc, int x, int y, const RECT* source, bool drawColor, bool useAlpha)
{
    if (!IsValid() || (!drawColor && !useAlpha))
        return;
    if (!drawColor && !m_image.AlphaIsValid())
        DumpContext::Log(GDumpContext, "!m_arFrames[m_nCurrentFrameIndex]->AlphaIsValid()");
    if (!m_image.IsEnabled())
        m_image.Enable();
    CxImage scratch;
    const CxImage& content = ChooseContent(m_image, drawColor, useAlpha, scratch);
    if (!source) {
        content.Draw(dc, x, y, -1, -1, nullptr, false);
        return;
    }
    const HRGN clip = CreateRectRgn(x, y, x + (source->right - source->left), y + (source->bottom - source->top));
    SkinControlsServices& services = GetSkinControlsServices();
    services.PushClipRgn(dc, clip);
    content.Draw(dc, x - source->left, y - source->top, -1, -1, nullptr, false);
    services.PopClipRgn(dc);
    DeleteObject(clip);
}

void CBitmap_Skin::DrawRect(HDC dc, int left, int top, int right, int bottom, bool drawColor, bool useAlpha)
{
    const RECT source{0, 0, right - left, bottom - top};
    DrawFrame(dc, left, top, &source, drawColor, useAlpha);
}

void CBitmap_Skin::DrawStretchedPart(HDC dc, int x, int y, int width, int height, const RECT* source,
                                     bool drawColor, bool useAlpha)
{
    if (!IsValid() || (!drawColor && !(useAlpha && m_image.AlphaIsValid())))
        return;
    if (!m_image.IsEnabled())
        m_image.Enable();
    CxImage part, scratch;
    const CxImage* picture = &m_image;
    if (source) {
        const RECT clamped{std::max<LONG>(source->left, 0), std::max<LONG>(source->top, 0),
                           std::min<LONG>(source->right, m_width), std::min<LONG>(source->bottom, m_height)};
        if (!m_image.Crop(clamped, &part))
            return;
        picture = &part;
    }
    ChooseContent(*picture, drawColor, useAlpha, scratch).Draw(dc, x, y, width, height, nullptr, false);
}

void CBitmap_Skin::DrawStretched(HDC dc, int left, int top, int right, int bottom, bool drawColor, bool useAlpha)
{
    DrawStretchedPart(dc, left, top, right - left, bottom - top, nullptr, drawColor, useAlpha);
}
