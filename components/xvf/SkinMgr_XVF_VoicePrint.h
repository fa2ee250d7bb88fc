#pragma once
// The voice print (mode 3): a spectrogram. Every 25 ms one column of a
// 4096-point spectrum goes into an 8-bit paletted image whose rows are
// frequencies (low at the bottom) and whose palette is the skin's colour
// fade; each frame draws that image. Scrolling moves the image left with
// the new column at the right; wiping overwrites the oldest column behind a
// moving marker. The wheel changes the frequency scale and shows it briefly
// in the middle of the area; a click with Space held switches the style.

#include "components/xvf/SkinMgr_XVF_Mode.h"
#include "components/xvf/XVFModeDrawing.h"
#include "skin/controls/images/Bitmap_8bit.h"
#include "skin/controls/images/Bitmap_Alpha.h"
#include "skin/controls/images/FontHandle.h"

#include <ctime>
#include <memory>
#include <utility>
#include <vector>

class CSkinMgr_XVF;
class GAudioCore_FFTAccessor;

// The voice print's arithmetic, apart from any drawing.
namespace voiceprint {

// Pixel value of a spectrum value: 128 + level, level 0..127.
BYTE PixelOf(float value);
// Spectrum values between two rows for a scale in percent.
int RowStep(float scale);
// The column for an image of that many rows from count values.
std::vector<BYTE> Column(const float* values, int count, int rows, float scale);
// The scale after one wheel step, within 1..100.
float WheelScale(float scale, short delta);
// Entries 128..255 from (colour index 1..128, colour) pairs; the others stay.
void BuildFade(RGBQUAD palette[256], const std::vector<std::pair<int, COLORREF>>& steps);

}  // namespace voiceprint

class CSkinMgr_XVF_VoicePrint : public CSkinMgr_XVF_FedMode {
public:
    explicit CSkinMgr_XVF_VoicePrint(CSkinMgr_XVF& window);
    ~CSkinMgr_XVF_VoicePrint() override;

    bool Init() override;
    void LoadSkin() override;
    void LoadConfig() override;
    void Draw(HDC dc) override;
    void Wheel(short delta) override;
    void Click() override;
    // The feed: AddColumn.
    void Feed() override { AddColumn(); }

    // Writes one column of the current spectrum while something plays.
    void AddColumn();
    // (Re)creates the image and its palette, keeping the pixels of an image
    // of the same size.
    void CreateBuffer();
    // One column from given spectrum values, as the feed writes it.
    void AddColumnFrom(const float* values, int count);

    const CBitmap_8bit& GetImage() const { return m_Image; }
    int GetMarker() const { return m_nMarker; }
    float GetScale() const { return m_fScale; }
    bool IsScrolling() const { return m_bFroading; }
    bool IsNotifying() const;

private:
    bool ImageFits() const;
    // The font of the scale's notice, made when first needed.
    HFONT NotifyFont();
    void DrawNotify(HDC dc, int width, int height);
    void BuildNotify(HDC dc, int width, int height);

    CSkinMgr_XVF& m_Window;
    CBitmap_8bit m_Image;
    CBitmap_Alpha m_bmpNotify;
    xvf::Foreground m_Foreground;
    bool m_bSeemless = false;
    bool m_bFroading = false;
    float m_fScale = 25.0f;
    float m_fNotifyScale = -1.0f;
    std::time_t m_NotifyUntil;
    CFontHandle m_Font;
    int m_nMarker = 0;
    std::unique_ptr<GAudioCore_FFTAccessor> m_pFFT;
};
