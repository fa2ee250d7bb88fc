#pragma once
// Rectangle helpers. Right and bottom edges are exclusive.

#include "platform/win32/Types.h"

void SetRectXYWH(RECT& rect, int x, int y, int width, int height);
RECT MakeRectXYWH(int x, int y, int width, int height);
void OffsetRectBy(RECT& rect, int dx, int dy);
int RectWidth(const RECT& rect);
int RectHeight(const RECT& rect);
void MoveRectTo(RECT& rect, int x, int y);
RECT RectAtOrigin(const RECT& rect);

// How a lies to b: 0 apart, 1 equal, 2 a inside b, 3 a contains b, 4 overlap.
int CompareRects(RECT a, RECT b);
bool IsRectInside(RECT a, RECT b);
// For rectangles that are apart: vertical 1 (ranges overlap), 2 (a above b)
// or 3 (a below b); horizontal 1, 4 (a left of b) or 5 (a right of b).
bool GetRectAdjacency(RECT a, RECT b, int& horizontal, int& vertical);
