/*
 * Builds, moves and compares rectangles. The comparisons first turn exclusive edges into inclusive
 * ones through Inclusive, so rectangles that merely touch count as apart. GetRectAdjacency and
 * IsRectInside build on CompareRects.
 */
#include "runtime/drawing/RectUtils.h"

namespace {

// Non-empty rectangles are compared with their last pixel row and column.
RECT Inclusive(RECT r)
{
    // {0, 0, 10, 10} becomes {0, 0, 9, 9}. An empty rectangle stays as it is, so {5, 5, 5, 5}
    // compares like the single pixel at 5, 5.
    if (r.right > r.left && r.bottom > r.top) {
        --r.right;
        --r.bottom;
    }
    return r;
}

}  // namespace

void SetRectXYWH(RECT& rect, int x, int y, int width, int height)
{
    rect = {x, y, x + width, y + height};
}

RECT MakeRectXYWH(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

void OffsetRectBy(RECT& rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

int RectWidth(const RECT& rect)
{
    return rect.right - rect.left;
}

int RectHeight(const RECT& rect)
{
    return rect.bottom - rect.top;
}

void MoveRectTo(RECT& rect, int x, int y)
{
    rect = MakeRectXYWH(x, y, RectWidth(rect), RectHeight(rect));
}

RECT RectAtOrigin(const RECT& rect)
{
    return MakeRectXYWH(0, 0, RectWidth(rect), RectHeight(rect));
}

int CompareRects(RECT a, RECT b)
{
    a = Inclusive(a);
    b = Inclusive(b);
    // With right edge 10 against left edge 10 this compares 9 with 10: apart.
    if (a.top > b.bottom || a.bottom < b.top || a.right < b.left || a.left > b.right)
        return 0;
    // Equality goes first because equal rectangles would also pass the two tests below.
    if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
        return 1;
    if (a.top >= b.top && a.bottom <= b.bottom && a.left >= b.left && a.right <= b.right)
        return 2;
    if (a.top <= b.top && a.bottom >= b.bottom && a.left <= b.left && a.right >= b.right)
        return 3;
    return 4;
}

bool IsRectInside(RECT a, RECT b)
{
    const int relation = CompareRects(a, b);
    return relation == 1 || relation == 2;
}

bool GetRectAdjacency(RECT a, RECT b, int& horizontal, int& vertical)
{
    // CompareRects shrinks its own copies, so a and b must still be unshrunk here. On false the
    // outputs stay untouched.
    if (CompareRects(a, b) != 0)
        return false;
    a = Inclusive(a);
    b = Inclusive(b);
    vertical = 1;
    if (a.bottom < b.top)
        vertical = 2;
    else if (a.top > b.bottom)
        vertical = 3;
    horizontal = 1;
    if (a.right < b.left)
        horizontal = 4;
    else if (a.left > b.right)
        horizontal = 5;
    return true;
}
