/*
 * Turns entries of the skin's colour table into ready bitmaps for the playlist's row bands.
 * ReadColors and SetRowSize only note what changed and ask for a rebuild; Rebuild then does the
 * work once, however many changes came before it. Painting looks up NeedsBitmap to choose between
 * a plain fill and the bitmap.
 */
#include "components/playlist/PlaylistGradients.h"

#include "skin/manager/SkinMgr.h"

#include <algorithm>

namespace {

// The playlist's entries of the skin's colour table.
constexpr int kGroupHeadLeft = 9;
constexpr int kGroupHeadRight = 10;
constexpr int kSelectionLeft = 11;
constexpr int kSelectionRight = 12;
constexpr int kLastSelectedLeft = 14;
constexpr int kLastSelectedRight = 15;
constexpr int kDropLeft = 27;
constexpr int kDropMiddle = 28;
constexpr int kDropRight = 29;

PlaylistGradients::Color Entry(CSkinMgr& skin, int index)
{
    // The alpha comes from the skin's grey table, where one channel is enough because a grey has
    // three equal ones.
    return {skin.GetColor(index), GetRValue(skin.GetGreyColor(index))};
}

bool Differ(const PlaylistGradients::Color& a, const PlaylistGradients::Color& b)
{
    // Two equal colours still need a bitmap when either is translucent, since a plain fill carries
    // no alpha.
    return a.rgb != b.rgb || a.alpha < 255 || b.alpha < 255;
}

// Dividing by width - 1 makes the last column exactly b: from 0 to 200 over 101 columns, x = 50
// gives 100 and x = 100 gives 200. A width of 1 divides by 1 and gives a.
int Mix(int a, int b, int x, int width) { return a + (b - a) * x / std::max(width - 1, 1); }

}  // namespace

PlaylistGradients::Color PlaylistGradients::Interpolate(const Color& left, const Color& right, int x, int width)
{
    const COLORREF rgb = RGB(Mix(GetRValue(left.rgb), GetRValue(right.rgb), x, width),
                             Mix(GetGValue(left.rgb), GetGValue(right.rgb), x, width),
                             Mix(GetBValue(left.rgb), GetBValue(right.rgb), x, width));
    return {rgb, Mix(left.alpha, right.alpha, x, width)};
}

void PlaylistGradients::ReadColors(CSkinMgr& skin)
{
    const Color selLeft = Entry(skin, kSelectionLeft);
    const Color selRight = Entry(skin, kSelectionRight);
    const Color lastLeft = Entry(skin, kLastSelectedLeft);
    const Color lastRight = Entry(skin, kLastSelectedRight);
    for (const Band band : {SelAtHead, SelAtMiddle}) {
        m_Left[band] = selLeft;
        m_Right[band] = selRight;
    }
    for (const Band band : {SelAtHeadCurrent, SelAtMiddleCurrent}) {
        m_Left[band] = lastLeft;
        m_Right[band] = lastRight;
    }
    m_Left[GroupHead] = Entry(skin, kGroupHeadLeft);
    m_Right[GroupHead] = Entry(skin, kGroupHeadRight);
    m_Left[DragTarget] = Entry(skin, kDropLeft);
    m_DropMiddle = Entry(skin, kDropMiddle);
    m_Right[DragTarget] = Entry(skin, kDropRight);
    for (int band = 0; band < DragTarget; ++band)
        m_NeedsBitmap[band] = Differ(m_Left[band], m_Right[band]);
    // Only the alpha counts for the drop line, and its middle colour is tested as well.
    m_NeedsBitmap[DragTarget] =
        m_Left[DragTarget].alpha < 255 || m_DropMiddle.alpha < 255 || m_Right[DragTarget].alpha < 255;
    m_bRebuild = true;
}

void PlaylistGradients::SetRowSize(int width, int height)
{
    if (width == m_nWidth && height == m_nHeight)
        return;
    m_nWidth = width;
    m_nHeight = height;
    m_bRebuild = true;
}

void PlaylistGradients::Rebuild()
{
    // Cleared before the size check, so a row size that is too small isn't tried again until new
    // colours or another size ask for it.
    if (!m_bRebuild)
        return;
    m_bRebuild = false;
    Release();
    // Some bands are one pixel lower than the row, so a row of height 1 would leave them empty.
    if (m_nWidth < 1 || m_nHeight < 2)
        return;
    Build(SelAtHead, "GradientRect - SelAtHead", m_nHeight - 1);
    Build(SelAtHeadCurrent, "GradientRect - SelAtHead_Current", m_nHeight - 1);
    Build(SelAtMiddle, "GradientRect - SelAtMiddle", m_nHeight);
    Build(SelAtMiddleCurrent, "GradientRect - SelAtMiddle_Current", m_nHeight);
    Build(GroupHead, "GradientRect - GroupHead", m_nHeight - 1);
    Build(DragTarget, "GradientRect - DragTarget", 1);
    ++m_nBuildCount;
}

// Doesn't ask for a rebuild: the bitmaps stay away until ReadColors or SetRowSize does.
void PlaylistGradients::Release()
{
    for (CBitmap_Alpha& bitmap : m_Bitmaps)
        bitmap.Release();
}

// One row of premultiplied pixels, repeated over the height (the band is a
// horizontal gradient, so every row is the same).
void PlaylistGradients::Build(Band band, const char* name, int height)
{
    CBitmap_Alpha& bitmap = m_Bitmaps[band];
    bitmap.Create(m_nWidth, height, name);
    // A failed creation leaves just this band without a bitmap, and the others are still built.
    if (!bitmap.IsCreated())
        return;
    const int width = m_nWidth;
    // At a width of 400 the drop line runs from left to middle over 0..99, stays in the middle
    // colour and runs to the right colour over 300..399. Below a width of 4 the quarter is 0 and
    // the whole line has the middle colour.
    const int quarter = width / 4;
    BYTE* row = bitmap.GetBits();
    for (int x = 0; x < width; ++x) {
        Color c;
        if (band != DragTarget)
            c = Interpolate(m_Left[band], m_Right[band], x, width);
        else if (x < quarter)
            c = Interpolate(m_Left[band], m_DropMiddle, x, quarter);
        else if (x >= width - quarter)
            c = Interpolate(m_DropMiddle, m_Right[band], x - (width - quarter), quarter);
        else
            c = m_DropMiddle;
        BYTE* out = row + static_cast<size_t>(x) * 4;
        // Stored as blue, green, red, alpha, each colour scaled by the alpha: 200 at alpha 128
        // becomes 100.
        out[0] = static_cast<BYTE>(GetBValue(c.rgb) * c.alpha / 255);
        out[1] = static_cast<BYTE>(GetGValue(c.rgb) * c.alpha / 255);
        out[2] = static_cast<BYTE>(GetRValue(c.rgb) * c.alpha / 255);
        out[3] = static_cast<BYTE>(c.alpha);
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 1; y < height; ++y)
        std::copy(row, row + rowBytes, row + rowBytes * static_cast<size_t>(y));
}
