/*
 * Builds the faded picture row by row from two premultiplied layers. Survey records the span of
 * non-clear pixels per row and whether a background row repeats the one above; Compose uses these
 * notes to scale, copy and blend only those spans. Without a matching survey it works on whole
 * rows, with the same result but more work. Drawing new pixels into a layer makes the notes stale,
 * so Survey has to run again before the next Compose.
 */
#include "components/osd/AlphaSplashCompose.h"

#include "platform/win32/gdi/BlendRow.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows are taken as 32-bit pixels packed without padding, so row y starts width * y pixels in.
uint32_t* Pixels(const CBitmap_Alpha& bitmap, int y)
{
    return reinterpret_cast<uint32_t*>(bitmap.GetBits()) + static_cast<size_t>(bitmap.GetWidth()) * y;
}

// A template because the composer's Columns type is private and cannot be named here. For pixels 0
// 0 5 0 7 0 0 0 the result is {2, 5}: clear pixels inside the span stay in it. A wholly clear row
// gives {width, width}, which is empty.
template <class Columns>
Columns LitColumns(const uint32_t* row, int width)
{
    int begin = 0, end = width;
    while (begin < end && row[begin] == 0)
        ++begin;
    while (end > begin && row[end - 1] == 0)
        --end;
    return Columns{begin, end};
}

}  // namespace

void AlphaSplashComposer::Survey(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground)
{
    // Forgotten first, so that an early return leaves no survey and RowAt falls back to whole
    // rows.
    m_width = 0;
    m_rows.clear();
    const int width = background.GetWidth(), height = background.GetHeight();
    if (!background.IsCreated() || !foreground.IsCreated() || foreground.GetWidth() != width ||
        foreground.GetHeight() != height)
        return;
    m_rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        Row& row = m_rows[static_cast<size_t>(y)];
        row.background = LitColumns<Columns>(Pixels(background, y), width);
        row.foreground = LitColumns<Columns>(Pixels(foreground, y), width);
        row.backgroundRepeats =
            y > 0 && std::memcmp(Pixels(background, y), Pixels(background, y - 1), static_cast<size_t>(width) * 4) == 0;
    }
    m_width = width;
}

AlphaSplashComposer::Row AlphaSplashComposer::RowAt(int y, int width) const
{
    // Unsurveyed (or another size since): the whole row.
    if (width != m_width || static_cast<size_t>(y) >= m_rows.size())
        return Row{{0, width}, {0, width}, false};
    return m_rows[static_cast<size_t>(y)];
}

void AlphaSplashComposer::Compose(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground, int level,
                                  CBitmap_Alpha& combined)
{
    const int width = combined.GetWidth(), height = combined.GetHeight();
    if (!combined.IsCreated())
        return;
    if (!background.IsCreated() || !foreground.IsCreated() || background.GetWidth() != width ||
        foreground.GetWidth() != width || background.GetHeight() != height || foreground.GetHeight() != height) {
        std::memset(combined.GetBits(), 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        return;
    }
    const auto constant = static_cast<uint32_t>(std::clamp(level, 0, 255));
    // The buffer carries the last scaled row over to the rows that repeat it. Row 0 is never
    // marked as a repeat, so it is filled before it is reused, and equal rows have equal spans, so
    // the part needed is there.
    m_scaled.resize(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const Row row = RowAt(y, width);
        const Columns back = row.background, front = row.foreground;
        const size_t lit = static_cast<size_t>(back.end - back.begin);
        // The background at the level over clear is the background scaled;
        // a clear foreground pixel leaves what lies beneath.
        if (!row.backgroundRepeats)
            quorix::gdi::ScalePremultipliedRow(Pixels(background, y) + back.begin, m_scaled.data() + back.begin,
                                               back.end - back.begin, constant);
        uint32_t* out = Pixels(combined, y);
        // The three writes cover the row exactly: with a width of 8 and the span {2, 5} they are 8
        // bytes clear, 12 copied and 12 clear. The whole row must be written before the blend,
        // because the foreground may reach beyond the background's span.
        std::memset(out, 0, static_cast<size_t>(back.begin) * 4);
        std::memcpy(out + back.begin, m_scaled.data() + back.begin, lit * 4);
        std::memset(out + back.end, 0, static_cast<size_t>(width - back.end) * 4);
        quorix::gdi::BlendPremultipliedRow(Pixels(foreground, y) + front.begin, out + front.begin,
                                           front.end - front.begin, constant);
    }
}
