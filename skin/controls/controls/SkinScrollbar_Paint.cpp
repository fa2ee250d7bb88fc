#include "skin/controls/controls/SkinScrollbar.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

// Draws the image down from y while y stays above end.
void Tile(HDC dc, CBitmap_Skin* image, int x, int y, int end)
{
    if (!image || image->GetHeight() <= 0)
        return;
    for (; y < end; y += image->GetHeight())
        image->DrawFrame(dc, x, y, nullptr, true, false);
}

// A peak end, clipped to the skin's region of it moved to where the end is drawn.
void DrawEnd(HDC dc, int index, CBitmap_Skin* image, int x, int y)
{
    if (!image)
        return;
    SkinControlsServices& skin = GetSkinControlsServices();
    HRGN region = skin.GetScrollbarRegion(index, true);
    if (region) {
        const RECT bounds = GetRgnBoxRect(region);
        ::OffsetRgn(region, x - bounds.left, y - bounds.top);
        skin.PushClipRgn(dc, region);
    }
    image->DrawFrame(dc, x, y, nullptr, true, false);
    if (region) {
        skin.PopClipRgn(dc);
        ::DeleteObject(region);
    }
}

}  // namespace

void CSkinScrollbar::OnPaint()
{
    CPaintDC paint(this);
    // The whole client area, so that the clip regions' device coordinates are the control's own.
    const RECT client{0, 0, Width(), Height()};
    AFMemoryDC dc(&paint, &client);
    SkinControlsServices& skin = GetSkinControlsServices();
    CBitmap_Skin* images[6];
    for (int i = 0; i < 6; ++i)
        images[i] = skin.GetScrollbarBitmap(i);
    auto height = [&](int i) { return images[i] ? images[i]->GetHeight() : 0; };
    const int barHeight = Height();

    if (images[0])
        images[0]->DrawFrame(dc.m_hDC, 0, 0, nullptr, true, false);
    Tile(dc.m_hDC, images[1], 0, height(0), barHeight - height(2));
    if (images[2])
        images[2]->DrawFrame(dc.m_hDC, 0, barHeight - height(2), nullptr, true, false);

    m_paintedHeight = barHeight;
    m_paintedPeak = m_peak;
    m_paintedShowsPeak = ShowsPeak();
    if (!m_paintedShowsPeak)
        return;
    Tile(dc.m_hDC, images[4], m_peak.left, m_peak.top + height(3), m_peak.bottom - height(5));
    DrawEnd(dc.m_hDC, 3, images[3], m_peak.left, m_peak.top);
    DrawEnd(dc.m_hDC, 5, images[5], m_peak.left, m_peak.bottom - height(5));
}
