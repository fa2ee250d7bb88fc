/*
 * Answers shape questions for the skin checks with temporary GDI regions, which are deleted before
 * returning; the regions passed in stay the caller's. A null region matches nothing, not even
 * another null one.
 */
#include "skin/manager/loading/SkinRegionChecks.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/drawing/RectUtils.h"

bool IsRegionRectangular(HRGN region, const RECT& box)
{
    if (!region)
        return false;
    HRGN rect = CreateRectRgn(box.left, box.top, box.right, box.bottom);
    const bool equal = AreRegionsEqual(region, rect);
    DeleteObject(rect);
    return equal;
}

bool AreRectsApart(const RECT& a, const RECT& b)
{
    return CompareRects(a, b) == 0;
}

bool AreRegionsEqual(HRGN a, HRGN b)
{
    if (!a || !b)
        return false;
    HRGN difference = CreateRectRgn(0, 0, 0, 0);
    // Exclusive-or keeps the pixels that belong to just one region, so an empty result means
    // equality. A failed call gives ERROR and counts as unequal.
    const int kind = CombineRgn(difference, a, b, RGN_XOR);
    DeleteObject(difference);
    return kind == NULLREGION;
}
