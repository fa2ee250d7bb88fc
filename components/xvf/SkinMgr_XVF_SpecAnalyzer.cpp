/*
 * Turns spectrum values into one or two rows of stacked-block bars and paints them over a history
 * bar that lags behind. The functions in specanalyzer hold the arithmetic, while the class keeps
 * the state of the bars and the tables derived from size, bar width and channel count. A frame
 * passes through SyncChannels, Rebuild, TakeValues, Rise, DrawBars and Settle in that order, as
 * the later steps read what the earlier ones left in m_Geometry, m_Values and m_Bars. Changes of
 * skin, settings, bar width or channels set m_bRebuild, and the next Rebuild applies them.
 */
#include "components/xvf/SkinMgr_XVF_SpecAnalyzer.h"

#include "audio/AudioCore.h"
#include "audio/AudioCore_FFTAccessor.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFModeDrawing.h"
#include "components/xvf/XVFPixelRows.h"
#include "components/xvf/XVFSettings.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSegmentWidthSetting = "quorix_cfg/xvf/spectrum_analyzer:segment_width";
constexpr const char* kHaltFramesSetting = "quorix_cfg/xvf/spectrum_analyzer:halt_frames";
constexpr const char* kDynamicLineSetting = "quorix_cfg/xvf/spectrum_analyzer:dynamic_line";
constexpr const char* kShowStereoSetting = "quorix_cfg/xvf/spectrum_analyzer:show_stereo";
constexpr int kBackgroundColor = 32;
constexpr int kMiddleLineColor = 33;
constexpr int kCurrentColor = 34;
constexpr int kHistoryColor = 35;
constexpr int kMinSegmentWidth = 2;
constexpr int kMaxSegmentWidth = 10;
// Half of the 512 values of a 1024-point spectrum per channel.
constexpr int kShownValues = 256;
// 1024-point spectra: of the mixed channels, or of each channel interleaved.
constexpr int kMonoKind = 1;
constexpr int kStereoKind = 5;

// Down to the block grid k x (g + 1) + g; nothing below one block.
int Snap(int height, int block)
{
    // With block 4 the grid is 4, 9, 14 and so on: a height of 98 gives (94 / 5) * 5 + 4 = 94, so
    // the outermost block is whole.
    if (height < block)
        return 0;
    return ((height - block) / (block + 1)) * (block + 1) + block;
}

}  // namespace

