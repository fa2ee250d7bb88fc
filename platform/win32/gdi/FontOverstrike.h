#pragma once
// Bold text from a face whose bold member draws no heavier than its regular
// one (such a face keeps only the bold widths) is thickened the way GDI
// emboldens a face without a bold member: every glyph is struck a second
// time one pixel to the right, within the same advances.

#include <QFont>

namespace quorix::gdi {

// True when the font asks for a bold weight and its face's ink is no more
// than a little above the same face's at the regular weight. Decided once
// per face, size and slant.
bool NeedsOverstrike(const QFont& font);

}  // namespace quorix::gdi
