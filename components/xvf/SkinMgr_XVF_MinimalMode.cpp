/*
 * Draws the spectrum as plain bars, marks the loudest level fed since the last frame and adds the
 * window's level meter. Feed and Draw share m_nFedPeak under this object's own lock: Feed raises
 * it, Draw takes it and starts again from 0. Wheel and Click only change members, which the next
 * Draw reads.
 */
#include "components/xvf/SkinMgr_XVF_MinimalMode.h"

#include "audio/AudioCore_FFTAccessor.h"
#include "audio/AudioCore_LVLAccessor.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <cmath>

namespace {

// 512 magnitudes of the mixed channels.
constexpr int kSpectrumMode = 1;
constexpr int kBackgroundColor = 32;
constexpr int kBarColor = 34;
constexpr int kPeakColor = 35;

COLORREF SkinColor(int index) { return GSkinMgr ? GSkinMgr->GetColor(index) : RGB(0, 0, 0); }

}  // namespace

CSkinMgr_XVF_MinimalMode::CSkinMgr_XVF_MinimalMode(CSkinMgr_XVF& window)
    : m_Window(window)
    , m_pSpectrum(std::make_unique<GAudioCore_FFTAccessor>(kSpectrumMode))
    , m_pLevels(std::make_unique<GAudioCore_LVLAccessor>())
{
}

CSkinMgr_XVF_MinimalMode::~CSkinMgr_XVF_MinimalMode() = default;

bool CSkinMgr_XVF_MinimalMode::Init()
{
    if (!MarkInitialized())
        return false;
    LoadSkin();
    LoadConfig();
    return true;
}

void CSkinMgr_XVF_MinimalMode::LoadSkin()
{
    m_Background = SkinColor(kBackgroundColor);
    m_Bar = SkinColor(kBarColor);
    m_Peak = SkinColor(kPeakColor);
}

// Nothing is stored for this effect, so bar width and direction start from their defaults in each
// new object.
void CSkinMgr_XVF_MinimalMode::LoadConfig() {}

void CSkinMgr_XVF_MinimalMode::Draw(HDC dc)
{
    const RECT& area = m_Window.m_Rect;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int meter = m_Window.IsLevelMeterShown() ? m_Window.GetMeterHeight() + 2 : 0;
    FillSolidRectXYWH(dc, 0, 0, width, height, m_Background);
    const int top = meter;
    // Both strips are kept free: with a height of 100 and a meter height of 8, meter is 10 and 80
    // rows remain for the bars.
    const int room = height - 2 * meter;
    if (room > 0 && m_pSpectrum->Update() && m_pSpectrum->m_nReturned > 1) {
        const float* values = m_pSpectrum->m_pValues.get();
        // The first value is skipped, hence the index + 1 below. With 100 bars and a count of 511,
        // bar 50 reads values[128].
        const int count = m_pSpectrum->m_nReturned - 1;
        const int pitch = m_nBarWidth + 1;
        const int bars = width / pitch;
        for (int i = 0; i < bars; ++i) {
            // Low frequencies get most of the bars, as the ear hears them.
            const int index = std::min(count - 1, static_cast<int>(std::pow(static_cast<double>(i) / bars, 2.0) * count));
            // The root lifts quiet values: 0.01 fills a fifth of the room, 0.25 or more all of it.
            const float value = std::clamp(std::sqrt(values[index + 1]) * 2.0f, 0.0f, 1.0f);
            const int bar = static_cast<int>(value * static_cast<float>(room));
            const int y = m_bUpsideDown ? top : top + room - bar;
            FillSolidRectXYWH(dc, i * pitch, y, m_nBarWidth, bar, m_Bar);
        }
    }
    Lock();
    // Read and cleared under one lock, so that no level fed in between is lost.
    const DWORD peak = m_nFedPeak;
    m_nFedPeak = 0;
    Unlock();
    if (peak > 0 && room > 0)
        FillSolidRectXYWH(dc, 0, top + room - static_cast<int>(peak * static_cast<DWORD>(room) / 32768), width, 1,
                          m_Peak);
    m_Window.DrawLevelMeter(dc, m_nBarWidth, 0, m_Background);
}

void CSkinMgr_XVF_MinimalMode::Wheel(short delta)
{
    m_nBarWidth = std::clamp(m_nBarWidth + (delta > 0 ? 1 : -1), kMinBarWidth, kMaxBarWidth);
}

void CSkinMgr_XVF_MinimalMode::Click()
{
    m_bUpsideDown = !m_bUpsideDown;
}

void CSkinMgr_XVF_MinimalMode::Feed()
{
    m_pLevels->Update();
    Lock();
    m_nFedPeak = std::max({m_nFedPeak, m_pLevels->m_nLeft, m_pLevels->m_nRight});
    Unlock();
}
