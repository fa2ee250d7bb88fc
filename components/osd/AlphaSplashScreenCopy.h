#pragma once
// The copy of the screen beneath the display, over which it paints itself
// where no compositor blends it. Kept as 32-bit pixels whose fourth byte is
// 0, what a 24-bit copy gives on a 32-bit surface, so that each paint puts it
// down as whole rows. User-interface thread.

#include "platform/win32/Gdi.h"

#include <cstdint>
#include <vector>

class AlphaSplashScreenCopy {
public:
    // Copies the screen's area (screen coordinates); an empty area leaves no
    // copy, one the screen cannot give a black one.
    void Take(const RECT& area);
    // Whether the copy reaches the right and bottom of a window of this size.
    bool Covers(int width, int height) const { return m_width >= width && m_height >= height; }
    // At the target's origin; nothing when there is no copy.
    void Draw(HDC target) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;  // rows from the top
};
