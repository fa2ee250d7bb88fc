/*
 * Loads all the dialog parts while the fixture is being constructed and keeps each result and the
 * error list, so a test only has to look at the outcome. A map image marks every part's rectangle
 * with a colour, and the pictures with and without focus are cut by it. A test can pass a damaged
 * map of its own; the close button is built separately, by calling BuildClose afterwards.
 */
#pragma once
// A 30 x 30 dialog skin in memory: 5-pixel corners and edges around a
// 20 x 20 client, cut into the manager's dialog parts, and a close button.

#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/SkinMgr.h"
#include "tests/skin/manager/SkinElementFixture.h"

#include <memory>
#include <vector>

namespace quorix::test {

inline constexpr int kDialogSize = 30;
// By part index.
inline const RECT kDialogParts[] = {{0, 0, 5, 5},    {5, 0, 25, 5},  {25, 0, 30, 5},  {0, 5, 5, 25},
                                    {25, 5, 30, 25}, {0, 25, 5, 30}, {5, 25, 25, 30}, {25, 25, 30, 30}};
// In the same order as kDialogParts: colour i marks part i in the map.
inline const uint32_t kDialogColors[] = {0xFFFFFF, 0xEBEBEB, 0xD7D7D7, 0xC3C3C3,
                                         0xAFAFAF, 0x9B9B9B, 0x878787, 0x737373};
inline const RECT kDialogClient{5, 5, 25, 25};

// Leaves out the part with the given index, to imitate an incomplete map; -1 matches none, so all
// eight are there. The client area is always included.
inline std::vector<MapRect> DialogMap(int skip = -1)
{
    std::vector<MapRect> rects{{kDialogClient, 0xFFFF00}};
    for (int i = 0; i < 8; ++i) {
        if (i != skip)
            rects.push_back({kDialogParts[i], kDialogColors[i]});
    }
    return rects;
}

struct DialogSkin {
    explicit DialogSkin(std::vector<MapRect> map = DialogMap(),
                        std::vector<MapRect> controlMap = {{{20, 1, 24, 4}, 0x0000EB}},
                        const PixelFunction& focus = Picture(0x100000))
        : base(MakeImage(kDialogSize, kDialogSize, focus)),
          panels(MakeMap(kDialogSize, kDialogSize, std::move(map))),
          controls(MakeMap(kDialogSize, kDialogSize, std::move(controlMap)))
    {
        for (int part = 0; part < 8; ++part)
            built.push_back(manager.LoadSkin_DialogPart(part, *base, *noFocus, *panels, errors, kDialogPartNames[part]));
        for (int state = 0; state < 4; ++state) {
            buttons.push_back(
                MakeImage(kDialogSize, kDialogSize, Picture(0x400000 + 0x100000 * static_cast<uint32_t>(state))));
            // The plain pointers stay valid while the vector grows, because only the owning
            // pointers move, not the images.
            buttonImages[static_cast<size_t>(state)] = buttons.back().get();
        }
        manager.LoadSkin_DialogMetrics(kDialogClient, kDialogSize, kDialogSize);
    }

    bool BuildClose(bool required = true)
    {
        return manager.LoadSkin_DialogControl(0, required, buttonImages, *controls, errors, "Button.Close");
    }

    CSkinMgr manager;
    CStringArray errors;
    std::unique_ptr<CBitmap_Skin_Plain> base;
    std::unique_ptr<CBitmap_Skin_Plain> noFocus = MakeImage(kDialogSize, kDialogSize, Picture(0x200000));
    std::unique_ptr<CBitmap_Skin_Map> panels;
    std::unique_ptr<CBitmap_Skin_Map> controls;
    std::vector<std::unique_ptr<CBitmap_Skin_Plain>> buttons;
    DialogControlImages buttonImages{};
    std::vector<bool> built;
};

}  // namespace quorix::test
