#pragma once
// A colour map of a skin: each part of an element painted in one fixed colour, from
// which the region of one exact colour is built (hit areas and window shapes).

#include "skin/controls/images/Bitmap_Skin.h"

#include <vector>

class CBitmap_Skin_Map : public CBitmap_Skin {
public:
    CBitmap_Skin_Map();

    // The pixels of exactly the colour as a region in top-down coordinates; the
    // handle's old region is deleted, the caller owns the new one. The type is
    // GetRgnBox's (1 empty, 2 one rectangle, 3 complex); false when it is 0 or the
    // map is not valid.
    bool CreateRegion(COLORREF color, HRGN& region, RECT& box, int* type);
    // The pixels of any of the colours, built in one pass of the map.
    bool CreateRegion(const std::vector<COLORREF>& colors, HRGN& region, RECT& box, int* type);
    bool CreateRegionNoBox(COLORREF color, HRGN& region, int* type);
    bool GetColorBox(COLORREF color, RECT& box, int* type);
};
