#pragma once
// The display's picture at a fade level: its foreground over its background,
// both scaled by the level, byte for byte what blending the two at that level
// over a clear picture gives. Only the columns of each row where a layer is
// not clear are worked: the band's open ends and the rows without text are
// clear in the foreground, the far ends of the band in both. User-interface
// thread, under the window's lock like the bitmaps.

#include "skin/controls/images/Bitmap_Alpha.h"

#include <vector>

class AlphaSplashComposer {
public:
    // Notes where each layer has pixels that are not clear; after the layers
    // are drawn. Bitmaps cleared since then may be composed without it.
    void Survey(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground);
    // Layers missing or of another size than the combined bitmap leave it clear.
    void Compose(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground, int level,
                 CBitmap_Alpha& combined) const;

private:
    // Columns [begin, end) of a row: every pixel outside them is clear.
    struct Columns {
        int begin = 0;
        int end = 0;
    };
    static std::vector<Columns> LitColumns(const CBitmap_Alpha& bitmap);
    static Columns Union(Columns a, Columns b);
    Columns RowOf(const std::vector<Columns>& rows, int y, int width) const;

    int m_width = 0;
    std::vector<Columns> m_background;
    std::vector<Columns> m_foreground;
};
