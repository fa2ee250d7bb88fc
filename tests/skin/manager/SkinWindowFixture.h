#pragma once
// The built-in skin on a skinned window attached as the main window, and the
// pixels of its composed buffer and of the skin's own images to compare.

#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/Message.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace quorix::test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline Rgb PixelOf(const CBitmap_Skin& image, int x, int y)
{
    RGBQUAD c{};
    image.GetPixelColor(x, y, c);
    return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

// A pixel of the window's composed buffer, from its DIB rows.
inline Rgb BufferPixel(CBitmap_24bit& buffer, int x, int y)
{
    const HDC dc = buffer.GetDC("test");
    const COLORREF c = GetPixel(dc, x, y);
    buffer.ReleaseDC(dc);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

inline Rgb ToRgb(COLORREF c)
{
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// The built-in skin's image, loaded once.
inline const CBitmap_Skin& Resource(UINT id)
{
    static std::map<UINT, std::unique_ptr<CBitmap_Skin_Plain>> loaded;
    auto& image = loaded[id];
    if (!image) {
        image = std::make_unique<CBitmap_Skin_Plain>();
        image->LoadResource(id, "test", 0);
    }
    return *image;
}

inline bool InRegion(const SkinPartRegion& region, int x, int y)
{
    const HRGN handle = region.Get(false, nullptr);
    return handle && PtInRegion(handle, x, y);
}

// A pixel of the built-in skin's bar at its current position: the frame from
// the strip of frames one above the other, the overlay blended over it.
inline Rgb ProgbarPixel(const SkinProgbar& bar, int x, int y)
{
    const RECT& box = bar.region.GetBox();
    const UINT strip = bar.nId == Progbar_Volume ? 714 : 717;
    const int frameHeight = box.bottom - box.top;
    const Rgb frame = PixelOf(Resource(strip), x - box.left, y - box.top + bar.nPosition * frameHeight);
    RGBQUAD o{};
    Resource(strip + 2).GetPixelColor(x - box.left, y - box.top, o);
    const int a = o.rgbReserved;
    const auto blend = [a](int s, int d) { return (s * a + d * (255 - a)) / 255; };
    return {blend(o.rgbRed, frame.r), blend(o.rgbGreen, frame.g), blend(o.rgbBlue, frame.b)};
}

// The built-in skin in force and a plain skinned window attached as the main window.
struct MainWindow {
    MainWindow()
    {
        EXPECT_TRUE(manager.LoadDefaultConfig());
        window.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&window, false, true, "QuorixWnd");
        record = manager.GetMainRecord();
    }
    ~MainWindow() { manager.ExitSystem(); }

    FakeRuntimeServices services;
    CSkinMgr manager;
    CSkinWnd window;
    SkinnedWindowRecord* record = nullptr;
};

inline void RunMessages()
{
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace quorix::test
