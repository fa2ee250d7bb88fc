/*
 * Turns spectra into columns of palette indexes in an 8-bit image and paints that image each
 * frame, with a short-lived scale notice and the skin's foreground above it. The feed enters at
 * AddColumn, which reads the spectrum while something plays and hands it to AddColumnFrom; Draw
 * only shows what has been written. Both check ImageFits first and call CreateBuffer when it
 * fails, so releasing the image is enough to have it and its palette made again. Lock guards the
 * image and is taken again inside itself, so it has to be re-entrant.
 */
#include "components/xvf/SkinMgr_XVF_VoicePrint.h"

#include "audio/AudioCore.h"
#include "audio/AudioCore_FFTAccessor.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFModeDrawing.h"
#include "components/xvf/XVFSettings.h"
#include "runtime/drawing/ColorUtils.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/images/FontMgr.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kScaleSetting = "quorix_cfg/xvf/voice_print:scale";
constexpr const char* kFroadingSetting = "quorix_cfg/xvf/voice_print:froading";
constexpr const char* kFadeKey = "quorix_skin/xvf/voice_print/palette:color_fade";
constexpr int kTextColor = 43;
constexpr int kOutlineColor = 44;
// A 4096-point spectrum of the mixed channels: 2048 values.
constexpr int kSpectrumKind = 3;
constexpr int kSpectrumValues = 2048;
constexpr BYTE kMarkerPixel = 1;
constexpr BYTE kSilentPixel = 128;
constexpr int kNotifySeconds = 3;
constexpr UINT kNotifyFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// RGBQUAD holds blue first while COLORREF holds red in its low byte, so the channels are taken out
// one by one.
RGBQUAD Quad(COLORREF color)
{
    return RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

// Width rounded up to a multiple of four, the row alignment of an 8-bit DIB: 101 becomes 104.
// ImageFits compares with this, since a comparison with the plain width would fail on every frame
// and reset the picture.
int RoundedWidth(int width)
{
    return (width + 3) / 4 * 4;
}

}  // namespace

namespace voiceprint {

// The square root lifts quiet values: 0.01 gives 0.1 x 381 = 38, pixel 166. From about 0.111 (one
// third squared) the level stays at 127, pixel 255. Negative values count as silence.
BYTE PixelOf(float value)
{
    const int level = static_cast<int>(std::sqrt(std::max(static_cast<double>(value), 0.0)) * 381.0);
    return static_cast<BYTE>(kSilentPixel + std::min(level, 127));
}

// The fraction is dropped: 25 gives 4, 30 gives 3, 100 gives 1. The scale must not be 0;
// LoadConfig and WheelScale keep it within 1..100.
int RowStep(float scale)
{
    return static_cast<int>(1.0 / (scale * 0.01));
}

// Row y takes the single value at y x step, without averaging the ones between: with step 4, row
// 10 shows values[40]. Rows beyond the last value, or every row when values is null, stay silent.
std::vector<BYTE> Column(const float* values, int count, int rows, float scale)
{
    std::vector<BYTE> column(static_cast<size_t>(std::max(rows, 0)), kSilentPixel);
    const long long step = RowStep(scale);
    for (int y = 0; y < rows; ++y) {
        const long long k = y * step;
        if (values && k < count)
            column[static_cast<size_t>(y)] = PixelOf(values[k]);
    }
    return column;
}

// Moves to multiples of five: 25 goes to 30 or 20, 27 also to 30 or 20. At the ends the clamp
// acts, so 5 goes down to 1 rather than 0, and 1 goes back up to 5.
float WheelScale(float scale, short delta)
{
    const int whole = static_cast<int>(scale);
    const int next = delta < 0 ? 5 * (whole / 5) - 5 : 5 * (whole / 5 + 1);
    return std::clamp(static_cast<float>(next), 1.0f, 100.0f);
}

void BuildFade(RGBQUAD palette[256], const std::vector<std::pair<int, COLORREF>>& steps)
{
    constexpr int kSteps = 128;
    COLORREF colors[kSteps]{};
    bool stored[kSteps]{};
    // Colour index i lands in slot i - 1, palette entry 127 + i. Indexes outside 1..128 are
    // dropped, and of two equal ones the later wins.
    for (const auto& [index, color] : steps) {
        const int p = index - 1;
        if (p >= 0 && p < kSteps) {
            colors[p] = color;
            stored[p] = true;
        }
    }
    int first = -1;
    int last = -1;
    for (int p = 0; p < kSteps; ++p) {
        if (!stored[p])
            continue;
        palette[128 + p] = Quad(colors[p]);
        // Fills the gap since the previous step. With steps at indexes 1 and 5, p is 4 and last is
        // 0, so entries 128..131 get the weights 0, 63, 127 and 191; entry 132 already has its own
        // colour.
        if (last >= 0 && last != p - 1) {
            for (int j = 0; j < p - last; ++j)
                palette[128 + last + j] = Quad(BlendColors(colors[last], colors[p], 255 * j / (p - last)));
        }
        if (first < 0)
            first = p;
        last = p;
    }
    // A fade without any usable step stays black.
    const COLORREF below = first >= 0 ? colors[first] : RGB(0, 0, 0);
    const COLORREF above = last >= 0 ? colors[last] : RGB(0, 0, 0);
    // Slots before the first step repeat its colour. Without a step this loop covers all 128 slots
    // and the next one does not run.
    for (int p = 0; p < (first >= 0 ? first : kSteps); ++p)
        palette[128 + p] = Quad(below);
    for (int p = std::max(last, 0); p < kSteps && last >= 0; ++p)
        palette[128 + p] = Quad(above);
}

}  // namespace voiceprint

