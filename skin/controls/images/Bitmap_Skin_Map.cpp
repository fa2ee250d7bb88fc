/*
 * Turns the pixels of chosen colours into a GDI region by way of the image library's selection
 * mask. The other calls all end in the vector overload of CreateRegion, which flips the image,
 * selects, converts and flips it back.
 */
#include "skin/controls/images/Bitmap_Skin_Map.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"

CBitmap_Skin_Map::CBitmap_Skin_Map() { SetOriginTag("CBitmap_Skin_Map"); }

bool CBitmap_Skin_Map::CreateRegion(COLORREF color, HRGN& region, RECT& box, int* type)
{
    return CreateRegion(std::vector<COLORREF>{color}, region, box, type);
}

bool CBitmap_Skin_Map::CreateRegion(const std::vector<COLORREF>& colors, HRGN& region, RECT& box, int* type)
{
    if (!IsValid())
        return false;
    if (region)
        DeleteObject(region);
    region = CreateRectRgn(0, 0, 0, 0);
    CxImage& image = MutableImage();
    // The library counts rows from the bottom; flipped, its rows run like window rows.
    image.Flip();
    image.SelectionDelete();
    image.SelectionCreate();
    for (COLORREF color : colors)
        image.SelectionAddColor(CxImage::RGBtoRGBQUAD(color));
    image.SelectionToHRGN(region);
    image.SelectionDelete();
    // The second flip puts the stored rows back in their own order for the next reader.
    image.Flip();
    const int kind = GetRgnBox(region, &box);
    if (type)
        *type = kind;
    // A colour found nowhere gives an empty region, which still counts as success.
    return kind != ERROR;
}

bool CBitmap_Skin_Map::CreateRegionNoBox(COLORREF color, HRGN& region, int* type)
{
    RECT box{};
    return CreateRegion(color, region, box, type);
}

bool CBitmap_Skin_Map::GetColorBox(COLORREF color, RECT& box, int* type)
{
    // Starts null so that CreateRegion has no old region to delete; the new one serves only to get
    // the box.
    HRGN region = nullptr;
    const bool result = CreateRegion(color, region, box, type);
    if (region)
        DeleteObject(region);
    return result;
}
