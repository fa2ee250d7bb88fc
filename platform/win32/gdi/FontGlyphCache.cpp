/*
 * Turns characters into cropped 8-bit coverage boxes, kept in a map by code point, and adds up
 * their advances to measure a string. A miss in the map draws the character with QPainter into a
 * scratch image, finds the inked box and stores it; later requests copy nothing and draw nothing.
 * The map is changed without locking here, so callers hold Mutex() for as long as they use a
 * glyph. IsSimpleText is the test a string has to pass first.
 */
#include "platform/win32/gdi/FontGlyphCache.h"

#include <algorithm>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace quorix::gdi {
namespace {

// Enough for every glyph a skin shows; a font that wants more starts over.
constexpr size_t kMaxGlyphs = 4096;

bool NeedsShaping(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) ||  // Hebrew, Arabic, Syriac, Thaana, N'Ko
           (c >= 0x0900 && c <= 0x0DFF) ||  // Indic scripts
           (c >= 0x0E00 && c <= 0x0FFF) ||  // Thai, Lao, Tibetan
           (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
           (c >= 0x1780 && c <= 0x17FF) ||  // Khmer
           (c >= 0xFB1D && c <= 0xFEFF);    // presentation forms
}

}  // namespace

FontGlyphCache::FontGlyphCache(const QFont& font, int ascent, int height, bool overstrike)
    : m_font(font), m_ascent(ascent), m_height(height), m_overstrike(overstrike)
{
}

// The reference survives later insertions, since an unordered_map does not move its elements, but
// not the clear() that a miss on a full cache makes. Finish with one glyph before asking for the
// next.
const Glyph& FontGlyphCache::Get(char32_t ch)
{
    if (auto it = m_glyphs.find(ch); it != m_glyphs.end())
        return it->second;
    if (m_glyphs.size() >= kMaxGlyphs)
        m_glyphs.clear();
    Glyph glyph;
    const QString text = QString::fromUcs4(&ch, 1);
    glyph.advance = QFontMetrics(m_font).horizontalAdvance(text);
    // Control characters keep their advance but get no coverage.
    if (ch >= 0x20) {
        // Room for glyphs that reach beyond their advance or their cell.
        const int pad = m_height / 2 + 2;
        // With a height of 16 the pad is 10: the pen stands at x = 10 and the baseline at y = 10 +
        // ascent.
        QImage image(glyph.advance + 2 * pad, m_height + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        {
            QPainter painter(&image);
            const bool antialias = !(m_font.styleStrategy() & QFont::NoAntialias);
            painter.setRenderHint(QPainter::TextAntialiasing, antialias);
            painter.setFont(m_font);
            painter.setPen(Qt::white);
            painter.drawText(QPointF(pad, pad + m_ascent), text);
        }
        // The box starts inside out, so x1 stays -1 when nothing was inked, as for a space.
        int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(row[x])) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
        if (x1 >= 0) {
            glyph.left = x0 - pad;
            glyph.top = y0 - pad - m_ascent;
            glyph.width = x1 - x0 + 1;
            glyph.height = y1 - y0 + 1;
            const int strike = m_overstrike ? 1 : 0;
            glyph.width += strike;
            glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
            for (int y = 0; y < glyph.height; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y0 + y));
                for (int x = 0; x < glyph.width; ++x) {
                    // The added last column has no pixel of its own, only its left neighbour's.
                    // Taking the larger value, not the sum, keeps coverage within a byte.
                    const int own = x < glyph.width - strike ? qAlpha(row[x0 + x]) : 0;
                    const int struck = strike && x > 0 ? qAlpha(row[x0 + x - 1]) : 0;
                    glyph.coverage[static_cast<size_t>(y * glyph.width + x)] = static_cast<BYTE>(std::max(own, struck));
                }
            }
        }
    }
    return m_glyphs.emplace(ch, std::move(glyph)).first->second;
}

int FontGlyphCache::Width(const QString& text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += Get(c).advance;
    return width;
}

bool IsSimpleText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x0300)
            continue;
        // Half a pair does not tell the character, so it is not classified.
        if (c.isSurrogate())
            continue;
        if (NeedsShaping(c.unicode()) || c.category() == QChar::Mark_NonSpacing ||
            c.category() == QChar::Mark_Enclosing || c.category() == QChar::Mark_SpacingCombining)
            return false;
    }
    return true;
}

}  // namespace quorix::gdi