// The notice's end lies a second in the past because IsNotifying still counts the end second
// itself; the notice would otherwise show at start-up.
CSkinMgr_XVF_VoicePrint::CSkinMgr_XVF_VoicePrint(CSkinMgr_XVF& window)
    : m_Window(window), m_NotifyUntil(std::time(nullptr) - 1)
{
}

CSkinMgr_XVF_VoicePrint::~CSkinMgr_XVF_VoicePrint() = default;

bool CSkinMgr_XVF_VoicePrint::Init()
{
    if (!InitSkinAndConfig())
        return false;
    m_nMarker = xvf::Height(m_Window.m_Rect) - 1;
    return true;
}

// Nothing is rebuilt here: the next frame or column finds the image missing, and the notice and
// foreground are made again when next drawn. The recorded picture is lost with the image.
void CSkinMgr_XVF_VoicePrint::LoadSkin()
{
    Lock();
    m_Image.Release();
    m_bmpNotify.Release();
    m_Foreground.Release();
    Unlock();
}

void CSkinMgr_XVF_VoicePrint::LoadConfig()
{
    m_bSeemless = xvf::ReadBool(xvf::kVoicePrintSeemlessSetting);
    m_bFroading = xvf::ReadBool(kFroadingSetting);
    // The clamp also protects RowStep, which divides by the scale.
    m_fScale = std::clamp(g_ConfigSettings.GetValue(kScaleSetting).GetVariant(0).GetFloat(), 1.0f, 100.0f);
    // Made anew when the scale is next shown.
    m_Font.Release();
}

HFONT CSkinMgr_XVF_VoicePrint::NotifyFont()
{
    // Only the scale's notice shows it: made when first shown, not with the
    // window (two font loads before the main window's first frame).
    if (m_Font.GetId() == -1) {
        m_Font.Acquire(150, "Courier New");
        m_Font.SetStyle(CFontMgr::kWeight, 700);
    }
    return m_Font.GetFont();
}

bool CSkinMgr_XVF_VoicePrint::ImageFits() const
{
    return m_Image.IsCreated() && m_Image.GetWidth() == RoundedWidth(xvf::Width(m_Window.m_Rect)) &&
           m_Image.GetHeight() == xvf::Height(m_Window.m_Rect);
}

// Pixels are palette indexes, so those kept from an image of the same size appear in the new
// colours at once. The calls in this file come only when the image does not fit; keeping the
// pixels serves a caller that wants just a fresh palette. Any other size starts empty with the
// marker reset.
void CSkinMgr_XVF_VoicePrint::CreateBuffer()
{
    Lock();
    DumpContext::Log(GDumpContext, "CSkinMgr_XVF_VoicePrint::CreateBuffer()");
    const int width = xvf::Width(m_Window.m_Rect);
    const int height = xvf::Height(m_Window.m_Rect);
    std::vector<BYTE> kept;
    if (ImageFits())
        kept.assign(m_Image.GetBits(), m_Image.GetBits() + static_cast<size_t>(m_Image.GetWidth()) * height);
    else
        m_nMarker = height - 1;
    if (width < 1 || height < 1) {
        m_Image.Release();
        Unlock();
        return;
    }
    m_Image.Create(width, height, "XVF-VoicePrint-Buffer");
    if (!kept.empty())
        std::memcpy(m_Image.GetBits(), kept.data(), kept.size());
    // Areas taller than the image is wide start the marker at the last column.
    m_nMarker = std::clamp(m_nMarker, 0, m_Image.GetWidth() - 1);

    RGBQUAD* palette = m_Image.GetPalette();
    // Entries 0 and 1 are the background and the marker (kMarkerPixel). Spectrum pixels start at
    // 128, so 2..127 are just blacked out.
    palette[0] = Quad(xvf::SkinRgb("quorix_skin/xvf/voice_print/background:color", RGB(0, 0, 0)));
    palette[1] = Quad(xvf::SkinRgb("quorix_skin/xvf/voice_print/marker:color", RGB(255, 255, 255)));
    for (int i = 2; i < 128; ++i)
        palette[i] = RGBQUAD{0, 0, 0, 0};
    std::vector<std::pair<int, COLORREF>> steps;
    if (GSkinMgr && GSkinMgr->GetSkinConfig().ValueExists(kFadeKey)) {
        const CConfigValue& fade = GSkinMgr->GetSkinConfig().GetValue(kFadeKey);
        for (int i = 0; i < fade.GetVariantCount(); ++i)
            steps.emplace_back(fade.GetVariant(i).GetColorIndex(), fade.GetVariant(i).GetColor());
    } else {
        steps = {{1, RGB(0, 0, 0)}, {128, RGB(255, 255, 255)}};
    }
    voiceprint::BuildFade(palette, steps);
    Unlock();
}

