#pragma once
// Where the on-screen display lies on a screen of a given size, where its text
// goes inside it, and how large its font is.

#include "components/osd/AlphaSplashSettings.h"

struct AlphaSplashLayout {
    RECT window{};  // screen coordinates
    RECT text{};    // window coordinates
    int fontSize = 0;  // tenths of a point
};

AlphaSplashLayout ComputeAlphaSplashLayout(const AlphaSplashPreviewSettings& look, int screenWidth, int screenHeight);

// The line as the case rule shows it: 1 a capital at the start of each
// space-separated word and small letters elsewhere, 2 upper case, 3 lower case.
CString ApplyAlphaSplashCase(const CString& text, int fontCase);
