#pragma once
// The VU meter (mode 2): the left and right output levels as two bars in
// the middle of the area, with the recent history of each channel running
// outwards as columns, newest next to the centre. Six colour modes choose
// solid, level-dependent or vertical-gradient colouring, with or without a
// fade towards the edges. The history is fed every 100 ms; the wheel changes
// the column width and a click with Space held takes the next colour mode.

#include "audio/AudioCore_LVLAccessor.h"
#include "components/xvf/SkinMgr_XVF_Mode.h"
#include "components/xvf/XVFModeDrawing.h"
#include "skin/controls/images/Bitmap_Alpha.h"
#include "skin/controls/images/SkinBitmapBuffer.h"

#include <deque>
#include <memory>
#include <vector>

class CSkinMgr_XVF;

struct VUMeterColumn {
    int level = 0;  // 0..32768
    int height = 1;
    COLORREF color = 0;
    // The column's gradient in the gradient modes, kept between frames.
    CSkinBitmapBuffer bitmap;
};

// The VU meter's arithmetic, apart from any drawing.
namespace vumeter {

// level x height / 32768, at least 1.
int ColumnHeight(int level, int height);
// Low towards high by weight/255, the weight taken modulo 256.
COLORREF LevelColor(COLORREF low, COLORREF high, int weight);
// Records kept per channel for an area that wide.
int HistoryLength(int width);
// The start-up pattern's heights, oldest first.
std::vector<int> StartupHeights(int count, int height);
// The fade weight of history column i (1 = next to the centre).
int FadeWeight(int column, int width, int segmentWidth);
// Left edge of history column i (0 = the centre bar) on the left or right side.
int ColumnX(bool left, int column, int width, int segmentWidth, int offset);

}  // namespace vumeter

class CSkinMgr_XVF_VUMeter : public CSkinMgr_XVF_FedMode {
public:
    static constexpr int kColorModes = 6;

    explicit CSkinMgr_XVF_VUMeter(CSkinMgr_XVF& window);
    ~CSkinMgr_XVF_VUMeter() override;

    bool Init() override;
    void LoadSkin() override;
    void LoadConfig() override;
    void Draw(HDC dc) override;
    void Wheel(short delta) override;
    void Click() override;
    // The feed: SampleLevels.
    void Feed() override { SampleLevels(); }

    // Takes one pair of levels into the histories while something plays.
    void SampleLevels();
    // The histories back to the start-up pattern.
    void ClearHistory();

    // One pair of levels into the histories, as the feed takes them.
    void PushLevels(int left, int right);
    // One frame with these current levels.
    void DrawFrom(HDC dc, int left, int right);

    int GetSegmentWidth() const { return m_nSegmentWidth; }
    int GetColorMode() const { return m_nColorMode; }
    const std::deque<std::unique_ptr<VUMeterColumn>>& GetHistory(bool left) const
    {
        return left ? m_Left : m_Right;
    }

private:
    std::unique_ptr<VUMeterColumn> TakeRecord();
    void Recycle(std::deque<std::unique_ptr<VUMeterColumn>>& history, size_t keep);
    void SetLevel(VUMeterColumn& record, int level) const;
    void DrawSide(HDC dc, bool left, int width, int height, COLORREF background);
    void DrawFade(HDC dc, int width, int height, COLORREF background);

    CSkinMgr_XVF& m_Window;
    std::deque<std::unique_ptr<VUMeterColumn>> m_Left;
    std::deque<std::unique_ptr<VUMeterColumn>> m_Right;
    std::deque<std::unique_ptr<VUMeterColumn>> m_Pool;
    int m_nSegmentWidth = 4;
    int m_nColorMode = 1;
    bool m_bSeemless = false;
    int m_nLeftOffset = 3;
    int m_nRightOffset = 3;
    bool m_bRebuild = true;
    xvf::Foreground m_Foreground;
    CSkinBitmapBuffer m_Background;
    CBitmap_Alpha m_Fade;
    GAudioCore_LVLAccessor m_Levels;
};
