#include "components/osd/AlphaSplashCompose.h"

#include "platform/win32/gdi/BlendRow.h"

#include <algorithm>
#include <cstring>

namespace {

const uint32_t* Row(const CBitmap_Alpha& bitmap, int y)
{
    return reinterpret_cast<const uint32_t*>(bitmap.GetBits()) + static_cast<size_t>(bitmap.GetWidth()) * y;
}

}  // namespace

std::vector<AlphaSplashComposer::Columns> AlphaSplashComposer::LitColumns(const CBitmap_Alpha& bitmap)
{
    std::vector<Columns> rows(static_cast<size_t>(bitmap.GetHeight()));
    const int width = bitmap.GetWidth();
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const uint32_t* row = Row(bitmap, y);
        int begin = 0, end = width;
        while (begin < end && row[begin] == 0)
            ++begin;
        while (end > begin && row[end - 1] == 0)
            --end;
        rows[static_cast<size_t>(y)] = Columns{begin, end};
    }
    return rows;
}

void AlphaSplashComposer::Survey(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground)
{
    m_width = 0;
    if (!background.IsCreated() || !foreground.IsCreated())
        return;
    m_background = LitColumns(background);
    m_foreground = LitColumns(foreground);
    m_width = background.GetWidth() == foreground.GetWidth() ? background.GetWidth() : 0;
}

AlphaSplashComposer::Columns AlphaSplashComposer::Union(Columns a, Columns b)
{
    if (a.begin == a.end)
        return b;
    if (b.begin == b.end)
        return a;
    return Columns{std::min(a.begin, b.begin), std::max(a.end, b.end)};
}

AlphaSplashComposer::Columns AlphaSplashComposer::RowOf(const std::vector<Columns>& rows, int y, int width) const
{
    // Unsurveyed (or another size since): the whole row.
    if (width != m_width || static_cast<size_t>(y) >= rows.size())
        return Columns{0, width};
    return rows[static_cast<size_t>(y)];
}

void AlphaSplashComposer::Compose(const CBitmap_Alpha& background, const CBitmap_Alpha& foreground, int level,
                                  CBitmap_Alpha& combined) const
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
    for (int y = 0; y < height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(combined.GetBits()) + static_cast<size_t>(width) * y;
        const Columns back = RowOf(m_background, y, width), front = RowOf(m_foreground, y, width);
        const Columns both = Union(back, front);
        // The background at the level over clear is the background scaled;
        // a clear foreground pixel leaves what lies beneath.
        std::memset(out, 0, static_cast<size_t>(both.begin) * sizeof(uint32_t));
        std::memset(out + both.end, 0, static_cast<size_t>(width - both.end) * sizeof(uint32_t));
        quorix::gdi::ScalePremultipliedRow(Row(background, y) + both.begin, out + both.begin, both.end - both.begin,
                                           constant);
        quorix::gdi::BlendPremultipliedRow(Row(foreground, y) + front.begin, out + front.begin,
                                           front.end - front.begin, constant);
    }
}
