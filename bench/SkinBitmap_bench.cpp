// Speed goals of the skin bitmaps: a 400 x 300 frame drawn opaque (1 GB/s and more)
// and colour-keyed (300 Mpx/s and more), the region of one colour of a 400 x 300
// colour map (1 ms at most), and the built-in seek bar redrawn as the skin manager
// draws it while a song plays.
#include "skin/controls/images/Bitmap_Skin_Anim.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/controls/SkinControlsServices.h"

#include "platform/win32/Gdi.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A frame with varied pixels; every other 8-pixel run is the key colour.
void FillFrame(CSkinBitmapBuffer& frame, COLORREF key)
{
    frame.CreateBlank(kWidth, kHeight, "frame");
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = ((x / 8 + y) % 2) ? key : RGB(x & 0xFF, y & 0xFF, (x + y) & 0x7F);
            BYTE* p = frame.GetPixelPtr(x, y);
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
}

void DrawFrame(benchmark::State& state, bool keyed)
{
    constexpr COLORREF key = RGB(255, 0, 255);
    CSkinBitmapBuffer frame, target;
    FillFrame(frame, key);
    if (keyed)
        frame.SetTransparentColor(key);
    target.CreateBlank(kWidth, kHeight, "target");
    HDC dc = target.GetDC("bench");
    for (auto _ : state)
        frame.Draw(dc, 0, 0, nullptr);
    target.ReleaseDC(dc);
}

void Bitmap24bitDrawOpaque(benchmark::State& state)
{
    DrawFrame(state, false);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}
BENCHMARK(Bitmap24bitDrawOpaque)->Unit(benchmark::kMicrosecond);

void Bitmap24bitDrawColourKeyed(benchmark::State& state)
{
    DrawFrame(state, true);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(Bitmap24bitDrawColourKeyed)->Unit(benchmark::kMicrosecond);

// A map as skins draw them: a frame of panels, a row of button shapes, a round knob,
// the rest #00FF00.
void SkinMapRegionOfOneColour(benchmark::State& state)
{
    CxImage image;
    image.Create(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            COLORREF c = RGB(0, 255, 0);
            if (y < 20 || y >= kHeight - 20 || x < 10 || x >= kWidth - 10)
                c = RGB(255, 0, 0);
            else if (y >= 40 && y < 70 && (x - 20) % 40 < 30)
                c = RGB(0, 0, 255);
            else if ((x - 200) * (x - 200) + (y - 180) * (y - 180) < 60 * 60)
                c = RGB(255, 0, 0);
            image.SetPixelColor(x, kHeight - 1 - y, RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
        }
    CBitmap_Skin_Map map;
    map.CreateFromCxImage(image, "map");
    HRGN region = nullptr;
    RECT box{};
    for (auto _ : state)
        benchmark::DoNotOptimize(map.CreateRegion(RGB(255, 0, 0), region, box, nullptr));
    DeleteObject(region);
}
BENCHMARK(SkinMapRegionOfOneColour)->Unit(benchmark::kMicrosecond);

// The built-in seek bar (a strip of 101 frames and a clear overlay with an alpha
// channel) at its place in the main window's 24-bit buffer: a frame and the overlay,
// each clipped to the bar, the knob one step on at each redraw. Shaded, the overlay
// is a white gloss fading from the top, as skins of their own draw it.
void SeekBarRedraw(benchmark::State& state, bool shaded)
{
    constexpr RECT kBar{14, 52, 14 + 372, 52 + 8};
    constexpr int kFrames = 101;
    CBitmap_Skin_Plain strip, overlay;
    strip.LoadResource(717, "main_seek", 0);
    overlay.LoadResource(719, "main_seek_overlay", 0);
    CBitmap_Skin_Anim frames;
    if (!frames.LoadFramesFromVerticalStrip(strip, kBar.right - kBar.left, kBar.bottom - kBar.top) ||
        !overlay.IsValid() || !overlay.GetImage().AlphaIsValid()) {
        state.SkipWithError("the built-in seek bar's images did not load");
        return;
    }
    if (shaded) {
        CxImage gloss(overlay.GetImage());
        for (long y = 0; y < static_cast<long>(gloss.GetHeight()); ++y)
            for (long x = 0; x < static_cast<long>(gloss.GetWidth()); ++x) {
                gloss.SetPixelColor(x, y, RGBQUAD{255, 255, 255, 0});
                *gloss.AlphaGetPointer(x, y) = static_cast<BYTE>(y * 16);
            }
        overlay.CreateFromCxImage(gloss, "main_seek_overlay");
    }
    CSkinBitmapBuffer target;
    target.CreateBlank(400, 371, "main");
    HDC dc = target.GetDC("bench");
    SkinControlsServices& services = GetSkinControlsServices();
    const HRGN bar = CreateRectRgn(kBar.left, kBar.top, kBar.right, kBar.bottom);
    int position = 0;
    for (auto _ : state) {
        services.PushClipRgn(dc, bar);
        position = (position + 1) % kFrames;
        frames.GetFrame(position)->DrawRect(dc, kBar.left, kBar.top, kBar.right, kBar.bottom, true, false);
        overlay.DrawRect(dc, kBar.left, kBar.top, kBar.right, kBar.bottom, true, true);
        services.PopClipRgn(dc);
    }
    DeleteObject(bar);
    target.ReleaseDC(dc);
}
BENCHMARK_CAPTURE(SeekBarRedraw, built_in, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SeekBarRedraw, shaded_overlay, true)->Unit(benchmark::kMicrosecond);

}  // namespace