namespace specanalyzer {

Geometry Layout(int width, int height, int segmentWidth, int channels, int meterHeight)
{
    Geometry geometry;
    segmentWidth = std::max(segmentWidth, 1);
    const int block = std::max(segmentWidth / 2, 1);
    geometry.blockHeight = block;
    const int meter = std::max(meterHeight, 0);
    if (channels < 2) {
        // Without a meter one row stays free below the bars; with one, meterHeight + 2 rows stay
        // free above and below for its strips. At height 100, block 4 and no meter, the room is
        // 98, the area 94, and the bars fill rows 5 to 98.
        const int room = meter > 0 ? height - (2 * meter + 4) : height - 2;
        const int area = Snap(room, block);
        const int top = meter > 0 ? height - meter - area - 2 : height - area - 1;
        geometry.areaHeight = area;
        geometry.channel0 = RECT{0, top, width, top + area};
    } else {
        // Three rows part the two areas. At height 100 half is 48, so channel 0 ends with row 47,
        // channel 1 starts at row 51, and DrawBars puts the middle line on row 49. A meter
        // shortens both areas at their outer ends.
        const int half = height % 2 != 0 ? (height - 1) / 2 - 1 : (height - 2) / 2 - 1;
        const int area = Snap(meter > 0 ? half - meter - 2 : half, block);
        geometry.areaHeight = area;
        geometry.channel0 = RECT{0, half - area, width, half};
        geometry.channel1 = RECT{0, half + 3, width, half + 3 + area};
    }
    // A bar takes its width plus one gap column: width 200 with bars 4 wide gives 199 / 5 = 39
    // bars.
    const int bars = width > 0 ? (width - 1) / (segmentWidth + 1) : 0;
    // A strip narrower than one bar or lower than one block shows nothing.
    geometry.bars = height >= 1 && geometry.areaHeight >= 1 ? std::max(bars, 0) : 0;
    // The columns the bars leave over, the gap after the last bar included: 200 - 5 * 39 + 1 = 6,
    // so the row starts at column 3. An odd rest puts its extra column on the left.
    const int margin = width - (segmentWidth + 1) * geometry.bars + 1;
    geometry.margin = margin / 2 + margin % 2;
    return geometry;
}

int Step(int bars)
{
    // Keeps the division below from meeting zero. For 39 bars, 256 / 39 is about 6.56 and the step
    // becomes 7.
    if (bars < 1)
        return 0;
    return static_cast<int>(std::floor(static_cast<double>(kShownValues) / bars + 0.5));
}

int SampleIndex(int bar, int bars, int channels, int channel)
{
    const int step = Step(bars);
    const int half = step / 2;
    if (channels < 2)
        return half + 1 + bar * step;
    // The start has to be even, because the channels are interleaved and adding the channel number
    // must pick the right one. With 39 bars the step is 7 and half is 3, so start is 4 and bar 1
    // reads 18 for channel 0 and 19 for channel 1.
    const int start = half % 2 != 0 ? half + 1 : half + 2;
    return start + 2 * step * bar + channel;
}

double Tilt(int bar, int bars)
{
    return 1.0 + 0.25 * bar / std::max(bars, 1);
}

int TargetHeight(float value, int bar, int bars, int areaHeight)
{
    return TargetHeight(value, Tilt(bar, bars), areaHeight);
}

int TargetHeight(float value, double tilt, int areaHeight)
{
    // The cast cuts towards zero, and the clamp takes care of both ends. With tilt 1 and area 99,
    // a value of 0.01 gives -29 and so a height of 26, while 0.25 gives 145 and is cut to 99. A
    // negative value has no real root; TakeValues keeps those out.
    const int t = static_cast<int>(std::sqrt(static_cast<double>(value)) * tilt * areaHeight * -3.0);
    return std::clamp(-3 - t, 0, std::max(areaHeight, 0));
}

int DrawnHeight(float height, int blockHeight, int areaHeight)
{
    const int g = blockHeight;
    const int y = static_cast<int>(height);
    int drawn = 0;
    // Here r counts the pixels beyond the last whole block. With block 4, heights 5 and 6 go back
    // to 4, while 7 and 8 go on to 9. Below the first block, 3 becomes 4 and 0 to 2 draw nothing.
    if (y >= g) {
        const int q = (y - g) / (g + 1);
        const int r = (y - g) % (g + 1);
        if (r > g / 2)
            drawn = static_cast<int>(static_cast<float>(g - r) + height + 1.0f);
        else if (r > 0)
            drawn = (g + 1) * q + g;
        else
            drawn = y;
    } else if (g / 2 > 0 && y > g / 2) {
        drawn = g;
    }
    return std::min(drawn, areaHeight);
}

DrawnHeights::DrawnHeights(int blockHeight, int areaHeight)
    : m_nBlockHeight(std::max(blockHeight, 1))
    , m_nAreaHeight(areaHeight)
{
    const int g = m_nBlockHeight;
    // One entry for each height from 0 to areaHeight, the range that TargetHeight and Rise keep a
    // bar in.
    const size_t heights = static_cast<size_t>(std::max(areaHeight, 0)) + 1;
    m_heights.resize(heights);
    m_onGrid.resize(heights);
    for (int y = 0; y < static_cast<int>(heights); ++y) {
        // Since r is at most g, a real lift is never negative, which leaves -1 free to mark the
        // heights whose entry is used as it stands.
        const int r = y >= g ? (y - g) % (g + 1) : 0;
        m_heights[static_cast<size_t>(y)] = {DrawnHeight(static_cast<float>(y), g, areaHeight),
                                           y >= g && r > g / 2 ? static_cast<float>(g - r) : -1.0f};
        m_onGrid[static_cast<size_t>(y)] = y % (g + 1) == g ? 1 : 0;
    }
}

void Rise(SpecAnalyzerBar& bar, int target, int fallSpeed)
{
    // A fall is a fixed step that stops at 0, not at the target: from 40 with target 10 and speed
    // 5 the next height is 35.
    if (target >= bar.height)
        bar.height = target;
    else
        bar.height -= fallSpeed;
    if (bar.height < 0)
        bar.height = 0;
}

void Settle(SpecAnalyzerBar& bar, int haltFrames, int areaHeight)
{
    // Reaching the history bar reloads the hold. With haltFrames 10, a bar that stays lower leaves
    // its peak standing for ten calls, and the eleventh starts to sink it.
    if (static_cast<float>(bar.height) >= bar.peak) {
        bar.peak = static_cast<float>(bar.height);
        bar.haltCounter = haltFrames;
    } else if (bar.peak > 1.0f && bar.haltCounter == 0) {
        // In the upper half the peak loses 2 percent of its height; below that its distance from
        // the top grows by 2 percent, so it speeds up on the way down. In an area of 100, 80 goes
        // to 78.4, 40 to 38.8 and 10 to 8.2. The last step can end below 0; the bar's height, at
        // least 0, then becomes the peak on the next call.
        if (bar.peak >= static_cast<float>(areaHeight / 2))
            bar.peak = static_cast<float>(bar.peak * 98 * 0.01);
        else
            bar.peak = static_cast<float>(areaHeight - (areaHeight - bar.peak) * 102 * 0.01);
    } else if (bar.haltCounter > 0) {
        --bar.haltCounter;
    }
}

int FallSpeed(int height, bool fullScreen)
{
    // Scaling with the height keeps the fall time about equal: a window 350 high gives 10 pixels a
    // frame, some 35 frames from top to bottom, and about twice as many in full screen.
    return height / (fullScreen ? 70 : 35);
}

}  // namespace specanalyzer

