#pragma once
// A skin folder with the playlist's layers: a 12 x 12 border cut by its map
// into 3-pixel corners and edges around a 6 x 6 client area, a 4 x 3 decal
// and a 5 x 4 client image, each pixel in a colour of its own.

#include "config/ConfigTree.h"
#include "skin/manager/SkinMgr.h"
#include "tests/TestHome.h"
#include "tests/skin/manager/SkinConfigText.h"
#include "tests/skin/manager/SkinImages.h"

#include <string>

namespace quorix::test {

inline constexpr int kBorderSize = 12;
inline constexpr int kCorner = 3;

// Border image colour: the pixel's own coordinates.
inline uint32_t BorderRgb(int x, int y)
{
    return 0x800000u | static_cast<uint32_t>(x * 16) << 8 | static_cast<uint32_t>(y * 16 + 8);
}
inline uint32_t DecalRgb(int x, int y)
{
    return 0x400000u | static_cast<uint32_t>(x * 40) << 8 | static_cast<uint32_t>(y * 40 + 10);
}
inline int DecalAlpha(int x, int y) { return 100 + x * 10 + y; }

// Part boxes of the border map in image coordinates, by part index.
inline const RECT kBorderParts[8] = {
    {0, 0, 3, 3}, {3, 0, 9, 3}, {9, 0, 12, 3}, {0, 3, 3, 9}, {9, 3, 12, 9}, {0, 9, 3, 12}, {3, 9, 9, 12}, {9, 9, 12, 12},
};
inline const uint32_t kBorderColors[8] = {0xFFFFFF, 0xEBEBEB, 0xD7D7D7, 0xC3C3C3,
                                          0xAFAFAF, 0x9B9B9B, 0x878787, 0x737373};

inline std::vector<MapRect> BorderMapRects(bool withClient = true, int skipPart = -1)
{
    std::vector<MapRect> rects;
    for (int i = 0; i < 8; ++i) {
        if (i != skipPart)
            rects.push_back({kBorderParts[i], kBorderColors[i]});
    }
    if (withClient)
        rects.push_back({RECT{3, 3, 9, 9}, 0xFFFF00});
    return rects;
}

inline std::filesystem::path SkinFolder()
{
    return Home() / "skins" / "layers";
}

// The underlay images of an area ("playlist" or "dialog").
inline void WritePlaylistLayerImages(const std::vector<MapRect>& borderMap, const std::string& area = "playlist")
{
    const auto folder = SkinFolder();
    const std::string prefix = "underlay_" + area + "_";
    SaveSkinImage(folder / (prefix + "border.png"), kBorderSize, kBorderSize,
                  [](int x, int y) { return SkinPixel{BorderRgb(x, y), 255}; });
    SaveSkinImage(folder / (prefix + "border_map.png"), kBorderSize, kBorderSize, MapPixels(borderMap));
    SaveSkinImage(folder / (prefix + "decal.png"), 4, 3,
                  [](int x, int y) { return SkinPixel{DecalRgb(x, y), DecalAlpha(x, y)}; });
    SaveSkinImage(folder / (prefix + "client.png"), 5, 4,
                  [](int x, int y) { return SkinPixel{0x10A000u + static_cast<uint32_t>(x * 8 + y), 128}; });
}

// The playlist's underlay layers with the given values; the rest of the
// skin's layer keys stay absent.
inline SkinConfigText PlaylistLayerConfig(const std::string& border, const std::string& client,
                                          const std::string& decal, const std::string& area = "playlist")
{
    SkinConfigText text;
    const std::string base = "quorix_skin/" + area + "/background/underlay/";
    const auto layer = [&](const std::string& kind, const std::string& status) {
        text.Set(base + kind + ":status", "[ident:1,1] " + status);
        text.Set(base + kind + ":growmode", kind == "decal" ? "[ident:2,2] none none" : "[ident:2,2] repeat repeat");
        if (kind != "border") {
            text.Set(base + kind + ":alignment", kind == "decal" ? "[ident:2,2] center center" : "[ident:2,2] left top");
            text.Set(base + kind + ":offset", "[int:2,2] 0 0");
        }
    };
    layer("border", border);
    layer("client", client);
    layer("decal", decal);
    return text;
}

inline bool UseSkinConfig(CSkinMgr& manager, const SkinConfigText& text)
{
    return manager.GetSkinConfig().Parse(text.Text().c_str(), ConfigParse_Full, true);
}

}  // namespace quorix::test
