#pragma once
// The tag language of rich tips: lays a tagged text out in lines of runs
// (fonts, colours, alignment, breaks, tabs and rules) and draws it.

#include "platform/mfc/Afx.h"
#include "platform/win32/gdi/FontTypes.h"

struct PPTipTextStyle {
    LOGFONTA font{};
    const COLORREF* colors = nullptr;  // the tooltip's 26 colour slots
    int width = 0;                     // the tip's width, for rules given in percent
};

// The size of the laid-out text; with draw set it is also drawn from origin.
SIZE PPTipText(HDC dc, const CString& text, const PPTipTextStyle& style, POINT origin, bool draw);