CSkinMgr_XVF_SpecAnalyzer::CSkinMgr_XVF_SpecAnalyzer(CSkinMgr_XVF& window) : m_Window(window)
{
    // Stands in GetGeometry until the first Rebuild replaces it; m_bRebuild starts out true, so
    // that happens before any bar is drawn.
    m_Geometry.bars = 63;
}

CSkinMgr_XVF_SpecAnalyzer::~CSkinMgr_XVF_SpecAnalyzer() = default;

bool CSkinMgr_XVF_SpecAnalyzer::Init()
{
    return InitSkinAndConfig();
}

void CSkinMgr_XVF_SpecAnalyzer::LoadSkin()
{
    m_bRebuild = true;
    // The pictures hold the old skin's colours and images. A released background also makes
    // DrawFrom ask again whether the underlay has layers.
    m_Foreground.Release();
    m_Background.Release();
    m_BarPicture.Release();
}

void CSkinMgr_XVF_SpecAnalyzer::LoadConfig()
{
    m_nHaltFrames = xvf::ReadInt(kHaltFramesSetting, 0, 100);
    m_nSegmentWidth = xvf::ReadInt(kSegmentWidthSetting, kMinSegmentWidth, kMaxSegmentWidth);
    m_bDynamicLine = xvf::ReadBool(kDynamicLineSetting);
    // Worked out here and not in Rebuild, so a new window height or a switch to full screen
    // changes the speed only once the settings are loaded again.
    m_nFallSpeed = specanalyzer::FallSpeed(xvf::Height(m_Window.m_Rect), m_Window.IsFullscreen());
    m_nChannelsConfigured = xvf::ReadBool(kShowStereoSetting) ? 2 : 1;
    m_bRebuild = true;
}

void CSkinMgr_XVF_SpecAnalyzer::Draw(HDC dc)
{
    GAudioCore* core = g_pAudioCore;
    const int channels = core ? core->GetChannelCount() : -1;
    const int state = core ? core->GetState() : 0;
    // Has to come before the spectrum kind is chosen, since the kind follows m_nChannelsInUse.
    SyncChannels(channels);
    Rebuild(xvf::Width(m_Window.m_Rect), xvf::Height(m_Window.m_Rect));
    const int kind = m_nChannelsInUse == 2 ? kStereoKind : kMonoKind;
    if (!m_pFFT || m_pFFT->m_nMode != kind)
        m_pFFT = std::make_unique<GAudioCore_FFTAccessor>(kind);
    // Without a fresh spectrum DrawFrom gets null, and the bars keep aiming at the values taken
    // last.
    const bool fresh = m_pFFT->Update();
    DrawFrom(dc, channels, state, fresh ? m_pFFT->m_pValues.get() : nullptr, fresh ? m_pFFT->m_nReturned : 0);
}

