/*
 * Draws the current waveform as one line over a cached background with a baseline. Draw fetches
 * the 16-bit data and passes it to DrawFrom, which turns it into points with the functions of the
 * oscilloscope namespace and paints background, line, level meter and foreground in that order, so
 * the later ones cover the earlier. LoadSkin makes a new pen and releases the bitmaps, and the
 * next frame builds the background again. Wheel stores the resolution that LoadConfig reads back.
 */
#include "components/xvf/SkinMgr_XVF_Oscilloscope.h"

#include "audio/AudioCore_PCMAccessor.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFModeDrawing.h"
#include "components/xvf/XVFSettings.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>

namespace {

constexpr const char* kResolutionSetting = "quorix_cfg/xvf/oscilloscope:resolution";
constexpr int kBackgroundColor = 36;
constexpr int kMinResolution = 2;
constexpr int kMaxResolution = 10;

}  // namespace

namespace oscilloscope {

int PointY(int sample, int height, int meterHeight)
{
    // Rows grow downwards, so the sample is subtracted from 32767. In 100 rows without a meter,
    // 32767 lands on row 0 and -32768 on row 99. With a meter height of 8 the room is 80, and
    // sample 0 lands on 39 + 10 = 49.
    const int room = meterHeight > 0 ? height - (2 * meterHeight + 4) : height;
    const int y = static_cast<int>(static_cast<long long>(32767 - sample) * room / 65536);
    return meterHeight > 0 ? y + meterHeight + 2 : y;
}

std::vector<POINT> Points(const int16_t* samples, int bytes, int width, int height, int resolution,
                          int meterHeight)
{
    std::vector<POINT> points;
    if (!samples || width < 1 || bytes <= 0 || bytes < 2 * width)
        return points;
    // A step of 0 would keep the loop below from ending.
    const int step = std::max(resolution, 1);
    // Sample x lies at byte 4x: only whole delivered samples are read.
    const int delivered = bytes / 4;
    int y = 0;
    for (int x = 0; x < width && x < delivered; x += step) {
        y = PointY(samples[2 * x], height, meterHeight);
        points.push_back(POINT{x == width - 1 ? width : x, y});
    }
    // The closing point repeats the last row. With 200 bytes for a width of 100, only 50 samples
    // exist, and a level line runs from the last of them to the right edge.
    points.push_back(POINT{width, y});
    return points;
}

int PenStyle(const CString& style, int size)
{
    if (size <= 1)
        return PS_SOLID;
    if (style.CompareNoCase("dashed") == 0)
        return PS_DASH;
    if (style.CompareNoCase("dotted") == 0)
        return PS_DOT;
    if (style.CompareNoCase("dashes_dots") == 0)
        return PS_DASHDOT;
    if (style.CompareNoCase("dashes_double_dots") == 0)
        return PS_DASHDOTDOT;
    return PS_SOLID;
}

}  // namespace oscilloscope

CSkinMgr_XVF_Oscilloscope::CSkinMgr_XVF_Oscilloscope(CSkinMgr_XVF& window) : m_Window(window) {}

CSkinMgr_XVF_Oscilloscope::~CSkinMgr_XVF_Oscilloscope() = default;

bool CSkinMgr_XVF_Oscilloscope::Init()
{
    return InitSkinAndConfig();
}

void CSkinMgr_XVF_Oscilloscope::LoadSkin()
{
    // The pen object must let go of its old handle before CreatePen can attach a new one.
    m_LinePen.DeleteObject();
    const CString style = xvf::SkinText("quorix_skin/xvf/oscilloscope/line:style", "solid");
    const int size = xvf::SkinInt("quorix_skin/xvf/oscilloscope/line:size", 1);
    const COLORREF color = xvf::SkinRgb("quorix_skin/xvf/oscilloscope/line:color", RGB(0xDE, 0x4A, 0x00));
    m_LinePen.CreatePen(oscilloscope::PenStyle(style, size), size, color);
    m_bRebuild = true;
    m_Foreground.Release();
    m_Background.Release();
}

void CSkinMgr_XVF_Oscilloscope::LoadConfig()
{
    m_nResolution = xvf::ReadInt(kResolutionSetting, kMinResolution, kMaxResolution);
}

