/*
 * Paints the window through an off-screen buffer and provides the level meter that effects add to
 * their frames. OnPaint holds the window's lock while DrawFrame sends the frame to the current
 * built-in effect or to the plug-in, then presents the finished buffer. The meter is made in
 * stages: RebuildGradient paints the smooth colour strip, CutGradient caches a copy with gaps
 * between segments, and DrawLevelMeterOf shows as much of that copy as each channel's level
 * reaches. Rebuilding the gradient releases the cut copy, which depends on it.
 */
#include "components/xvf/SkinMgr_XVF.h"

#include "audio/AudioCore.h"
#include "audio/AudioCore_FFTAccessor.h"
#include "audio/AudioCore_LVLAccessor.h"
#include "components/xvf/PluginMgr.h"
#include "components/xvf/XVFPixelRows.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>

namespace {

// A 2048-point spectrum for the plug-ins: 1024 magnitudes.
constexpr int kPluginFFTMode = 2;
constexpr int kBackgroundColor = 32;
constexpr int kMeterLowColor = 45;
constexpr int kMeterMiddleColor = 46;
constexpr int kMeterHighColor = 47;
constexpr int kCosineCurve = 1;
constexpr int kLeftToRight = 1;

COLORREF SkinColor(int index) { return GSkinMgr ? GSkinMgr->GetColor(index) : RGB(0, 0, 0); }

}  // namespace

void CSkinMgr_XVF::OnPaint()
{
    // In other modes the gradient stays marked as dirty until one of these two is painted.
    if (m_bGradientDirty && m_bLevelMeter && (m_nXVFMode == Mode_SpecAnalyzer || m_nXVFMode == Mode_Oscilloscope))
        RebuildGradient();
    if (!IsVisible()) {
        // No paint context is made on this path, so the update region has to be validated by hand,
        // or Windows would keep sending WM_PAINT.
        ValidateRect(nullptr);
        return;
    }
    if (!m_bRunning)
        UpdateActiveState();

    Lock();
    {
        // The inner block ends the paint context before the lock is released. Should the buffer
        // fail, the context still validates the region, so the paint is not repeated endlessly.
        CPaintDC paint(this);
        RECT client{};
        GetClientRect(&client);
        if (HDC buffer = m_FrameBuffer.Prepare(paint.GetSafeHdc(), client.right, client.bottom)) {
            const COLORREF background = SkinColor(kBackgroundColor);
            const bool draws = g_pAudioCore && !g_pAudioCore->IsStopped() && m_bEffectEnabled;
            // An effect that fills its whole area first needs no background under it.
            const CSkinMgr_XVF_Mode* mode = draws ? GetModeObject(m_nXVFMode) : nullptr;
            if (!mode || !mode->FillsArea())
                FillSolidRect(buffer, client, background);
            ::SetBkMode(buffer, TRANSPARENT);
            ::SetBkColor(buffer, background);
            if (draws)
                DrawFrame(buffer, client.right, client.bottom);
            m_FrameBuffer.Present(paint.GetSafeHdc());
        }
    }
    Unlock();
}

void CSkinMgr_XVF::DrawFrame(HDC dc, int width, int height)
{
    if (m_nXVFMode != Mode_Plugin) {
        if (CSkinMgr_XVF_Mode* mode = GetModeObject(m_nXVFMode))
            mode->Draw(dc);
        // A built-in effect has no use for the plug-ins' spectrum, so its accessor is dropped here
        // and made again by DrawPlugin when needed.
        m_pPluginFFT.reset();
        return;
    }
    DrawPlugin(dc, width, height);
}