void CSkinMgr_XVF_SpecAnalyzer::DrawFrom(HDC dc, int sourceChannels, int state, const float* values, int count)
{
    const int width = xvf::Width(m_Window.m_Rect);
    const int height = xvf::Height(m_Window.m_Rect);
    // Needed for callers that come straight here; after Draw it finds nothing to change.
    SyncChannels(sourceChannels);
    const COLORREF background = xvf::SkinColor(kBackgroundColor);
    xvf::PixelRows frame;
    const bool direct = xvf::PixelRows::OfContext(dc, width, height, frame);
    // The level meter clears its strips itself, after the bars: every pixel once.
    const int strip = m_Window.IsLevelMeterShown() ? m_Window.GetMeterHeight() + 2 : 0;
    if (height - 2 * strip > 0) {
        if (direct)
            frame.FillRect(0, strip, width, height - 2 * strip, background);
        else
            FillSolidRectXYWH(dc, 0, strip, width, height - 2 * strip, background);
    }
    // Asked before BuildBackground, because afterwards the picture has the new size and the change
    // could no longer be seen.
    if (!m_Background.IsCreated() || m_Background.GetWidth() != width || m_Background.GetHeight() != height)
        m_bLayeredBackground = xvf::HasLayers(xvf::kSpecAnalyzerUnderlay, width, height);
    // Without underlay layers the picture is the colour just filled in: not drawn again.
    if (xvf::BuildBackground(m_Background, width, height, background, xvf::kSpecAnalyzerUnderlay,
                             "Rebuilding XVF-SpecAnalyzer-Background...", "XVF-SpecAnalyzer-Background",
                             "CSkinMgr_XVF_SpecAnalyzer::Draw() - Background") &&
        m_bLayeredBackground)
        m_Background.Draw(dc, 0, 0, nullptr);
    Rebuild(width, height);
    if (m_Geometry.bars > 0) {
        // Shorter data is ignored as a whole: stereo needs more than 512 values, mono more than
        // 256.
        if (values && count > m_nChannelsInUse * kShownValues)
            TakeValues(values, count);
        if (state != 0) {
            // State 0 draws no bars, state 1 moves and draws them, and other states draw them
            // frozen where they stand.
            if (state == 1) {
                const size_t bars = m_Tilt.size();
                for (size_t at = 0; at < m_Bars.size(); ++at)
                    specanalyzer::Rise(
                        m_Bars[at], specanalyzer::TargetHeight(m_Values[at], m_Tilt[at % bars], m_Geometry.areaHeight),
                        m_nFallSpeed);
            }
            DrawBars(dc, direct ? &frame : nullptr);
            if (state == 1) {
                for (SpecAnalyzerBar& bar : m_Bars)
                    specanalyzer::Settle(bar, m_nHaltFrames, m_Geometry.areaHeight);
            }
        }
    }
    // Gets the same bar width and margin as the bars, and comes before the foreground, which lies
    // on top of everything.
    m_Window.DrawLevelMeter(dc, m_nSegmentWidth, m_Geometry.margin, background, direct ? &frame : nullptr);
    xvf::DrawForeground(m_Foreground, dc, xvf::kSpecAnalyzerOverlay, width, height, true,
                        "Rebuilding XVF-SpecAnalyzer-Foreground...");
}

void CSkinMgr_XVF_SpecAnalyzer::SyncChannels(int sourceChannels)
{
    // Stereo needs both the setting and a source with more than one channel. A count of -1 never
    // brings stereo back, and leaves it in place while the setting allows it.
    if ((sourceChannels == 1 && m_nChannelsInUse == 2) || (m_nChannelsConfigured == 1 && m_nChannelsInUse == 2)) {
        m_nChannelsInUse = 1;
        m_bRebuild = true;
    } else if (sourceChannels > 1 && m_nChannelsInUse == 1 && m_nChannelsConfigured == 2) {
        m_nChannelsInUse = 2;
        m_bRebuild = true;
    }
}

