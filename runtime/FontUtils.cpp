/*
 * Builds GDI fonts from a size in tenths of a point or in whole points; both ways end in Replace,
 * which swaps the caller's handle.
 */
#include "runtime/FontUtils.h"

#include "platform/win32/Font.h"
#include "platform/win32/FontTypes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiRect.h"
#include "runtime/TextMeasure.h"

#include <cstring>

namespace {

void Replace(HFONT& font, int height, const char* face, bool underline, bool strikeOut, bool bold)
{
    // The handle must be null or a live font on entry, and the old font is gone even if creation
    // fails.
    if (font)
        DeleteObject(font);
    LOGFONTA description{};
    description.lfHeight = height;
    description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    description.lfUnderline = underline ? 1 : 0;
    description.lfStrikeOut = strikeOut ? 1 : 0;
    // The zeroed structure keeps the last byte 0, so an overlong name is cut but terminated.
    std::strncpy(description.lfFaceName, face ? face : "", LF_FACESIZE - 1);
    font = CreateFontIndirectA(&description);
}

}  // namespace

void CreatePointFontEx(HFONT& font, int tenthsOfPoint, const char* face, bool underline, bool strikeOut, bool bold)
{
    Replace(font, PointSizeToHeight(tenthsOfPoint), face, underline, strikeOut, bold);
}

void CreateFontByPointSize(HFONT& font, int points, const char* face, bool underline, bool strikeOut, bool bold)
{
    const HDC screen = CreateCompatibleDC(nullptr);
    // Negative asks for character height, not cell height: 12 points at 96 dpi give -16.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    DeleteDC(screen);
    Replace(font, height, face, underline, strikeOut, bold);
}
