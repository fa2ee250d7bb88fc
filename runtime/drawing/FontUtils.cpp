/*
 * Fills a font description and replaces the font a CFont holds. CreatePointFontEx hands over
 * tenths of a point for CreatePointFontIndirect to convert, while CreateFontByPointSize computes
 * the pixel height itself.
 */
#include "runtime/drawing/FontUtils.h"

#include "platform/win32/gdi/FontTypes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"

#include <cstring>

namespace {

LOGFONTA Describe(int height, const char* face, bool underline, bool strikeOut, bool bold)
{
    LOGFONTA description{};
    description.lfHeight = height;
    description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    description.lfUnderline = underline ? 1 : 0;
    description.lfStrikeOut = strikeOut ? 1 : 0;
    // The zeroed structure supplies the terminator; longer names are cut.
    std::strncpy(description.lfFaceName, face ? face : "", LF_FACESIZE - 1);
    return description;
}

}  // namespace

void CreatePointFontEx(CFont& font, int tenthsOfPoint, const char* face, bool underline, bool strikeOut, bool bold)
{
    font.DeleteObject();
    const LOGFONTA description = Describe(tenthsOfPoint, face, underline, strikeOut, bold);
    font.CreatePointFontIndirect(&description);
}

void CreateFontByPointSize(CFont& font, int points, const char* face, bool underline, bool strikeOut, bool bold)
{
    const HDC screen = CreateCompatibleDC(nullptr);
    // A negative height asks for character height without internal leading: 12 points at 96 dots
    // per inch give -16.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    DeleteDC(screen);
    font.DeleteObject();
    const LOGFONTA description = Describe(height, face, underline, strikeOut, bold);
    font.CreateFontIndirect(&description);
}
