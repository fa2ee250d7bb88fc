#pragma once
// A line of text drawn over a panel of a skinned window: its place, font,
// format and optional background.

#include "platform/mfc/Afx.h"
#include "skin/controls/images/FontHandle.h"
#include "skin/manager/elements/SkinPartRegion.h"

struct SkinPanel;

struct SkinTextLabel {
    bool bVisible = false;
    bool bEnabled = false;
    CString strText;
    CFontHandle font;
    UINT nFormat = 0;  // DrawText flags beyond the single vertically centred line
    // A solid fill when both colours are equal, else a gradient from left to right.
    bool bBackground = false;
    COLORREF crBackground[2] = {};
    SkinPartRegion region;  // with its bounding rectangle
    bool bDirty = true;
    SkinPanel* pPanel = nullptr;
};