void CSkinMgr_XVF_VoicePrint::AddColumn()
{
    if (!g_pAudioCore || !g_pAudioCore->IsPlaying())
        return;
    if (!ImageFits())
        CreateBuffer();
    // Made with the first column and kept for later ones.
    if (!m_pFFT)
        m_pFFT = std::make_unique<GAudioCore_FFTAccessor>(kSpectrumKind);
    Lock();
    // A failed or short read adds no column, so the picture pauses instead of gaining a silent
    // stripe.
    if (m_pFFT->Update() && m_pFFT->m_nReturned >= kSpectrumValues)
        AddColumnFrom(m_pFFT->m_pValues.get(), m_pFFT->m_nReturned);
    Unlock();
}

void CSkinMgr_XVF_VoicePrint::AddColumnFrom(const float* values, int count)
{
    Lock();
    if (!ImageFits())
        CreateBuffer();
    if (m_Image.IsCreated()) {
        const int width = m_Image.GetWidth();
        const int rows = m_Image.GetHeight();
        const std::vector<BYTE> column = voiceprint::Column(values, count, rows, m_fScale);
        BYTE* bits = m_Image.GetBits();
        if (m_bFroading) {
            // Scrolling: each row moves one byte left, losing its oldest pixel, and the new one
            // goes in at the right. Source and target overlap, hence memmove.
            for (int y = 0; y < rows; ++y) {
                BYTE* row = bits + static_cast<size_t>(y) * width;
                std::memmove(row, row + 1, static_cast<size_t>(width - 1));
                row[width - 1] = column[static_cast<size_t>(y)];
            }
            // The marker travels left with the picture, so wiping resumes at the same spot in it
            // after a change of style; at column 0 it stays.
            if (m_nMarker != 0)
                --m_nMarker;
        } else {
            // Wiping: the column replaces the marker, which then moves on over the oldest column
            // and wraps at the edge. At width 104 a column written at 103 puts the marker at 0.
            m_nMarker = std::clamp(m_nMarker, 0, width - 1);
            for (int y = 0; y < rows; ++y)
                bits[static_cast<size_t>(y) * width + m_nMarker] = column[static_cast<size_t>(y)];
            m_nMarker = (m_nMarker + 1) % width;
            for (int y = 0; y < rows; ++y)
                bits[static_cast<size_t>(y) * width + m_nMarker] = kMarkerPixel;
        }
    }
    Unlock();
}

// Times are whole seconds and the last one counts, so a notice lasts between three and four
// seconds after the wheel.
bool CSkinMgr_XVF_VoicePrint::IsNotifying() const
{
    return std::time(nullptr) <= m_NotifyUntil;
}

// Painted from back to front: image, notice, foreground. The lock covers the whole frame so that
// the image cannot change between the size check and the drawing.
void CSkinMgr_XVF_VoicePrint::Draw(HDC dc)
{
    const int width = xvf::Width(m_Window.m_Rect);
    const int height = xvf::Height(m_Window.m_Rect);
    Lock();
    if (!ImageFits())
        CreateBuffer();
    if (m_Image.IsCreated())
        m_Image.Draw(dc, 0, 0, nullptr);
    if (IsNotifying() && width > 0 && height > 0)
        DrawNotify(dc, width, height);
    xvf::DrawForeground(m_Foreground, dc, xvf::kVoicePrintOverlay, width, height, true,
                        "Rebuilding XVF-VoicePrint-Foreground...");
    Unlock();
}

