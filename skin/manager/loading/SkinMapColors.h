#pragma once
// Where each element kind's map colours start in the manager's map colour
// table (CSkinMgr::GetMapColor); element i of a kind is at base + i.

enum SkinMapColor {
    MapColor_Panel = 1,            // 7 main panels
    MapColor_DialogPart = 9,       // 8 dialog parts
    MapColor_Button = 17,          // 18 main buttons
    MapColor_Progbar = 36,         // volume, seek
    MapColor_ProgbarPart = 38,     // full, empty, peak
    MapColor_ScrollbarPart = 41,   // 6 scrollbar parts
    MapColor_SlidebarPart = 47,    // 4 slidebar parts
    MapColor_Playlist = 51,
    MapColor_XVF = 52,
    MapColor_Sizebox = 53,
    MapColor_Infobox = 54,         // general, time
    MapColor_DialogControl = 56,   // the close button
    MapColor_DialogClient = 57,
    MapColor_CheckboxState = 58,   // 4 states
    MapColor_ButtonState = 62,     // 4 states
    MapColor_ButtonPart = 66,      // left, middle, right
    MapColor_ButtonText = 69,
    MapColor_LayerPart = 70,       // 8 border parts
    MapColor_LayerClient = 78,
};
