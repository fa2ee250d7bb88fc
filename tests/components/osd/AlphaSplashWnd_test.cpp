/*
 * Drives the splash display offscreen and compares its pixels with expected ones. The tests create
 * the manager and its window through the fixture, then step the fade by sending timer 2 by hand,
 * so no real time passes. Two pictures are read: the combined bitmap, which holds the band, border
 * and text at the current fade level, and the window's own pixels, which also show the screen
 * beneath when no compositing manager runs. A paint has to be forced with UpdateWindow before the
 * window's pixels are read. Composition is the reference for both pictures, rebuilt from the
 * window's layers at each level.
 */
#include "platform/win32/Gdi.h"
#include "platform/win32/window/WindowObject.h"
#include "platform/win32/window/WindowPaint.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "tests/components/osd/SplashFixture.h"

#include <array>
#include <cstring>
#include <vector>

namespace quorix::test {
namespace {

struct Pixel {
    // In the byte order of a 32-bit bitmap, and wider than a byte so that a failed expectation
    // prints numbers and not characters.
    int b, g, r, a;
};

// (x, y) from the top of a bottom-up premultiplied bitmap.
Pixel At(const CBitmap_Alpha& bitmap, int x, int y)
{
    // Row 0 from the top is the last in memory: at height 10, y = 0 reads row 9. Rows of four-byte
    // pixels need no padding, so the width alone gives the stride.
    const BYTE* p = bitmap.GetBits() + (static_cast<size_t>(bitmap.GetWidth()) * (bitmap.GetHeight() - 1 - y) + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

// Opaque pixels of the text area: white ones are text, black ones its outline.
std::array<int, 2> TextAndOutline(const CAlphaSplashWnd_Pro7& window)
{
    const RECT& text = window.GetTextRect();
    std::array<int, 2> counts{0, 0};
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x) {
            const Pixel p = At(window.GetCombined(), x, y);
            // The colours are premultiplied and cannot exceed alpha, so solid white needs all four
            // bytes high. Half-covered edge pixels of the glyphs count as neither text nor
            // outline.
            if (p.a > 240 && p.r > 240 && p.g > 240 && p.b > 240)
                ++counts[0];
            // The band cannot pass for outline: its alpha ends at 213, below the 240 asked for
            // here.
            if (p.a > 240 && p.r < 20 && p.g < 20 && p.b < 20)
                ++counts[1];
        }
    return counts;
}

// Every pixel a colour of its own, so that every channel of the screen copy
// takes part in the blend.
LRESULT CALLBACK NoiseWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region; without it the window would be asked to
        // paint again and again.
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client{};
        GetClientRect(hwnd, &client);
        const int w = client.right, h = client.bottom;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        // The seed starts afresh at each paint, so a repaint at the same size gives the same
        // pixels and a screen copy taken earlier still matches.
        uint32_t seed = 12345;
        for (uint32_t& p : pixels)
            p = (seed = seed * 1664525 + 1013904223) >> 8;
        BITMAPINFO info{};
        // The negative height makes the rows run from the top down, in the order the vector was
        // filled.
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Filled with the colour its user data holds.
LRESULT CALLBACK PlainWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // The user data is 0, black, until a test sets it. Setting it repaints nothing, so the
        // window has to be invalidated and updated afterwards.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A top-level window of the given procedure over the display's place.
HWND WindowBeneath(const RECT& place, WNDPROC procedure, const char* className)
{
    WNDCLASSA type{};
    type.lpfnWndProc = procedure;
    type.lpszClassName = className;
    // The result is not looked at: the loop over the alignments comes here three times with one
    // class name and the same procedure.
    RegisterClassA(&type);
    HWND beneath = CreateWindowExA(0, className, "", WS_POPUP | WS_VISIBLE, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr,
                                   nullptr);
    // Paints at once, so the pixels are there before the caller copies the screen or shows the
    // display. The caller destroys the window.
    UpdateWindow(beneath);
    return beneath;
}

// The display at a level composed step by step, as blending its layers over
// a clear picture and that over the screen copy gives: its combined picture
// and, in the other, what a paint shows.
struct Composition {
    CBitmap_Alpha combined, painted;

    Composition(const CAlphaSplashWnd_Pro7& window, const CSkinBitmapBuffer& screen, int level)
    {
        const int w = window.GetCombined().GetWidth(), h = window.GetCombined().GetHeight();
        combined.Create(w, h, "straightforward");
        HDC dc = combined.GetDC("Composition");
        // The level is applied to each layer on its own, background first. Fading the finished
        // picture once would give other values wherever the layers overlap.
        window.GetBackground().Draw(dc, 0, 0, nullptr, level);
        window.GetForeground().Draw(dc, 0, 0, nullptr, level);
        combined.ReleaseDC(dc);
        painted.Create(w, h, "painted");
        dc = painted.GetDC("Composition");
        // Drawn from the bottom up: a plain fill, the screen copy, then the combined picture. That
        // last one goes on at 255, because the level is already in it and would otherwise count
        // twice.
        FillSolidRectXYWH(dc, 0, 0, w, h, 0x32A0FF);
        screen.Draw(dc, 0, 0, nullptr);
        combined.Draw(dc, 0, 0, nullptr, 255);
        painted.ReleaseDC(dc);
    }

    // Rows of the window's picture that differ from the painted one.
    int RowsOtherThan(HWND shown) const
    {
        // Reads the window's stored pixels as they are and paints nothing, so the caller must have
        // updated the window first.
        const gdi::BitmapObject& backing = *win::Lookup(shown)->backing;
        int differing = 0;
        for (int y = 0; y < painted.GetHeight(); ++y) {
            // The backing counts rows from the top and the bitmap stores them from the bottom,
            // hence the flipped index on this side only.
            const BYTE* expected = painted.GetBits() + static_cast<size_t>(painted.GetWidth()) * 4 *
                                                           static_cast<size_t>(painted.GetHeight() - 1 - y);
            // The comparison with 0 turns memcmp's result into 0 or 1, so the sum counts rows. All
            // four bytes of a pixel take part, alpha included.
            differing += std::memcmp(backing.Row(y), expected, static_cast<size_t>(painted.GetWidth()) * 4) != 0;
        }
        return differing;
    }
};

using AlphaSplashWnd = SplashFixture;

TEST_F(AlphaSplashWnd, EveryTickShowsTheStepByStepCompositionOverTheScreenBeneath)
{
    for (const int alignment : {0, 1, 2}) {
        // Set before the display is made, so that it is created with this alignment.
        Set("quorix_cfg/alpha_splash:alignment", alignment);
        StartWithDisplay();
        CAlphaSplashWnd_Pro7& window = Window();
        const RECT place = window.GetWindowRectangle();
        HWND beneath = WindowBeneath(place, NoiseWindow, "Quorix_SplashNoise_WndClass");
        CSkinBitmapBuffer screen;
        screen.CreateBlank(place.right - place.left, place.bottom - place.top, "screen");
        HDC dc = screen.GetDC("test");
        // Copied before the display is shown, so the reference holds what lies beneath and nothing
        // of the display itself.
        win::CopyScreenArea(place, dc);
        screen.ReleaseDC(dc);

        window.Show();
        int ticks = 0;
        // Runs through the whole fade until the window is idle; the limit of 200 ends the test if
        // that never happens.
        for (; ticks < 200 && !window.IsIdle(); ++ticks) {
            WindowTick(2);
            UpdateWindow(window.m_hWnd);
            const int level = window.GetFade().GetLevel();
            const Composition expected(window, screen, level);
            ASSERT_TRUE(window.GetCombined().IsEqual(expected.combined))
                << "alignment " << alignment << ", level " << level;
            ASSERT_EQ(expected.RowsOtherThan(window.m_hWnd), 0) << "alignment " << alignment << ", level " << level;
        }
        // Guards against a loop that ended early and so compared next to nothing.
        EXPECT_GT(ticks, 100) << "in, hold and out";
        DestroyWindow(beneath);
        // Start builds the new manager before it assigns it over the old one, so without this
        // reset two would exist at once in the next round. The window reference is dead from here
        // on.
        manager.reset();
    }
}

TEST_F(AlphaSplashWnd, EveryTickShowsOurWindowsBeneathAsTheyAreNow)
{
    StartWithDisplay();
    CAlphaSplashWnd_Pro7& window = Window();
    const RECT place = window.GetWindowRectangle();
    const int w = place.right - place.left, h = place.bottom - place.top;
    // One plain window over the band's left part, reaching past its top, and
    // a round one over its middle.
    WNDCLASSA type{};
    type.lpfnWndProc = PlainWindow;
    type.lpszClassName = "Quorix_SplashPlain_WndClass";
    RegisterClassA(&type);
    const RECT left{place.left - 10, place.top - 20, place.left + w / 3, place.bottom - 5};
    // 80 by 70 pixels, reaching 20 pixels into the left window, so the order of the two matters as
    // well as their shapes.
    const RECT round{place.left + w / 3 - 20, place.top - 10, place.left + w / 3 + 60, place.top + 60};
    std::vector<HWND> beneath;
    for (const RECT& r : {left, round})
        beneath.push_back(CreateWindowExA(0, type.lpszClassName, "", WS_POPUP, r.left, r.top, r.right - r.left,
                                          r.bottom - r.top, nullptr, nullptr, nullptr, nullptr));
    const HRGN shape = CreateEllipticRgn(0, 0, round.right - round.left, round.bottom - round.top);
    // The window owns the region from here on, so it is not deleted here, and the reference
    // picture below makes an ellipse of its own.
    SetWindowRgn(beneath[1], shape, FALSE);
    // What the two show at a step: the left one below the round one.
    const auto paintBeneath = [&](int step, CSkinBitmapBuffer& screen) {
        // Both colours change with each step, so a display still showing an older copy would
        // differ. The last step is 39, giving 6 * 39 = 234 and 5 * 39 = 195, still within a byte.
        const std::array<COLORREF, 2> colours{RGB(6 * step, 200, 30), RGB(250, 5 * step, 90)};
        for (size_t i = 0; i < beneath.size(); ++i) {
            SetWindowLongPtrA(beneath[i], GWLP_USERDATA, static_cast<LONG_PTR>(colours[i]));
            InvalidateRect(beneath[i], nullptr, FALSE);
            UpdateWindow(beneath[i]);
        }
        screen.CreateBlank(w, h, "screen");
        HDC dc = screen.GetDC("test");
        // What neither window covers is expected to be black.
        FillSolidRectXYWH(dc, 0, 0, w, h, RGB(0, 0, 0));
        // The left window starts outside the band, at (-10, -20) in its coordinates; the part
        // outside the bitmap is cut off.
        FillSolidRectXYWH(dc, left.left - place.left, left.top - place.top, left.right - left.left,
                          left.bottom - left.top, colours[0]);
        const HRGN inBand = CreateEllipticRgn(0, 0, round.right - round.left, round.bottom - round.top);
        OffsetRgn(inBand, round.left - place.left, round.top - place.top);
        HBRUSH brush = CreateSolidBrush(colours[1]);
        FillRgn(dc, inBand, brush);
        DeleteObject(brush);
        DeleteObject(inBand);
        screen.ReleaseDC(dc);
    };
    // Shown in this order so that the round window lies on top, as the reference picture draws
    // them.
    ShowWindow(beneath[0], SW_SHOWNOACTIVATE);
    ShowWindow(beneath[1], SW_SHOWNOACTIVATE);
    CSkinBitmapBuffer first;
    paintBeneath(0, first);

    window.Show();
    for (int step = 1; step < 40 && !window.IsIdle(); ++step) {
        CSkinBitmapBuffer screen;
        // The windows beneath change first and the display ticks afterwards, so the tick has to
        // pick up the new colours.
        paintBeneath(step, screen);
        WindowTick(2);
        UpdateWindow(window.m_hWnd);
        const int level = window.GetFade().GetLevel();
        ASSERT_EQ(Composition(window, screen, level).RowsOtherThan(window.m_hWnd), 0) << "step " << step;
    }
    for (HWND b : beneath)
        DestroyWindow(b);
}

TEST_F(AlphaSplashWnd, AHeldLevelIsNotPaintedAgainButANewLineIs)
{
    StartWithDisplay();
    CAlphaSplashWnd_Pro7& window = Window();
    window.Show();
    FadeIn();
    ASSERT_EQ(window.GetFade().GetState(), AlphaSplashFade::kHolding);
    // Clears what the last fade step left to paint, so that an update region found after the next
    // tick could come from that tick alone.
    UpdateWindow(window.m_hWnd);
    WindowTick(2);
    EXPECT_FALSE(GetUpdateRect(window.m_hWnd, nullptr, FALSE));
    window.SetSong(AddSong(1, "Another line"), "");
    EXPECT_TRUE(GetUpdateRect(window.m_hWnd, nullptr, FALSE));
}

TEST_F(AlphaSplashWnd, IsACreatedClickThroughToolWindowWhereTheSettingsPutIt)
{
    StartWithDisplay();
    CAlphaSplashWnd_Pro7& window = Window();
    EXPECT_FALSE(window.Create()) << "created once";
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(window.m_hWnd, GWL_EXSTYLE));
    for (const DWORD flag : {WS_EX_NOACTIVATE, WS_EX_TOOLWINDOW, WS_EX_LAYERED, WS_EX_TRANSPARENT})
        EXPECT_TRUE(exStyle & flag) << std::hex << flag;
    EXPECT_FALSE(window.IsWindowVisible()) << "nothing shows before the first song";
    EXPECT_FALSE(window.IsLayered()) << "offscreen no compositing manager blends it";
    // Default-constructed preview settings must lay out the same as the registered defaults the
    // window was created from.
    const AlphaSplashLayout layout = ComputeAlphaSplashLayout(AlphaSplashPreviewSettings{},
                                                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT placed{};
    GetWindowRect(window.m_hWnd, &placed);
    EXPECT_EQ(placed.left, layout.window.left);
    EXPECT_EQ(placed.top, layout.window.top);
    EXPECT_EQ(placed.right, layout.window.right);
    EXPECT_EQ(placed.bottom, layout.window.bottom);
    EXPECT_EQ(window.GetCombined().GetWidth(), layout.window.right - layout.window.left);
    EXPECT_STREQ(window.GetText(), CAlphaSplashWnd_Pro7::kDefaultText);
}

TEST_F(AlphaSplashWnd, DrawsBandBorderTextAndOutlineAtTheFadeLevel)
{
    StartWithDisplay();
    CAlphaSplashWnd_Pro7& window = Window();
    const CBitmap_Alpha& combined = window.GetCombined();
    const int w = combined.GetWidth(), h = combined.GetHeight();
    window.Show();
    FadeIn();
    ASSERT_EQ(window.GetFade().GetLevel(), 255);

    // Right-aligned: solid at the right, faded to nothing at the left.
    const Pixel border = At(combined, w - 1, 0), lowerBorder = At(combined, w - 1, h - 1);
    EXPECT_EQ(border.a, 255);
    EXPECT_EQ(border.r, 255);
    EXPECT_EQ(lowerBorder.a, 255);
    EXPECT_LT(At(combined, 0, 0).a, 8) << "the border fades out toward the open side";
    const Pixel band = At(combined, w - 2, h / 2);
    EXPECT_EQ(band.a, 213);
    // Premultiplied: grey 42 at alpha 213 is stored as 42 * 213 / 255 = 35.
    EXPECT_NEAR(band.r, 42 * 213 / 255, 1);
    EXPECT_LT(At(combined, 0, h / 2).a, 8) << "the background fades out too";

    const std::array<int, 2> outlined = TextAndOutline(window);
    EXPECT_GT(outlined[0], 50) << "the line in white";
    EXPECT_GT(outlined[1], 50) << "its one-pixel black outline";

    // Redraws the combined picture at a given level directly, with no timer tick, and the
    // reference taken above sees the result.
    window.UpdateAlpha(0);
    EXPECT_EQ(At(combined, w - 1, 0).a, 0);
    EXPECT_EQ(At(combined, w - 2, h / 2).a, 0);
    // Half way: the border at 128 over the band's 213 at 128.
    window.UpdateAlpha(128);
    // The band's alpha at this level is 213 * 128 / 255 = 107. The border covers 128 and lets
    // 127/255 of that through, 53, which makes 181.
    EXPECT_NEAR(At(combined, w - 1, 0).a, 128 + 107 * 127 / 255, 2);
}

TEST_F(AlphaSplashWnd, WithoutOutlineTheTextHasNoBlackRing)
{
    Set("quorix_cfg/alpha_splash/font:outline_size", 0);
    StartWithDisplay();
    Window().Show();
    FadeIn();
    const std::array<int, 2> plain = TextAndOutline(Window());
    EXPECT_GT(plain[0], 50);
    EXPECT_EQ(plain[1], 0);
}

TEST_F(AlphaSplashWnd, CentredBandFadesOnBothSides)
{
    Set("quorix_cfg/alpha_splash:alignment", 1);
    StartWithDisplay();
    Window().Show();
    FadeIn();
    const CBitmap_Alpha& combined = Window().GetCombined();
    const int w = combined.GetWidth(), h = combined.GetHeight();
    EXPECT_LT(At(combined, 0, h / 2).a, 8);
    EXPECT_LT(At(combined, w - 1, h / 2).a, 8);
    EXPECT_EQ(At(combined, w / 2, 0).a, 255);
}

TEST_F(AlphaSplashWnd, WithoutCompositingItPaintsOverACopyOfTheScreenBeneath)
{
    StartWithDisplay();
    CAlphaSplashWnd_Pro7& window = Window();
    const RECT& place = window.GetWindowRectangle();
    HWND beneath = WindowBeneath(place, PlainWindow, "Quorix_SplashBeneath_WndClass");
    SetWindowLongPtrA(beneath, GWLP_USERDATA, static_cast<LONG_PTR>(RGB(255, 0, 0)));
    InvalidateRect(beneath, nullptr, FALSE);
    // The window was first painted black when it was created; the red has to be on screen before
    // the display is shown over it.
    UpdateWindow(beneath);

    window.Show();
    EXPECT_TRUE(window.IsWindowVisible());
    UpdateWindow(window.m_hWnd);
    HDC dc = GetDC(window.m_hWnd);
    const int w = place.right - place.left, h = place.bottom - place.top;
    EXPECT_EQ(GetPixel(dc, w - 2, h / 2), RGB(255, 0, 0)) << "at level 0 only the screen copy shows";
    FadeIn();
    UpdateWindow(window.m_hWnd);
    // The band's grey (42) at 213 over the red beneath.
    const COLORREF over = GetPixel(dc, w - 2, h / 2);
    // The band adds 42 * 213 / 255 = 35 and the red beneath keeps 255 - 213 = 42, so 77 in all.
    // The green has nothing beneath it and stays at 35.
    EXPECT_NEAR(GetRValue(over), 35 + 42, 2);
    EXPECT_NEAR(GetGValue(over), 35, 2);
    EXPECT_EQ(GetPixel(dc, w - 1, 0), RGB(255, 255, 255)) << "the border";
    ReleaseDC(window.m_hWnd, dc);
    DestroyWindow(beneath);
}

TEST_F(AlphaSplashWnd, WithCompositingItIsAPerPixelTranslucentLayeredWindow)
{
    // Installed before the display is created, which is when the window turns out layered or not.
    CompositedDisplay display;
    StartWithDisplay();
    CAlphaSplashWnd_Pro7& window = Window();
    ASSERT_TRUE(window.IsLayered());
    window.Show();
    FadeIn();
    const win::Window* shown = win::Lookup(window.m_hWnd);
    ASSERT_TRUE(shown && shown->backing);
    EXPECT_TRUE(shown->perPixelAlpha);
    const gdi::BitmapObject& backing = *shown->backing;
    // The same pixel the other tests read at (w - 2, h / 2), but from the window's backing, whose
    // rows count from the top. Its red is the band's 35 alone, with nothing from the screen mixed
    // in.
    const BYTE* band = backing.Row(backing.height / 2) + (backing.width - 2) * 4;
    EXPECT_EQ(band[3], 213);
    EXPECT_NEAR(band[2], 42 * 213 / 255, 1);
}

TEST_F(AlphaSplashWnd, MinimisingRestoresAndClosingIsRefused)
{
    StartWithDisplay();
    CAlphaSplashWnd_Pro7& window = Window();
    // Changed after the window was made, so the new width can show only if the settings are read
    // again.
    Set("quorix_cfg/alpha_splash:width", 40);
    window.SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    PumpPosted();
    PumpPosted();
    RECT placed{};
    GetWindowRect(window.m_hWnd, &placed);
    EXPECT_EQ(placed.right - placed.left, GetSystemMetrics(SM_CXSCREEN) * 40 / 100)
        << "the manager read the settings again";
    window.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    // Lets a close that was merely posted take effect before the window is checked.
    PumpPosted();
    EXPECT_TRUE(IsWindow(window.m_hWnd));
}

TEST_F(AlphaSplashWnd, PreviewShowsTheRecordPermanentlyAndFollowsItsEdits)
{
    StartWithDisplay();
    AlphaSplashPreviewSettings record;
    record.width = 50;
    manager->SetPreview(&record, true);
    ASSERT_TRUE(manager->IsPreview());
    CAlphaSplashWnd_Pro7& window = Window();
    EXPECT_STREQ(window.GetText(), CAlphaSplashWnd_Pro7::kDefaultText);
    EXPECT_EQ(window.GetWindowRectangle().right - window.GetWindowRectangle().left,
              GetSystemMetrics(SM_CXSCREEN) * 50 / 100);
    WindowTick(2, 2);
    EXPECT_EQ(window.GetFade().GetState(), AlphaSplashFade::kPermanent) << "shown at once and kept";

    // Edited through the manager's pointer and not through the local record; the new width is
    // taken over when the preview timer fires.
    manager->GetPreviewSettings()->width = 30;
    manager->StartPreviewTimer();
    ManagerTick(AlphaSplashMgr::kPreviewTimer);
    EXPECT_EQ(window.GetWindowRectangle().right - window.GetWindowRectangle().left,
              GetSystemMetrics(SM_CXSCREEN) * 30 / 100);

    manager->SetPreview(nullptr, false);
    EXPECT_FALSE(manager->IsPreview());
    EXPECT_EQ(manager->GetPreviewSettings(), nullptr);
    EXPECT_EQ(window.GetFade().GetState(), AlphaSplashFade::kIdle);
    // Without a preview the width comes from the registered settings again, 70 percent, and
    // neither 50 nor 30.
    EXPECT_EQ(window.GetWindowRectangle().right - window.GetWindowRectangle().left,
              GetSystemMetrics(SM_CXSCREEN) * 70 / 100);
}

}  // namespace
}  // namespace quorix::test
