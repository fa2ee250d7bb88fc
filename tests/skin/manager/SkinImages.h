#pragma once
// Skin images drawn by the tests: pictures and colour maps given pixel by
// pixel, written as PNG files into a skin folder or held in memory.

#include "platform/imagelib/xImage.h"
#include "platform/win32/Types.h"
#include "skin/controls/images/Bitmap_Skin.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace quorix::test {

// Colour as 0xRRGGBB; alpha when asked (0..255).
struct SkinPixel {
    uint32_t rgb;
    int alpha = -1;  // -1: no alpha channel
};

using PixelFunction = std::function<SkinPixel(int x, int y)>;

inline CxImage DrawSkinImage(int width, int height, const PixelFunction& pixel)
{
    CxImage image;
    image.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const SkinPixel p = pixel(x, y);
            const int row = height - 1 - y;
            image.SetPixelColor(x, row, RGBQUAD{BYTE(p.rgb), BYTE(p.rgb >> 8), BYTE(p.rgb >> 16), 0});
            if (p.alpha >= 0) {
                if (!image.AlphaIsValid())
                    image.AlphaCreate();
                *image.AlphaGetPointer(x, row) = static_cast<BYTE>(p.alpha);
            }
        }
    }
    return image;
}

inline void SaveSkinImage(const std::filesystem::path& path, int width, int height, const PixelFunction& pixel)
{
    std::filesystem::create_directories(path.parent_path());
    CxImage image = DrawSkinImage(width, height, pixel);
    image.Save(path.string().c_str(), CXIMAGE_FORMAT_PNG);
}

// A map from rectangles painted in their colours over a background colour.
struct MapRect {
    RECT rect;
    uint32_t rgb;
};

inline PixelFunction MapPixels(std::vector<MapRect> rects, uint32_t background = 0x000000)
{
    return [rects = std::move(rects), background](int x, int y) {
        for (const MapRect& r : rects) {
            if (x >= r.rect.left && x < r.rect.right && y >= r.rect.top && y < r.rect.bottom)
                return SkinPixel{r.rgb};
        }
        return SkinPixel{background};
    };
}

inline COLORREF ToColorRef(uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

inline std::vector<std::string> Lines(const CStringArray& list)
{
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetString());
    return out;
}

}  // namespace quorix::test
