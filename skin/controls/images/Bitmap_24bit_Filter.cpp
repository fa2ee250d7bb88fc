// Whole-bitmap pixel passes: the unused-colour search and the maximum filter.
#include "skin/controls/images/Bitmap_24bit.h"

#include "skin/controls/images/SkinBitmapBuffer.h"

#include <algorithm>
#include <array>
#include <vector>

bool CBitmap_24bit::FindUnusedColor(COLORREF& color) const
{
    // One bit per colour value; a buffer of a few hundred thousand pixels is
    // counted in one pass.
    std::vector<bool> used(size_t{1} << 24);
    for (int y = 0; y < GetHeight(); ++y) {
        // Fetched anew for each row, because rows run upwards in memory and may end in padding.
        // The index below puts red in the lowest byte, as COLORREF does, so that it matches
        // candidate.
        const BYTE* p = GetPixelPtr(0, y);
        for (int x = 0; x < GetWidth(); ++x, p += 3)
            used[p[2] | (p[1] << 8) | (static_cast<size_t>(p[0]) << 16)] = true;
    }
    for (unsigned blue = 0; blue < 255; ++blue)
        for (unsigned green = 0; green < 255; ++green)
            for (unsigned red = 0; red < 255; ++red) {
                const COLORREF candidate = red | (green << 8) | (blue << 16);
                if (!used[candidate]) {
                    color = candidate;
                    return true;
                }
            }
    // Reached only when all 255 * 255 * 255 = 16,581,375 candidates occur in the bitmap.
    return false;
}

void CBitmap_24bit::MaxFilter(int size, const RECT* rect)
{
    if (size % 2 == 0)
        ++size;
    if (size < 3 || !IsCreated())
        return;
    const int half = size / 2;
    const int width = GetWidth(), height = GetHeight();
    RECT area{0, 0, width, height};
    CSkinBitmapBuffer result;
    if (rect) {
        area = RECT{std::clamp<LONG>(rect->left, 0, width), std::clamp<LONG>(rect->top, 0, height),
                    std::clamp<LONG>(rect->right, 0, width), std::clamp<LONG>(rect->bottom, 0, height)};
        // Pixels outside the rectangle must survive, so the result starts as a copy. Without a
        // rectangle every pixel is written and a blank one will do.
        result.CreateFromHBITMAP(m_section, m_name);
    } else {
        result.CreateBlank(width, height, m_name);
    }
    result.SetOriginTag("Source");
    if (!result.IsCreated())
        return;
    using Column = std::array<BYTE, 3>;
    // The maxima of the window's columns, one slot per column, reused round the ring.
    std::vector<Column> ring(static_cast<size_t>(size));
    const auto columnMax = [&](int x, int y) {
        Column m{0, 0, 0};
        // A column outside the area counts as zero, which never raises a maximum.
        if (x < area.left || x >= area.right)
            return m;
        for (int yy = std::max<int>(y - half, area.top); yy <= std::min<int>(y + half, area.bottom - 1); ++yy) {
            const BYTE* p = GetPixelPtr(x, yy);
            for (int c = 0; c < 3; ++c)
                m[c] = std::max(m[c], p[c]);
        }
        return m;
    };
    for (int y = area.top; y < area.bottom; ++y) {
        // Loads all but the last column of the row's first window. With size 3 these are left - 1
        // and left, in slots 0 and 1.
        for (int i = 0; i < size - 1; ++i)
            ring[static_cast<size_t>(i)] = columnMax(area.left - half + i, y);
        for (int x = area.left; x < area.right; ++x) {
            // Overwrites the column that has just left the window. With size 3, x = left fills
            // slot 2, and x = left + 1 reuses slot 0, which held left - 1.
            ring[static_cast<size_t>((x - area.left + size - 1) % size)] = columnMax(x + half, y);
            Column m{0, 0, 0};
            for (const Column& column : ring)
                for (int c = 0; c < 3; ++c)
                    m[c] = std::max(m[c], column[c]);
            // Written to a separate bitmap, since neighbouring windows still need the unfiltered
            // pixels.
            std::copy(m.begin(), m.end(), result.GetPixelPtr(x, y));
        }
    }
    // Hands over the section without copying; the mask and key colour are reset on the way.
    TakeOver(result);
}
