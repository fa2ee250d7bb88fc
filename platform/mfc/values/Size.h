/*
 * Adds, subtracts, negates and compares width and height pairs field by field, without range
 * checks, so negative extents are kept as they are.
 */
#pragma once
// CSize: a SIZE with arithmetic.

#include "platform/win32/Types.h"

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
    CSize(SIZE initSize) : SIZE(initSize) {}
    // Explicit, so that a point does not turn into a size unnoticed.
    explicit CSize(POINT initPt) : SIZE{initPt.x, initPt.y} {}
    // The low word is cx, the high word cy, both signed.
    explicit CSize(DWORD dwSize)
        : SIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))} {}

    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
    // The compound operators return nothing, so they cannot be chained or used as a value.
    void operator+=(SIZE size) { cx += size.cx, cy += size.cy; }
    void operator-=(SIZE size) { cx -= size.cx, cy -= size.cy; }
    void SetSize(int CX, int CY) { cx = CX, cy = CY; }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};
