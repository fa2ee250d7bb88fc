#pragma once
// How the on-screen display looks and times its fades: read from the
// settings, or taken from the preview record the options dialog fills.

#include "platform/mfc/Afx.h"

class CConfigTree;

// What the options dialog edits while it previews the display; it writes
// single fields directly.
struct AlphaSplashPreviewSettings {
    int width = 70;              // percent of the screen width
    float height = 3.1f;         // without the borders, percent of the screen height
    float verticalOffset = 3.0f;  // top, percent of the free screen height
    BYTE borderHeight = 2;       // pixels
    int fadeWidth = 75;          // side fade, percent of the window width
    int maximumAlpha = 100;      // percent
    BYTE alignment = 2;          // 0 left, 1 centre, 2 right
    CString fontFaceName = "Courier New";
    int fontStyle = 2;           // 0 regular, 1 italic, 2 bold, 3 bold italic
    int fontCase = 0;            // 0 unchanged, 1 capital at each word start, 2 upper, 3 lower
    int fontSizeOffset = 15;     // percent added to the base size
    int fontVerticalOffset = 0;  // text shift downwards, percent of the text-area height
    int outlineSize = 1;         // pixels
    COLORREF colorText = 0xFFFFFF;
    COLORREF colorTextOutline = 0x000000;
    COLORREF colorBorder = 0xFFFFFF;
    COLORREF colorBackgroundFade = 0x2A2A2A;
    COLORREF colorBackgroundSolid = 0x2A2A2A;
};

// The look together with the timing, in milliseconds.
struct AlphaSplashConfig {
    AlphaSplashPreviewSettings look;
    bool permanent = false;
    int fadeIn = 1450;
    int hold = 750;
    int fadeOut = 4250;
};

// The keys under "quorix_cfg/alpha_splash".
AlphaSplashConfig ReadAlphaSplashConfig(CConfigTree& settings);
// A preview shows the record's look at once and keeps it up.
AlphaSplashConfig PreviewAlphaSplashConfig(const AlphaSplashPreviewSettings& look);
