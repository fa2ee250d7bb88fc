// Loads arbitrary bytes as an image (every frame a GIF asks for) and draws what loads.
#include "platform/imagelib/xImage.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"

#include <cstddef>
#include <cstdint>

// The first byte picks the frame and the rest is decoded as the image. A decoded image is drawn
// into a 32 by 32 off-screen bitmap, clipped and then scaled, and its corner colour is turned into
// a region.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CxImage image;
    // Frames 0 to 2 are asked for: a first byte of 5 gives frame 2.
    image.SetFrame(data[0] % 3);
    if (!image.Decode(data + 1, static_cast<DWORD>(size - 1)))
        return 0;
    if (image.GetWidth() * image.GetHeight() > 4096 * 4096)
        return 0;
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 32, 32, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    image.Draw(dc, -3, -3);
    image.Draw(dc, 0, 0, 20, 20);
    image.SelectionAddColor(image.GetPixelColor(0, 0));
    HRGN region = nullptr;
    if (image.SelectionToHRGN(region))
        DeleteObject(region);
    // A bitmap must not be deleted while selected into a device context.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return 0;
}
