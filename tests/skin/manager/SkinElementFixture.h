#pragma once
// Skin images and maps held in memory for the element builders, and a main
// or dialog window record to build into.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/gdi/GdiRect.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/manager/window/SkinnedWindowRecord.h"
#include "tests/skin/manager/SkinImages.h"

#include <memory>

namespace quorix::test {

template <typename Image = CBitmap_Skin_Plain>
std::unique_ptr<Image> MakeImage(int width, int height, const PixelFunction& pixel, const char* name = "image")
{
    auto image = std::make_unique<Image>();
    image->CreateFromCxImage(DrawSkinImage(width, height, pixel), name);
    return image;
}

inline std::unique_ptr<CBitmap_Skin_Map> MakeMap(int width, int height, std::vector<MapRect> rects,
                                                 const char* name = "map")
{
    return MakeImage<CBitmap_Skin_Map>(width, height, MapPixels(std::move(rects)), name);
}

// A picture whose every pixel tells where it lies, shifted by a tint so that
// two pictures of one size differ.
inline PixelFunction Picture(uint32_t tint)
{
    return [tint](int x, int y) { return SkinPixel{(tint + static_cast<uint32_t>(x * 256 + y)) & 0xFFFFFF}; };
}

// The colour at (x, y) of an image, as 0xRRGGBB.
inline uint32_t PixelAt(const CBitmap_Skin& image, int x, int y)
{
    RGBQUAD c{};
    if (!image.GetPixelColor(x, y, c))
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(c.rgbRed) << 16 | static_cast<uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
}

// True when the image equals the source's part at (left, top).
inline bool IsCutOf(const CBitmap_Skin& image, const CBitmap_Skin& source, int left, int top)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (PixelAt(image, x, y) != PixelAt(source, left + x, top + y))
                return false;
        }
    }
    return image.IsValid();
}

struct WindowRecord {
    explicit WindowRecord(bool isDialog = false) : record(&window, "Main", isDialog, true) {}

    CWnd window;
    SkinnedWindowRecord record;
};

}  // namespace quorix::test