void CSkinMgr_XVF_SpecAnalyzer::Rebuild(int width, int height)
{
    // The size is looked at only while the flag is set, so a change of size needs the flag as
    // well. A rebuild drops all heights, peaks and values to 0.
    if (!m_bRebuild)
        return;
    DumpContext::Log(GDumpContext, "%s: Rebuilding SpecAnalyzer-Data", m_Window.GetName().GetString());
    m_nSegmentWidth = std::max(m_nSegmentWidth, 1);
    const int meter = m_Window.IsLevelMeterShown() ? m_Window.GetMeterHeight() : 0;
    m_Geometry = specanalyzer::Layout(width, height, m_nSegmentWidth, m_nChannelsInUse, meter);
    // Entries lie channel by channel: bar i of channel c is at c * bars + i. The tilt is stored
    // once per bar, hence the at % bars in DrawFrom.
    const size_t entries = static_cast<size_t>(m_Geometry.bars * m_nChannelsInUse);
    m_Bars.assign(entries, SpecAnalyzerBar{});
    m_Values.assign(entries, 0.0f);
    m_SampleIndex.resize(entries);
    m_Tilt.resize(static_cast<size_t>(m_Geometry.bars));
    m_Drawn = specanalyzer::DrawnHeights(m_Geometry.blockHeight, m_Geometry.areaHeight);
    for (int i = 0; i < m_Geometry.bars; ++i) {
        m_Tilt[static_cast<size_t>(i)] = specanalyzer::Tilt(i, m_Geometry.bars);
        for (int channel = 0; channel < m_nChannelsInUse; ++channel)
            m_SampleIndex[static_cast<size_t>(channel * m_Geometry.bars + i)] =
                specanalyzer::SampleIndex(i, m_Geometry.bars, m_nChannelsInUse, channel);
    }
    m_bRebuild = false;
}

void CSkinMgr_XVF_SpecAnalyzer::TakeValues(const float* values, int count)
{
    for (size_t i = 0; i < m_Values.size(); ++i) {
        const int at = m_SampleIndex[i];
        // Rounding the step up can carry the last bars far along the spectrum: with 39 mono bars,
        // bar 38 reads index 270. A position past the data counts as silence.
        const float value = at >= 0 && at < count ? values[at] : 0.0f;
        m_Values[i] = std::clamp(value, 0.0f, 1.0f);
    }
}