void CSkinMgr_XVF::DrawPlugin(HDC dc, int width, int height)
{
    if (!m_pPlugins || width <= 0 || height <= 0)
        return;
    if (!m_pPluginFFT)
        m_pPluginFFT = std::make_unique<GAudioCore_FFTAccessor>(kPluginFFTMode);
    // Without spectrum data no plug-in runs, and the buffer stays as OnPaint prepared it.
    if (!m_pPluginFFT->Update() || m_pPluginFFT->m_nReturned < 1)
        return;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Cleared only when the number of pixels changes, so otherwise the buffer still holds the last
    // frame when the plug-in is called.
    if (m_PluginPixels.size() != pixels)
        m_PluginPixels.assign(pixels, 0);
    const XVF_Surface surface{m_PluginPixels.data(), width, height, width * 4};
    // The first magnitude is the constant component, which no effect shows.
    m_pPlugins->Frame(surface, m_pPluginFFT->m_pValues.get() + 1, m_pPluginFFT->m_nReturned - 1);
    const BITMAPINFO info = FramePictureInfo(width, height);
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                        static_cast<UINT>(height), m_PluginPixels.data(), &info, DIB_RGB_COLORS);
}

void CSkinMgr_XVF::RebuildGradient()
{
    DumpContext::Log(GDumpContext, "%s: Rebuilding LevelMeter-Gradient", m_strName.GetString());
    // Cleared before anything can give up, so a rebuild that fails is not tried again on every
    // paint.
    m_bGradientDirty = false;
    m_CutGradient.Release();
    const int width = m_Rect.right - m_Rect.left;
    const int height = m_nMeterHeight;
    if (width <= 0 || height <= 0) {
        m_Gradient.Release();
        return;
    }
    // The low colour ends at 60 percent of the width and the middle one at 90. At a width of 200
    // these are columns 120 and 180, and from each a blend of 200 / 15 = 13 columns runs to the
    // right, over the solid colours painted first.
    const int a = width * 60 / 100;
    const int b = width * 90 / 100;
    m_Gradient.CreateBlank(width, height, "LevelMeter-Gradient");
    m_Gradient.SetOriginTag("CSkinMgr_XVF::RebuildBuffer_LevelMeterGradient()");
    HDC dc = m_Gradient.GetDC("CSkinMgr_XVF::RebuildBuffer_LevelMeterGradient()");
    if (!dc)
        return;
    const COLORREF low = SkinColor(kMeterLowColor);
    const COLORREF middle = SkinColor(kMeterMiddleColor);
    const COLORREF high = SkinColor(kMeterHighColor);
    FillSolidRectXYWH(dc, 0, 0, a, height, low);
    FillSolidRectXYWH(dc, a, 0, b - a, height, middle);
    FillSolidRectXYWH(dc, b, 0, width - b, height, high);
    FillGradient(dc, a, 0, width / 15, height, low, middle, kLeftToRight, kCosineCurve);
    FillGradient(dc, b, 0, width / 15, height, middle, high, kLeftToRight, kCosineCurve);
    m_Gradient.ReleaseDC(dc);
}

void CSkinMgr_XVF::DrawLevelMeter(HDC dc, int segmentWidth, int leftOffset, COLORREF background,
                                  const xvf::PixelRows* pixels)
{
    if (!m_bLevelMeter)
        return;
    m_pLevels->Update();
    DrawLevelMeterOf(m_pLevels->m_nLeft, m_pLevels->m_nRight, dc, segmentWidth, leftOffset, background, pixels);
}

