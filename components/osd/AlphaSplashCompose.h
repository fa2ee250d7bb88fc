#pragma once
// The display's picture at a fade level: its foreground over its background,
// both scaled by the level, byte for byte what blending the two at that level
// over a clear picture gives. Only the columns of each row where a layer is
// not clear are worked (the band's open ends and the rows without text are
// clear in the foreground, the far ends of the band in both), and a
// background row like the one above is scaled once. User-interface thread,
// under the window's lock like the bitmaps.

#include "skin/controls/images/Bitmap_Alpha.h"

#include <cstdint>
#include <vector>

class AlphaSplashComposer {
public:
    // Notes where each layer has pixels that are not clear; after the layers
    // are drawn. Bitmaps cleared since then may be composed without it.
    void Survey(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground);
    // Layers missing or of another size than the combined bitmap leave it clear.
    void Compose(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground, int level,
                 CBitmap_Alpha& combined);

private:
    // Columns [begin, end) of a row: every pixel outside them is clear.
    struct Columns {
        int begin = 0;
        int end = 0;
    };
    struct Row {
        Columns background;
        Columns foreground;
        bool backgroundRepeats = false;  // the background row is the one above's
    };
    Row RowAt(int y, int width) const;

    int m_width = 0;
    std::vector<Row> m_rows;
    std::vector<uint32_t> m_scaled;  // a background row at the level
};
