#pragma once
// Inside our GDI: logical fonts turned into Qt fonts, and the metrics text layout uses.

#include "platform/win32/gdi/GdiObject.h"

#include <QFontMetrics>

namespace quorix::gdi {

struct DeviceContext;

std::unique_ptr<FontObject> MakeFont(const LOGFONTA& lf);
FontObject* StockFont(int index);
// The font selected into a DC (the system font when none was selected).
FontObject* DcFont(const DeviceContext& dc);
TEXTMETRICA Metrics(const FontObject& font);
const QFontMetrics& FontMetrics(const FontObject& font);

}  // namespace quorix::gdi
