#pragma once
// The shape rules shared by the skin builders' checks.

#include "platform/win32/Types.h"

// The region covers exactly its bounding box.
bool IsRegionRectangular(HRGN region, const RECT& box);
// No common pixel: rectangles that only share an edge line are apart.
bool AreRectsApart(const RECT& a, const RECT& b);
// The two regions cover the same pixels.
bool AreRegionsEqual(HRGN a, HRGN b);