void CSkinMgr_XVF_Oscilloscope::Draw(HDC dc)
{
    const int width = xvf::Width(m_Window.m_Rect);
    // Sized for the area as it is now, so that a wider area still gets its line.
    if (m_bRebuild || width != m_nWaveformWidth) {
        m_bRebuild = false;
        DumpContext::Log(GDumpContext, "%s: Rebuilding Oscilloscope-Data", m_Window.GetName().GetString());
        // One stereo frame of 4 bytes for each column, plus 50: a width of 300 asks for 1250. A
        // negative width counts as 0.
        m_pWaveform = std::make_unique<GAudioCore_PCMAccessor>(std::max(width, 0) * 4 + 50);
        m_nWaveformWidth = width;
    }
    // While nothing plays the accessor keeps its last data: the last line stays.
    m_pWaveform->Update();
    DrawFrom(dc, m_pWaveform->m_pSamples.get(), m_pWaveform->m_nReturned);
}

void CSkinMgr_XVF_Oscilloscope::DrawFrom(HDC dc, const int16_t* samples, int bytes)
{
    const int width = xvf::Width(m_Window.m_Rect);
    const int height = xvf::Height(m_Window.m_Rect);
    BuildBackground(width, height);
    // At even heights the background moves up one row, so that a baseline of size 1 meets sample 0
    // while the meter is off. At height 100 it is drawn on row 50 and shown on 49, where PointY
    // puts 0; at 101 both are on 50. The bottom row left free shows the window's own fill, as
    // FillsArea stays false.
    if (m_Background.IsCreated())
        m_Background.Draw(dc, 0, height % 2 != 0 ? 0 : -1, nullptr);
    const int meter = m_Window.IsLevelMeterShown() ? m_Window.GetMeterHeight() : 0;
    const std::vector<POINT> points = oscilloscope::Points(samples, bytes, width, height, m_nResolution, meter);
    if (!points.empty()) {
        // The previous pen is put back afterwards, because LoadSkin could not properly delete a
        // pen still selected into a context.
        const HGDIOBJ previous = ::SelectObject(dc, m_LinePen.GetSafeHandle());
        ::Polyline(dc, points.data(), static_cast<int>(points.size()));
        ::SelectObject(dc, previous);
    }
    m_Window.DrawLevelMeter(dc, m_nResolution, 1, xvf::SkinColor(kBackgroundColor));
    xvf::DrawForeground(m_Foreground, dc, xvf::kOscilloscopeOverlay, width, height, false, nullptr);
}

void CSkinMgr_XVF_Oscilloscope::BuildBackground(int width, int height)
{
    // Worked out before xvf::BuildBackground changes the bitmap. Only a newly made background
    // needs the baseline, which then stays in it.
    const bool fresh = !m_Background.IsCreated() || m_Background.GetWidth() != width ||
                       m_Background.GetHeight() != height;
    if (!xvf::BuildBackground(m_Background, width, height, xvf::SkinColor(kBackgroundColor),
                              xvf::kOscilloscopeUnderlay, "Rebuilding XVF-Oscilloscope-Background...",
                              "XVF-Oscilloscope-Background", "CSkinMgr_XVF_Oscilloscope::Draw()") ||
        !fresh)
        return;
    const int size = xvf::SkinInt("quorix_skin/xvf/oscilloscope/background/baseline:size", 1);
    const COLORREF color =
        xvf::SkinRgb("quorix_skin/xvf/oscilloscope/background/baseline:color", RGB(0xD7, 0xD7, 0xCF));
    HDC dc = m_Background.GetDC("CSkinMgr_XVF_Oscilloscope::Draw()");
    if (!dc)
        return;
    // Centred on the middle row: size 3 at height 100 covers rows 49 to 51.
    FillSolidRectXYWH(dc, 0, height / 2 - size / 2, width, size, color);
    m_Background.ReleaseDC(dc);
}

void CSkinMgr_XVF_Oscilloscope::Wheel(short delta)
{
    const int value = xvf::WheelStep(m_nResolution, delta, kMinResolution, kMaxResolution);
    // At either limit the value stays as it is, and nothing is stored.
    if (value == m_nResolution)
        return;
    m_nResolution = value;
    xvf::StoreInt(kResolutionSetting, value);
}

void CSkinMgr_XVF_Oscilloscope::Click()
{
    LoadConfig();
}
