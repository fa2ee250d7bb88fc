#pragma once
// Inside our GDI: the glyphs of one font, rasterised once and then copied for every
// string, the way Win32 draws text: one advance per character, no
// shaping. Strings of scripts that need shaping go through Qt's text engine instead.

#include "platform/win32/Types.h"

#include <QFont>
#include <QString>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace quorix::gdi {

struct Glyph {
    int advance = 0;
    int left = 0;  // coverage box relative to the pen on the baseline
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<BYTE> coverage;  // width x height
};

class FontGlyphCache {
public:
    // overstrike: each glyph struck again one pixel to the right (see FontOverstrike.h).
    FontGlyphCache(const QFont& font, int ascent, int height, bool overstrike);

    // Held while glyphs are used: a font may be drawn from more than one thread.
    std::mutex& Mutex() { return m_mutex; }
    const Glyph& Get(char32_t ch);
    // Sum of the advances of text, which must be simple (see IsSimpleText).
    int Width(const QString& text);

private:
    QFont m_font;
    int m_ascent;
    int m_height;
    bool m_overstrike;
    std::mutex m_mutex;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

// Text that needs no shaping: no joining scripts, no combining marks.
bool IsSimpleText(const QString& text);

}  // namespace quorix::gdi
