#pragma once
// Icon files whose pictures are all 32-bit DIBs with an alpha channel of their
// own (as the program's icons are drawn) are read here: Qt reads icons only
// through its icon plug-in, and the first icon scanned every image plug-in
// and loaded one (2-4 ms before the main window's first frame). Any other
// icon file is left to Qt.

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace quorix::gdi {

// The picture of the icon file whose width is nearest to `width` (the first
// of those as near); null when a picture of the file is of another kind,
// has no alpha at all, or the file is damaged.
QImage ReadIconFile32(const uint8_t* data, size_t size, int width);

}  // namespace quorix::gdi
