/*
 * Does rectangle arithmetic in place on four plain coordinates. Moving, resizing and comparing
 * mostly come down to a few base methods, OffsetRect, the four-argument InflateRect and EqualRect,
 * to which other overloads and operators forward. Edges may end up crossed; that counts as empty
 * and stays so until NormalizeRect is called. Intersection and union take two sources, store the
 * result in the object and report whether it has any area.
 */
#pragma once
// CRect: a RECT with the usual geometry. Right and bottom are exclusive.

#include <algorithm>

#include "platform/mfc/values/Point.h"
#include "platform/mfc/values/Size.h"
#include "platform/win32/Types.h"

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& srcRect) : RECT(srcRect) {}
    // Dereferences the pointer at once, so it must not be null.
    CRect(LPCRECT lpSrcRect) : RECT(*lpSrcRect) {}
    CRect(POINT point, SIZE size) : RECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // The corners alias the rectangle's own fields, so they can be assigned to.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    // Relies on right and bottom lying next to each other in RECT, in the order of a point's x and
    // y.
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    // Stricter than IsRectEmpty: {5, 5, 5, 5} is empty but not null.
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // {0, 0, 10, 10} contains (0, 0) and (9, 9) but not (10, 10), so two rectangles that share an
    // edge do not both claim a point on it.
    BOOL PtInRect(POINT point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }

    void SetRect(int x1, int y1, int x2, int y2) { left = x1, top = y1, right = x2, bottom = y2; }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT lpSrcRect) { *static_cast<RECT*>(this) = *lpSrcRect; }
    BOOL EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }

    void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    // Each amount pushes its own edge outwards: {10, 10, 20, 20} inflated by (2, 3) becomes {8, 7,
    // 22, 23}, 4 wider and 6 taller.
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    // Shrinking does not stop at zero size: {0, 0, 10, 10} deflated by 6 becomes {6, 6, 4, 4},
    // which IsRectEmpty reports as empty.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(LPCRECT r) { InflateRect(-r->left, -r->top, -r->right, -r->bottom); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    void OffsetRect(int x, int y) { left += x, right += x, top += y, bottom += y; }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // right has to be set first, while Width() can still use the old left.
    void MoveToX(int x) { right = Width() + x, left = x; }
    void MoveToY(int y) { bottom = Height() + y, top = y; }
    void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

    // FALSE, and an empty rectangle, when the two do not overlap.
    BOOL IntersectRect(LPCRECT r1, LPCRECT r2)
    {
        // Built apart because a source may be this object, as in operator&=. Rectangles that only
        // touch, with x ranges 0 to 10 and 10 to 20, get left 10 and right 10 and so count as not
        // overlapping.
        CRect r(std::max(r1->left, r2->left), std::max(r1->top, r2->top), std::min(r1->right, r2->right),
                std::min(r1->bottom, r2->bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // Empty rectangles do not count; FALSE when both are empty.
    BOOL UnionRect(LPCRECT r1, LPCRECT r2)
    {
        const bool e1 = CRect(r1).IsRectEmpty(), e2 = CRect(r2).IsRectEmpty();
        if (e1 && e2) {
            SetRectEmpty();
            return FALSE;
        }
        // Without this case an empty {0, 0, 0, 0} would stretch the union to the origin.
        if (e1 || e2) {
            CopyRect(e1 ? r2 : r1);
            return TRUE;
        }
        // The arguments are all computed before SetRect stores anything, so r1 or r2 may be this
        // object.
        SetRect(std::min(r1->left, r2->left), std::min(r1->top, r2->top), std::max(r1->right, r2->right),
                std::max(r1->bottom, r2->bottom));
        return TRUE;
    }

    bool operator==(const RECT& r) const { return EqualRect(&r); }
    bool operator!=(const RECT& r) const { return !EqualRect(&r); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    void operator&=(const RECT& r) { IntersectRect(this, &r); }
    void operator|=(const RECT& r) { UnionRect(this, &r); }
    CRect operator+(POINT point) const { return CRect(left + point.x, top + point.y, right + point.x, bottom + point.y); }
    CRect operator-(POINT point) const { return CRect(left - point.x, top - point.y, right - point.x, bottom - point.y); }
    CRect operator&(const RECT& r) const
    {
        CRect out;
        out.IntersectRect(this, &r);
        return out;
    }
    CRect operator|(const RECT& r) const
    {
        CRect out;
        out.UnionRect(this, &r);
        return out;
    }
};
