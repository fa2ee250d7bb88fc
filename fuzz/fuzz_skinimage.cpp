// Feeds a skin image file (BMP, GIF or PNG by its first byte) through the skin-image
// loader, the animation frames with their composition, and the colour-map regions.
#include "skin/controls/images/Bitmap_Skin_Anim.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/images/SkinBitmapBuffer.h"

#include "platform/win32/Gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// One file per process, rewritten for every input: the loaders read skin files by path.
const std::string& ImagePath(const char* extension)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_skinimage-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    static std::string path;
    path = folder + "/skin." + extension;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const char* const kExtensions[] = {"bmp", "gif", "png"};
    const std::string& path = ImagePath(kExtensions[data[0] % 3]);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    CStringArray messages;
    CBitmap_Skin_Map map;
    if (!map.LoadFile(path.c_str(), &messages, "", 0))
        return 0;
    // Large pictures are legal; the fuzzer looks for faults, not for slow big images.
    if (static_cast<long long>(map.GetWidth()) * map.GetHeight() > 512 * 512)
        return 0;
    RGBQUAD corner{};
    map.GetPixelColor(0, 0, corner);
    HRGN region = nullptr;
    RECT box{};
    map.CreateRegion(RGB(corner.rgbRed, corner.rgbGreen, corner.rgbBlue), region, box, nullptr);
    CDWordArray outside;
    map.CollectColorsOutsideRegion(region, outside);
    DeleteObject(region);

    CBitmap_Skin_Anim anim;
    anim.LoadFrames(map, &messages);
    CSkinBitmapBuffer buffer;
    buffer.CreateBlank(32, 32, "fuzz");
    HDC dc = buffer.GetDC("fuzz");
    for (int i = 0; i < anim.GetFrameCount() && i < 4; ++i) {
        const RECT part{1, 1, 9, 9};
        anim.GetFrame(i)->DrawFrame(dc, -2, -2, &part, true, true);
    }
    buffer.ReleaseDC(dc);
    CBitmap_Skin_Plain frame;
    map.Crop(0, 0, map.GetWidth() / 2, map.GetHeight() / 2, &frame);
    buffer.Create(map.GetImage(), "copy");
    return 0;
}
