#pragma once
// Fonts by point size, with only face, weight, underline and strike-out set.
// The font object's old font, if any, is deleted first.

#include "platform/mfc/gdi/Font.h"

// Size in tenths of a point, converted with the screen's pixels per inch.
void CreatePointFontEx(CFont& font, int tenthsOfPoint, const char* face, bool underline, bool strikeOut, bool bold);
// Size in whole points: height -(points x pixels per inch / 72).
void CreateFontByPointSize(CFont& font, int points, const char* face, bool underline, bool strikeOut, bool bold);
