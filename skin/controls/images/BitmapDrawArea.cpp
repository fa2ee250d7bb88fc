#include "skin/controls/images/BitmapDrawArea.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"

#include <algorithm>

BitmapDrawArea::Result BitmapDrawArea::Compute(HDC dc, int x, int y, const RECT* requested, int width, int height)
{
    RECT clip{};
    GetClipBox(dc, &clip);
    RECT src = requested ? *requested : RECT{0, 0, width, height};
    // A source reaching past the bitmap keeps its pixels where they would have been:
    // what lies left of or above the bitmap is dropped from the target as well.
    if (src.left < 0) {
        x -= src.left;
        src.left = 0;
    }
    if (src.top < 0) {
        y -= src.top;
        src.top = 0;
    }
    src.right = std::min<LONG>(src.right, width);
    src.bottom = std::min<LONG>(src.bottom, height);
    if (src.right <= src.left || src.bottom <= src.top)
        return kEmptySource;
    const RECT wanted{x, y, x + (src.right - src.left), y + (src.bottom - src.top)};
    if (!IntersectRect(&target, &wanted, &clip))
        return kNoIntersection;
    source.left = src.left + (target.left - wanted.left);
    source.top = src.top + (target.top - wanted.top);
    source.right = source.left + Width();
    source.bottom = source.top + Height();
    return kDrawable;
}