// Every bar of both rows and the middle line, written straight into the
// context's pixels where it lets us (the window's frame), else into one
// picture blitted once through a key colour: the history bars, then the
// current bars over them, each a column of blocks whose one-pixel gaps let
// through what lies below.
void CSkinMgr_XVF_SpecAnalyzer::DrawBars(HDC dc, const xvf::PixelRows* frame)
{
    const specanalyzer::Geometry& g = m_Geometry;
    const bool stereo = m_nChannelsInUse == 2;
    const int top = g.channel0.top;
    const int width = g.channel0.right - g.channel0.left;
    const int rows = (stereo ? g.channel1.bottom : g.channel0.bottom) - top;
    if (width < 1 || rows < 1)
        return;
    const COLORREF current = xvf::SkinColor(kCurrentColor);
    const COLORREF history = xvf::SkinColor(kHistoryColor);
    const COLORREF middle = m_bDynamicLine ? history : xvf::SkinColor(kMiddleLineColor);
    COLORREF key = RGB(255, 0, 255);
    xvf::PixelRows pixels;
    // Direct writing requires all rows to lie within the window's height; otherwise the picture is
    // used and the context does the clipping.
    const bool direct = frame && top >= 0 && top + rows <= xvf::Height(m_Window.m_Rect);
    if (direct) {
        pixels = frame->From(top);
        m_BarPicture.Release();
    } else {
        // At most three colours are drawn, so one of the four candidates is sure to differ from
        // them. A key equal to a drawn colour would make those blocks vanish.
        for (COLORREF candidate : {RGB(255, 0, 255), RGB(0, 255, 254), RGB(1, 2, 3), RGB(254, 1, 2)}) {
            key = candidate;
            if (key != current && key != history && key != middle)
                break;
        }
        if (!m_BarPicture.IsCreated() || m_BarPicture.GetWidth() != width || m_BarPicture.GetHeight() != rows) {
            m_BarPicture.CreateBlank(width, rows, "XVF-SpecAnalyzer-Bars");
            m_BarPicture.SetOriginTag("XVF-SpecAnalyzer-Bars");
        }
        if (!m_BarPicture.IsCreated())
            return;
        // Clears the last frame's bars and makes whatever stays unpainted transparent.
        m_BarPicture.EditPixel_Fill(key);
        pixels = xvf::PixelRows::OfPicture(m_BarPicture);
    }

    const int block = g.blockHeight;
    const int bars = g.bars;
    // A column of blocks drawn-height high from the row first, gaps every block + 1 rows.
    const auto column = [&](int x, int first, int drawn, COLORREF color) {
        pixels.FillBlocks(x, first, std::min(m_nSegmentWidth, width - x), drawn, block, color);
    };
    for (int channel = 0; channel < m_nChannelsInUse; ++channel) {
        const RECT& area = channel == 0 ? g.channel0 : g.channel1;
        for (int i = 0; i < bars; ++i) {
            const SpecAnalyzerBar& bar = m_Bars[static_cast<size_t>(channel * bars + i)];
            const int peak = m_Drawn(bar.peak);
            const int now = m_Drawn(bar.height);
            const int x = BarX(i);
            // The first row counts from the rows' top, as the block grid does.
            const auto first = [&](int drawn) { return (channel == 0 ? area.bottom - drawn : area.top) - top; };
            // Where both heights end on the block grid, the current bar's
            // blocks and gaps are the history bar's: that is drawn only
            // beyond them, each pixel once.
            const bool onGrid = m_Drawn.EndsOnGrid(now) && m_Drawn.EndsOnGrid(peak);
            // With block 4, peak 14 and height 9, channel 0 draws the top 5 rows of history, a
            // block and its gap. Channel 1 grows down and must skip the gap at row 9 first, so it
            // draws 4 rows from row 10. Off the grid the whole history column is drawn and the
            // current bar covers its part.
            if (peak > now && (now == 0 || !onGrid))
                column(x, first(peak), peak, history);
            else if (peak > now && channel == 0)
                column(x, first(peak), peak - now, history);
            else if (peak > now)
                column(x, first(peak) + now + 1, peak - now - 1, history);
            column(x, first(now), now, current);
        }
    }
    if (stereo) {
        const int line = g.channel0.bottom + 1 - top;
        for (int i = 0; i < bars; ++i) {
            const bool active =
                m_Bars[static_cast<size_t>(i)].height > 1 || m_Bars[static_cast<size_t>(bars + i)].height > 1;
            // With the dynamic line, a segment takes the current colour while either channel's bar
            // is higher than 1, else the history colour, which middle then holds.
            pixels.Fill(BarX(i), line, std::min(m_nSegmentWidth, width - BarX(i)),
                        m_bDynamicLine && active ? current : middle);
        }
    }
    if (direct)
        return;
    m_BarPicture.SetTransparentColor(key);
    m_BarPicture.Draw(dc, 0, top, nullptr);
}

void CSkinMgr_XVF_SpecAnalyzer::Wheel(short delta)
{
    // At the end of the range the value stays the same, and neither the stored setting nor the
    // running bars are touched.
    const int value = xvf::WheelStep(m_nSegmentWidth, delta, kMinSegmentWidth, kMaxSegmentWidth);
    if (value == m_nSegmentWidth)
        return;
    m_nSegmentWidth = value;
    xvf::StoreInt(kSegmentWidthSetting, value);
    m_bRebuild = true;
}

void CSkinMgr_XVF_SpecAnalyzer::Click()
{
    // Also sets m_bRebuild, so the bars start again from 0.
    LoadConfig();
}
