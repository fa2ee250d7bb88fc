#pragma once
// Fills, frames, gradients, a smooth curve, a two-colour progress label and
// small region helpers, all drawn on a device context the caller hands in.

#include "platform/win32/Types.h"

#include "platform/mfc/Afx.h"

// Through an opaque empty text output; the background colour is restored.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF color);
void FillSolidRectXYWH(HDC dc, int x, int y, int width, int height, COLORREF color);
void DrawFrameRect(HDC dc, int left, int top, int right, int bottom, int thickness, COLORREF color);

// Direction 1: left to right, one column at a time; 0: top to bottom, one
// row at a time. Curve 0: linear (the last column stops one step short of
// end); 1: cosine. Other values draw nothing.
void FillGradient(HDC dc, int x, int y, int width, int height, COLORREF start, COLORREF end, int direction,
                  int curve);
void FillGradientRect(HDC dc, const RECT& rect, COLORREF start, COLORREF end, int direction, int curve);

// A Bezier curve through points whose x values rise strictly (else nothing
// is drawn and the result is false); showControlPoints marks every point.
bool DrawSmoothCurve(HDC dc, const POINT* points, int count, COLORREF color, int penWidth, bool showControlPoints);

// The text centred in the rectangle, its part left of the percentage in the
// first colour and the rest in the second; a bar instead when the text is
// taller than the rectangle.
void DrawProgressBarText(HDC dc, const RECT& rect, const CString& text, int barHeight, float percent,
                         COLORREF first, COLORREF second);

RECT GetClipBoxRect(HDC dc);
RECT GetRgnBoxRect(HRGN region);
int CombineRgnInto(HRGN a, HRGN b, int mode, bool deleteB);
void OffsetRgnToClipOrigin(HRGN region, HDC dc);
