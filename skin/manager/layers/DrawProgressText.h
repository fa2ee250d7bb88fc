#pragma once
// The playlist's loading and arranging progress: a text at the skin's anchor,
// its part left of the percentage in the done colour, the rest in the
// remaining colour.

#include "platform/mfc/Afx.h"

class CSkinMgr;
struct SkinLayer;

// The layers are the caller's (the six playlist layers); percent 0..100.
void DrawProgressText(CSkinMgr& manager, HDC dc, int left, int top, int right, int bottom, SkinLayer* const* layers,
                      int count, const CString& text, float percent, COLORREF done, COLORREF remaining);
// The text rectangle DrawProgressText uses.
RECT GetProgressTextRect(CSkinMgr& manager, HDC dc, const RECT& area, SkinLayer* const* layers, int count,
                         const CString& text);