void CSkinMgr_XVF::DrawLevelMeterOf(DWORD leftLevel, DWORD rightLevel, HDC dc, int segmentWidth, int leftOffset,
                                    COLORREF background, const xvf::PixelRows* pixels)
{
    // Checked here as well, since this method can also be called with given levels, without
    // passing through DrawLevelMeter.
    if (!m_bLevelMeter)
        return;
    const int width = m_Rect.right - m_Rect.left;
    const int height = m_Rect.bottom - m_Rect.top;
    const int meter = m_nMeterHeight;
    const int pitch = segmentWidth + 1;
    // Rounds a bar down to whole segments. With a width of 200 and segments of 3, the pitch is 4:
    // level 17000 gives column 103, which becomes 100.
    const auto reach = [&](DWORD level) {
        const int x = static_cast<int>(static_cast<long long>(level) * width / 32768);
        return x - x % pitch;
    };
    const int left = reach(leftLevel);
    const int right = reach(rightLevel);
    // One row of background stays on either side of a bar: at height 100 with a meter of 8, the
    // lower strip covers rows 90 to 99 and its bar rows 91 to 98.
    const int bottom = height - meter - 1;
    // Each bar is the segmented gradient up to its level; beyond, the margin
    // and the gaps lies the background.
    const CSkinBitmapBuffer* cut = CutGradient(segmentWidth, leftOffset, background);
    // Both strips within the area: straight into its pixels, the cut
    // gradient already in their layout.
    if (pixels && height >= meter + 2) {
        pixels->FillRect(0, 0, width, meter + 2, background);
        pixels->FillRect(0, height - meter - 2, width, meter + 2, background);
        // Without a gradient both strips stay plain background.
        if (!cut)
            return;
        // The gradient keeps the size it was built for, which may differ from the area's, so
        // columns and rows stop at the smaller of the two.
        const int columns = std::min(width, cut->GetWidth());
        const int rows = std::min(meter, cut->GetHeight());
        for (int y = 0; y < rows; ++y) {
            // CutGradient returns a bitmap only when m_CutPixels holds its full width times
            // height, so each row here lies within the vector.
            const uint32_t* row = m_CutPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(cut->GetWidth());
            pixels->Copy(0, 1 + y, row, std::min(left + leftOffset, columns));
            pixels->Copy(0, bottom + y, row, std::min(right + leftOffset, columns));
        }
        return;
    }
    FillSolidRectXYWH(dc, 0, 0, width, meter + 2, background);
    FillSolidRectXYWH(dc, 0, height - meter - 2, width, meter + 2, background);
    if (cut) {
        const RECT top{0, 0, std::min(left + leftOffset, width), meter};
        const RECT low{0, 0, std::min(right + leftOffset, width), meter};
        if (top.right > 0)
            cut->Draw(dc, 0, 1, &top);
        if (low.right > 0)
            cut->Draw(dc, 0, bottom, &low);
    }
}

// Returns the gradient with its margin and gaps painted over, or null when there is no gradient or
// no context to draw in. The bitmap is a cached member, so a later call with other values redraws
// it in place.
const CSkinBitmapBuffer* CSkinMgr_XVF::CutGradient(int segmentWidth, int leftOffset, COLORREF background)
{
    if (!m_Gradient.IsCreated()) {
        m_CutGradient.Release();
        return nullptr;
    }
    const int width = m_Gradient.GetWidth();
    const int height = m_Gradient.GetHeight();
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The pixels are made last: a cut whose drawing failed is not kept.
    if (m_CutGradient.IsCreated() && m_CutPixels.size() == pixels && m_nCutSegmentWidth == segmentWidth &&
        m_nCutLeftOffset == leftOffset && m_CutBackground == background)
        return &m_CutGradient;
    m_CutPixels.clear();
    m_CutGradient.CreateBlank(width, height, "LevelMeter-Segments");
    HDC dc = m_CutGradient.GetDC("CSkinMgr_XVF::CutGradient()");
    if (!dc)
        return nullptr;
    m_Gradient.Draw(dc, 0, 0, nullptr);
    FillSolidRectXYWH(dc, 0, 0, leftOffset, height, background);
    // The gaps match the steps of a bar's reach. Segments of 3 with offset 1 put them at columns
    // 0, 4 and 8, so a bar of 8 + 1 columns ends on a gap. With offset 0 the first falls at -1,
    // outside the bitmap, and the next at 3.
    for (int x = leftOffset - 1; x < width; x += segmentWidth + 1)
        FillSolidRectXYWH(dc, x, 0, 1, height, background);
    m_CutGradient.ReleaseDC(dc);
    m_CutPixels.resize(pixels);
    for (int y = 0; y < height; ++y) {
        // Three bytes a pixel, blue first, while RGB takes red first. Asking for the pointer anew
        // on each row leaves any padding at the row ends out of account.
        const BYTE* bgr = m_CutGradient.GetPixelPtr(0, y);
        uint32_t* row = m_CutPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x, bgr += 3)
            row[x] = xvf::PixelOf(RGB(bgr[2], bgr[1], bgr[0]));
    }
    m_nCutSegmentWidth = segmentWidth;
    m_nCutLeftOffset = leftOffset;
    m_CutBackground = background;
    return &m_CutGradient;
}
