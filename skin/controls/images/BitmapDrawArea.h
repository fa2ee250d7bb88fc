#pragma once
// Where a bitmap's Draw lands: the requested source part, kept inside the bitmap,
// and the target rectangle at (x, y), kept inside the target's clip box, with the
// source moved along wherever the target lost its left or top.

#include "platform/win32/Types.h"

struct BitmapDrawArea {
    enum Result { kDrawable, kEmptySource, kNoIntersection };

    RECT source{};
    RECT target{};

    // source null: the whole bitmap of width x height.
    Result Compute(HDC dc, int x, int y, const RECT* requested, int width, int height);
    int Width() const { return target.right - target.left; }
    int Height() const { return target.bottom - target.top; }
};
