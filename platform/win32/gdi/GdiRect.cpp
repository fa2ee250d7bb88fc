/*
 * Tests and combines rectangles held in caller-owned RECTs, without any shared state. The
 * combining functions build on IsRectEmpty, and SubtractRect on IntersectRect; when nothing is
 * left they store an all-zero rectangle and return FALSE. Null pointers make a function return
 * FALSE, except that IsRectEmpty counts null as empty. MulDiv is separate integer scaling with
 * rounding.
 */
#include "platform/win32/gdi/GdiRect.h"

#include <algorithm>
#include <cmath>

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (!lprcDst || !lprcSrc)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

// Inverted rectangles count as empty too, not only those of zero size.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* r, POINT pt)
{
    // A point on the left or top edge is inside, one on the right or bottom edge is not, so
    // adjoining rectangles never share a point.
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    *r = RECT{r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
    return TRUE;
}

// Each side moves by dx or dy, so the width grows by 2 * dx. Negative values shrink and may invert
// the rectangle: (0, 0, 10, 10) by -6 becomes (6, 6, 4, 4), which IsRectEmpty reports as empty.
BOOL InflateRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    *r = RECT{r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Built in a local first, so dst may be the same rectangle as a or b. Rectangles that merely
    // touch give zero width or height and so count as not intersecting.
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // An empty rectangle adds nothing, wherever it lies: (0, 0, 0, 0) with (10, 10, 20, 20) gives
    // the second one, not (0, 0, 20, 20).
    if (IsRectEmpty(a)) {
        *dst = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT overlap;
    // Taking (60, -10, 200, 80) from (0, 0, 100, 50) overlaps in (60, 0, 100, 50), which spans the
    // full height and reaches the right side, so (0, 0, 60, 50) remains. A cut through the middle
    // or a corner leaves a unchanged.
    if (IntersectRect(&overlap, a, b)) {
        // Only a cut through a whole side leaves a rectangle.
        if (overlap.top == r.top && overlap.bottom == r.bottom) {
            if (overlap.left == r.left)
                r.left = overlap.right;
            else if (overlap.right == r.right)
                r.right = overlap.left;
        } else if (overlap.left == r.left && overlap.right == r.right) {
            if (overlap.top == r.top)
                r.top = overlap.bottom;
            else if (overlap.bottom == r.bottom)
                r.bottom = overlap.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    // Rounded half away from zero, as Win32 rounds.
    const int64_t product = int64_t{nNumber} * nNumerator;
    // Adding half the denominator before dividing rounds the magnitude, and the sign is put back
    // afterwards: 5 * 3 / 2 gives (15 + 1) / 2 = 8, and -5 * 3 / 2 gives -8.
    int64_t result = (std::llabs(product) + std::llabs(int64_t{nDenominator}) / 2) / std::llabs(int64_t{nDenominator});
    if ((product < 0) != (nDenominator < 0))
        result = -result;
    // -1 is also a possible true result, so callers cannot tell it from a failure by the value
    // alone.
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}
