#pragma once
// Text measured in pixels on one shared memory device context, and the
// layouts built on it: aligned table columns and paths shortened to a width.

#include "platform/mfc/Afx.h"

// Creates the shared context; MeasureText creates it on first use otherwise.
void CreateSharedMemDC();
SIZE MeasureText(const CString& text, HFONT font);
SIZE MeasureTextOnDC(const CString& text, HDC dc);
// The negative logical height of a font of that many tenths of a point.
int PointSizeToHeight(int tenthsOfPoint);

// Each row is split at the separator (trimmed); every cell is padded with
// blanks to its column's pixel width and the cells are joined by the
// separator again. Rows that split into nothing are dropped.
void AlignColumns(CStringArray& rows, const CString& separator, int columnCount, HFONT font);
// Replaces the folders just before the file name by "..." until the path fits.
CString ShortenPathToWidth(const CString& path, int width, HDC dc);