void CSkinMgr_XVF_VoicePrint::DrawNotify(HDC dc, int width, int height)
{
    // Measures the widest label, so the notice keeps one size at every scale; half as much again
    // leaves room around the text. A 40 x 16 text gives 60 x 24. If measuring fails, the zeroed
    // size ends the method below.
    const HGDIOBJ previous = ::SelectObject(dc, NotifyFont());
    SIZE text{};
    ::GetTextExtentPoint32A(dc, "100%", 4, &text);
    ::SelectObject(dc, previous);
    const int w = static_cast<int>(1.5 * text.cx);
    const int h = static_cast<int>(1.5 * text.cy);
    if (w < 1 || h < 1)
        return;
    if (m_fScale != m_fNotifyScale || !m_bmpNotify.IsCreated() || m_bmpNotify.GetWidth() != w ||
        m_bmpNotify.GetHeight() != h)
        BuildNotify(dc, w, h);
    if (m_bmpNotify.IsCreated())
        m_bmpNotify.Draw(dc, width / 2 - w / 2, height / 2 - h / 2, nullptr, 255);
}

// Draws the label twice with the same font, rectangle and format: once in colour, once white on
// black as the alpha mask. Widening the mask uncovers a rim of the fill colour around the letters,
// which becomes their outline.
void CSkinMgr_XVF_VoicePrint::BuildNotify(HDC, int width, int height)
{
    DumpContext::Log(GDumpContext, "CSkinMgr_XVF_VoicePrint::Draw() m_bmpNotify");
    CString label;
    label.Format("%d%%", static_cast<int>(m_fScale));
    if (!m_bmpNotify.IsCreated() || m_bmpNotify.GetWidth() != width || m_bmpNotify.GetHeight() != height)
        m_bmpNotify.Create(width, height, "XVF-VoicePrint-Notify");
    if (!m_bmpNotify.IsCreated())
        return;
    m_bmpNotify.EditPixel_Fill(xvf::SkinColor(kOutlineColor));
    m_bmpNotify.FillAlpha(0);
    RECT all{0, 0, width, height};
    if (HDC dc = m_bmpNotify.GetDC("CSkinMgr_XVF_VoicePrint::Draw() - Notify")) {
        const HGDIOBJ previous = ::SelectObject(dc, NotifyFont());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, xvf::SkinColor(kTextColor));
        ::DrawTextA(dc, label.GetString(), -1, &all, kNotifyFormat);
        ::SelectObject(dc, previous);
        m_bmpNotify.ReleaseDC(dc);
    }
    CSkinBitmapBuffer mask;
    mask.CreateBlank(width, height, "XVF-VoicePrint-Notify-Alpha");
    mask.SetOriginTag("XVF-VoicePrint-Notify-Alpha");
    mask.EditPixel_Fill(RGB(0, 0, 0));
    if (HDC dc = mask.GetDC("CSkinMgr_XVF_VoicePrint::Draw() - Notify-Alpha")) {
        const HGDIOBJ previous = ::SelectObject(dc, NotifyFont());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 255, 255));
        ::DrawTextA(dc, label.GetString(), -1, &all, kNotifyFormat);
        ::SelectObject(dc, previous);
        mask.ReleaseDC(dc);
    }
    mask.MaxFilter(3, nullptr);
    if (HDC alpha = m_bmpNotify.BeginEditAlpha("CSkinMgr_XVF_VoicePrint::Draw() - Notify")) {
        mask.Draw(alpha, 0, 0, nullptr);
        m_bmpNotify.EndEditAlpha();
    }
    // Needs the finished alpha, so it comes after the mask has been copied in.
    m_bmpNotify.PremultiplyAlpha();
    m_fNotifyScale = m_fScale;
}

// The new scale applies to columns added from now on; those already in the image keep theirs. At
// either limit the scale does not change and no notice appears.
void CSkinMgr_XVF_VoicePrint::Wheel(short delta)
{
    const float scale = voiceprint::WheelScale(m_fScale, delta);
    if (CConfigValue* setting = g_ConfigSettings.FindValue(kScaleSetting))
        setting->SetFirstFloat(scale);
    if (scale != m_fScale)
        m_NotifyUntil = std::time(nullptr) + kNotifySeconds;
    m_fScale = scale;
}

void CSkinMgr_XVF_VoicePrint::Click()
{
    m_bFroading = !m_bFroading;
    // Stored before LoadConfig, which reads the setting back and would otherwise undo the switch.
    xvf::StoreBool(kFroadingSetting, m_bFroading);
    LoadConfig();
}
