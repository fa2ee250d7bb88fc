#pragma once
// The oscilloscope (mode 1): the current waveform as one line across the
// area, over a background with a horizontal baseline. The wheel changes the
// horizontal step between two points; a click with Space held re-reads the
// settings after the window toggled its level meter.

#include "components/xvf/SkinMgr_XVF_Mode.h"
#include "components/xvf/XVFModeDrawing.h"
#include "platform/mfc/gdi/Pen.h"
#include "skin/controls/images/SkinBitmapBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSkinMgr_XVF;
class GAudioCore_PCMAccessor;

// The oscilloscope's arithmetic, apart from any drawing.
namespace oscilloscope {

// The row of a sample in an area of that height; meterHeight 0 while the
// level meter is off, else the line keeps between its two strips.
int PointY(int sample, int height, int meterHeight);
// The line's points for 16-bit data of that many bytes (the first channel of
// each stereo frame), one every resolution pixels and a last one at the
// right edge; empty when fewer than 2 x width bytes came. Only delivered
// samples are read.
std::vector<POINT> Points(const int16_t* samples, int bytes, int width, int height, int resolution,
                          int meterHeight);
// The pen style for the skin's style name and width.
int PenStyle(const CString& style, int size);

}  // namespace oscilloscope

class CSkinMgr_XVF_Oscilloscope : public CSkinMgr_XVF_Mode {
public:
    explicit CSkinMgr_XVF_Oscilloscope(CSkinMgr_XVF& window);
    ~CSkinMgr_XVF_Oscilloscope() override;

    bool Init() override;
    void LoadSkin() override;
    void LoadConfig() override;
    void Draw(HDC dc) override;
    void Wheel(short delta) override;
    void Click() override;

    // One frame from given 16-bit data.
    void DrawFrom(HDC dc, const int16_t* samples, int bytes);

    int GetResolution() const { return m_nResolution; }

private:
    void BuildBackground(int width, int height);

    CSkinMgr_XVF& m_Window;
    bool m_bRebuild = true;
    int m_nResolution = 2;
    CPen m_LinePen;
    xvf::Foreground m_Foreground;
    CSkinBitmapBuffer m_Background;
    std::unique_ptr<GAudioCore_PCMAccessor> m_pWaveform;
    // The width the waveform accessor was sized for.
    int m_nWaveformWidth = -1;
};
