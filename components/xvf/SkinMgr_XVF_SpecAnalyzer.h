#pragma once
// The spectrum analyzer (mode 0): the lower half of a 1024-point spectrum as
// a row of bars of stacked blocks, one row for the mixed channels or two
// mirrored rows (channel 0 growing up, channel 1 growing down). A bar jumps
// up at once and falls at a fixed speed; a history bar behind it is held for
// some frames and then sinks. The wheel changes the bar width; a click with
// Space held re-reads the settings after the window toggled its level meter.

#include "components/xvf/SkinMgr_XVF_Mode.h"
#include "components/xvf/XVFModeDrawing.h"
#include "components/xvf/XVFPixelRows.h"
#include "skin/controls/images/SkinBitmapBuffer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class CSkinMgr_XVF;
class GAudioCore_FFTAccessor;

struct SpecAnalyzerBar {
    int32_t height = 0;
    float peak = 0.0f;
    int32_t haltCounter = 0;
};

// The analyzer's arithmetic, apart from any drawing.
namespace specanalyzer {

struct Geometry {
    RECT channel0{};  // left, top, right, bottom
    RECT channel1{};  // all zero in mono
    int bars = 0;     // per channel; 0 when nothing fits
    int blockHeight = 1;
    int areaHeight = 0;
    int margin = 1;
};

// For an area of width x height with bars segmentWidth wide; meterHeight is
// the level meter's bar height, 0 while it is off.
Geometry Layout(int width, int height, int segmentWidth, int channels, int meterHeight);
// Values between two bars' samples: 256 / bars rounded half up.
int Step(int bars);
// Where bar i of a channel takes its value in the accessor's floats.
int SampleIndex(int bar, int bars, int channels, int channel);
// How much more bar i of n rises than the first for the same value.
double Tilt(int bar, int bars);
// The height a value asks of bar i of n, within [0, areaHeight].
int TargetHeight(float value, int bar, int bars, int areaHeight);
// The same for a bar of that tilt.
int TargetHeight(float value, double tilt, int areaHeight);
// A height on the block grid as drawn: rounded to whole blocks, at most areaHeight.
int DrawnHeight(float height, int blockHeight, int areaHeight);

// DrawnHeight for one block and area height, worked out once per layout for
// every whole height: each frame's bars then look their heights up, without
// the divisions and the branches on the heights that music makes
// unpredictable.
class DrawnHeights {
public:
    DrawnHeights() = default;
    DrawnHeights(int blockHeight, int areaHeight);

    int operator()(float height) const
    {
        const int y = static_cast<int>(height);
        if (y < 0 || y >= static_cast<int>(m_heights.size()))
            return DrawnHeight(height, m_nBlockHeight, m_nAreaHeight);
        const Height& entry = m_heights[static_cast<size_t>(y)];
        // Where the fraction counts, it may lift the height a block up.
        const int lifted = std::min(static_cast<int>(entry.lift + height + 1.0f), m_nAreaHeight);
        return entry.lift < 0.0f ? entry.drawn : lifted;
    }
    // The same for a whole height.
    int operator()(int height) const
    {
        if (height < 0 || height >= static_cast<int>(m_heights.size()))
            return DrawnHeight(static_cast<float>(height), m_nBlockHeight, m_nAreaHeight);
        return m_heights[static_cast<size_t>(height)].drawn;
    }
    // Whether a drawn height ends with a whole block: drawn % (block + 1) == block.
    bool EndsOnGrid(int drawn) const
    {
        return drawn >= 0 && drawn < static_cast<int>(m_onGrid.size()) ? m_onGrid[static_cast<size_t>(drawn)] != 0
                                                                      : drawn % (m_nBlockHeight + 1) == m_nBlockHeight;
    }

private:
    struct Height {
        int drawn;
        float lift;  // where the fraction lifts the height, as DrawnHeight does: g - r; else -1
    };
    std::vector<Height> m_heights;
    std::vector<uint8_t> m_onGrid;
    int m_nBlockHeight = 1;
    int m_nAreaHeight = 0;
};

// One frame of a playing bar: the current height rises to the target or falls.
void Rise(SpecAnalyzerBar& bar, int target, int fallSpeed);
// After the frame's bars were drawn: the history bar follows, holds or sinks.
void Settle(SpecAnalyzerBar& bar, int haltFrames, int areaHeight);
int FallSpeed(int height, bool fullScreen);

}  // namespace specanalyzer

class CSkinMgr_XVF_SpecAnalyzer : public CSkinMgr_XVF_Mode {
public:
    explicit CSkinMgr_XVF_SpecAnalyzer(CSkinMgr_XVF& window);
    ~CSkinMgr_XVF_SpecAnalyzer() override;

    bool Init() override;
    void LoadSkin() override;
    void LoadConfig() override;
    void Draw(HDC dc) override;
    bool FillsArea() const override { return true; }
    void Wheel(short delta) override;
    void Click() override;

    // One frame from given data: the source's channel count (-1 none), the
    // channel state (0 stopped, 1 playing, 2 stalled, 3 paused) and the
    // spectrum when a fresh one was read (null keeps the last values).
    void DrawFrom(HDC dc, int sourceChannels, int state, const float* values, int count);

    int GetSegmentWidth() const { return m_nSegmentWidth; }
    int GetChannelsInUse() const { return m_nChannelsInUse; }
    const specanalyzer::Geometry& GetGeometry() const { return m_Geometry; }
    const std::vector<SpecAnalyzerBar>& GetBars() const { return m_Bars; }
    int GetFallSpeed() const { return m_nFallSpeed; }

private:
    void SyncChannels(int sourceChannels);
    void Rebuild(int width, int height);
    void TakeValues(const float* values, int count);
    // pixels: the context's own, null when they are out of reach.
    void DrawBars(HDC dc, const xvf::PixelRows* pixels);
    int BarX(int bar) const { return m_Geometry.margin + bar * (m_nSegmentWidth + 1); }

    CSkinMgr_XVF& m_Window;
    specanalyzer::Geometry m_Geometry;
    std::vector<SpecAnalyzerBar> m_Bars;
    std::vector<float> m_Values;
    // Per bar of each channel, made with the layout: where its value lies
    // in the spectrum, and its tilt.
    std::vector<int> m_SampleIndex;
    std::vector<double> m_Tilt;
    specanalyzer::DrawnHeights m_Drawn;
    int m_nSegmentWidth = 2;
    int m_nFallSpeed = 5;
    int m_nHaltFrames = 10;
    bool m_bRebuild = true;
    bool m_bDynamicLine = true;
    int m_nChannelsInUse = 2;
    int m_nChannelsConfigured = 2;
    xvf::Foreground m_Foreground;
    CSkinBitmapBuffer m_Background;
    bool m_bLayeredBackground = false;
    // Both rows of bars and the middle line for a context whose pixels are
    // out of reach, made again only for a new size.
    CSkinBitmapBuffer m_BarPicture;
    std::unique_ptr<GAudioCore_FFTAccessor> m_pFFT;
};
