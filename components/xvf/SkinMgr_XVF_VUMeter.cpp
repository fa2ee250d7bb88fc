/*
 * Draws a level history that scrolls outwards from the middle, left channel to the left and right
 * channel to the right, with the live level as the innermost column on both sides. SampleLevels
 * and PushLevels put records at the front of two queues, while Draw and DrawFrom paint those
 * queues, so scrolling and painting run at their own pace. The queues, their records and the pool
 * of used records are shared between these paths and are handled between Lock and Unlock. Records
 * keep their level, from which height and colour are worked out again after a skin change.
 */
#include "components/xvf/SkinMgr_XVF_VUMeter.h"

#include "audio/AudioCore.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "components/xvf/XVFModeDrawing.h"
#include "components/xvf/XVFSettings.h"
#include "runtime/drawing/ColorUtils.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSegmentWidthSetting = "quorix_cfg/xvf/vu_meter:segment_width";
constexpr const char* kColorModeSetting = "quorix_cfg/xvf/vu_meter:color_mode";
constexpr int kBackgroundColor = 37;
constexpr int kSolidColor = 38;
constexpr int kLowColor = 39;
constexpr int kHighColor = 40;
constexpr int kTopColor = 41;
constexpr int kBottomColor = 42;
constexpr int kMinSegmentWidth = 2;
constexpr int kMaxSegmentWidth = 10;
constexpr int kFullLevel = 32768;
constexpr int kTopToBottom = 0;
constexpr int kLeftToRight = 1;
constexpr int kLinear = 0;

// A colour mode joins a colouring with a fade: 2 and 5 use the gradient, 1 and 4 the level colour,
// the others the solid colour. Modes 0 and 1 fade by blending each column, mode 2 through the
// picture from DrawFade.
bool IsGradientMode(int mode) { return mode == 2 || mode == 5; }
bool IsLevelMode(int mode) { return mode == 1 || mode == 4; }
bool FadesColumns(int mode) { return mode == 0 || mode == 1; }

}  // namespace

namespace vumeter {

int ColumnHeight(int level, int height)
{
    // The wide type keeps level * height from overflowing, and the lower bound leaves a one-pixel
    // line in silence. Level 16384 in a height of 200 gives 100.
    return std::max(static_cast<int>(static_cast<long long>(level) * height / kFullLevel), 1);
}

COLORREF LevelColor(COLORREF low, COLORREF high, int weight)
{
    // The mask wraps 256 to 0, so callers should stay within 0 to 255.
    return BlendColors(low, high, weight & 0xFF);
}

int HistoryLength(int width)
{
    // Three pixels are the narrowest column, 2, plus its gap, so the history fills half the width
    // at any bar width, with a few records to spare. Width 300 gives 53.
    return (width / 2) / 3 + 3;
}

std::vector<int> StartupHeights(int count, int height)
{
    std::vector<int> heights;
    int power = 8;
    for (int i = 0; i < count; ++i) {
        // The power runs from 8 down to 0 and starts over, giving a sawtooth: in a height of 200
        // it climbs from 6 through 130 to 200 in nine steps.
        const int h = static_cast<int>(std::pow(0.65, power) * height);
        heights.push_back(std::clamp(h, 1, std::max(height, 1)));
        power = power == 0 ? 8 : power - 1;
    }
    return heights;
}

int FadeWeight(int column, int width, int segmentWidth)
{
    const double columns = (width * 0.5) / (segmentWidth + 1);
    if (columns <= 0.0)
        return 0;
    // Grows from the middle to the edge: width 300 with segments of 2 makes 50 columns, so column
    // 1 gets 5 and column 49 gets 250. Column 50 would reach 256, but with an offset of 0 or more
    // it already lies outside the window.
    return static_cast<int>(column * (256.0 / columns));
}

int ColumnX(bool left, int column, int width, int segmentWidth, int offset)
{
    const int centre = width / 2;
    const int centre2 = width - width / 2;
    // Column 0 is the live level, the history starts at 1. In width 300 with segment 2 and offset
    // 4, the left side has columns 0 and 1 at 144 and 141, the right side at 154 and 157.
    if (column == 0)
        return left ? centre - offset - segmentWidth : centre2 + offset;
    const int step = (segmentWidth + 1) * column;
    return left ? centre2 - step - segmentWidth - offset : centre2 + step + offset;
}

}  // namespace vumeter

CSkinMgr_XVF_VUMeter::CSkinMgr_XVF_VUMeter(CSkinMgr_XVF& window) : m_Window(window) {}

CSkinMgr_XVF_VUMeter::~CSkinMgr_XVF_VUMeter() = default;

bool CSkinMgr_XVF_VUMeter::Init()
{
    if (!InitSkinAndConfig())
        return false;
    ClearHistory();
    return true;
}

void CSkinMgr_XVF_VUMeter::LoadSkin()
{
    m_nLeftOffset = xvf::SkinInt("quorix_skin/xvf/vu_meter/peak/offset:left", 4);
    m_nRightOffset = xvf::SkinInt("quorix_skin/xvf/vu_meter/peak/offset:right", 4);
    m_Foreground.Release();
    m_Background.Release();
    // The fade picture holds the background colour and is otherwise made again only for a new
    // size.
    m_Fade.Release();
    m_bRebuild = true;
    ClearHistory();
}

void CSkinMgr_XVF_VUMeter::LoadConfig()
{
    m_nSegmentWidth = xvf::ReadInt(kSegmentWidthSetting, kMinSegmentWidth, kMaxSegmentWidth);
    m_bSeemless = xvf::ReadBool(xvf::kVUMeterSeemlessSetting);
    m_nColorMode = xvf::ReadInt(kColorModeSetting, 0, kColorModes - 1);
}

std::unique_ptr<VUMeterColumn> CSkinMgr_XVF_VUMeter::TakeRecord()
{
    if (m_Pool.empty())
        return std::make_unique<VUMeterColumn>();
    // A reused record still carries its old level, height and colour, so the caller has to set
    // them all. Call with the lock held, as for Recycle.
    std::unique_ptr<VUMeterColumn> record = std::move(m_Pool.back());
    m_Pool.pop_back();
    return record;
}

void CSkinMgr_XVF_VUMeter::Recycle(std::deque<std::unique_ptr<VUMeterColumn>>& history, size_t keep)
{
    while (history.size() > keep) {
        // Drops the oldest records first. The bitmap must go, because DrawSide would otherwise
        // show the old column's gradient for the new level.
        history.back()->bitmap.Release();
        m_Pool.push_back(std::move(history.back()));
        history.pop_back();
    }
}

void CSkinMgr_XVF_VUMeter::SetLevel(VUMeterColumn& record, int level) const
{
    // The clamp keeps the colour weight within 0 to 255 and the height within the window.
    record.level = std::clamp(level, 0, kFullLevel);
    record.height = vumeter::ColumnHeight(record.level, xvf::Height(m_Window.m_Rect));
    record.color = vumeter::LevelColor(xvf::SkinColor(kLowColor), xvf::SkinColor(kHighColor),
                                       record.level * 255 / kFullLevel);
}

void CSkinMgr_XVF_VUMeter::SampleLevels()
{
    // Nothing is pushed unless the core is playing, so the history stands still in a pause.
    if (!g_pAudioCore || !g_pAudioCore->IsPlaying())
        return;
    m_Levels.Update();
    PushLevels(static_cast<int>(m_Levels.m_nLeft), static_cast<int>(m_Levels.m_nRight));
}

void CSkinMgr_XVF_VUMeter::PushLevels(int left, int right)
{
    // Both sides change under one lock, so a frame never shows one channel a step ahead of the
    // other.
    Lock();
    const size_t keep = static_cast<size_t>(vumeter::HistoryLength(xvf::Width(m_Window.m_Rect)));
    for (auto [history, level] : {std::pair{&m_Left, left}, std::pair{&m_Right, right}}) {
        std::unique_ptr<VUMeterColumn> record = TakeRecord();
        SetLevel(*record, level);
        history->push_front(std::move(record));
        Recycle(*history, keep);
    }
    Unlock();
}

void CSkinMgr_XVF_VUMeter::ClearHistory()
{
    Lock();
    Recycle(m_Left, 0);
    Recycle(m_Right, 0);
    const int height = xvf::Height(m_Window.m_Rect);
    const int count = vumeter::HistoryLength(xvf::Width(m_Window.m_Rect));
    const COLORREF low = xvf::SkinColor(kLowColor);
    const COLORREF high = xvf::SkinColor(kHighColor);
    // Pushing to the front leaves the last startup height nearest the middle.
    for (int h : vumeter::StartupHeights(count, height)) {
        for (auto* history : {&m_Left, &m_Right}) {
            std::unique_ptr<VUMeterColumn> record = TakeRecord();
            // The level that gives this height again when the next frame recomputes it.
            record->level = height > 0 ? std::min(kFullLevel, (h * kFullLevel + height - 1) / height) : 0;
            // The level above is rounded up so that ColumnHeight leads back to h: for h 6 in a
            // height of 200 it is 984, which gives 6, where 983 would give 5.
            record->height = h;
            record->color = vumeter::LevelColor(low, high, height > 0 ? h * 255 / height : 0);
            history->push_front(std::move(record));
        }
    }
    Unlock();
}

void CSkinMgr_XVF_VUMeter::Draw(HDC dc)
{
    m_Levels.Update();
    DrawFrom(dc, static_cast<int>(m_Levels.m_nLeft), static_cast<int>(m_Levels.m_nRight));
}

void CSkinMgr_XVF_VUMeter::DrawFrom(HDC dc, int left, int right)
{
    const int width = xvf::Width(m_Window.m_Rect);
    const int height = xvf::Height(m_Window.m_Rect);
    if (width < 1 || height < 1)
        return;
    // Heights and colours follow from the stored levels, and a cached gradient fits only the old
    // height and colours, so both are renewed together.
    if (m_bRebuild) {
        m_bRebuild = false;
        Lock();
        for (auto* history : {&m_Left, &m_Right}) {
            for (auto& record : *history) {
                SetLevel(*record, record->level);
                record->bitmap.Release();
            }
        }
        Unlock();
    }
    const COLORREF background = xvf::SkinColor(kBackgroundColor);
    if (xvf::BuildBackground(m_Background, width, height, background, xvf::kVUMeterUnderlay,
                             "Rebuilding XVF-VUMeter-Background...", "XVF-VUMeter-Background",
                             "CSkinMgr_XVF_VUMeter::Draw() - Background"))
        m_Background.Draw(dc, 0, 0, nullptr);

    // Held while both sides are painted, since PushLevels may reorder the queues and DrawSide
    // itself changes the records' bitmaps.
    Lock();
    DrawSide(dc, true, width, height, background);
    DrawSide(dc, false, width, height, background);
    const int s = m_nSegmentWidth;
    for (auto [isLeft, level] : {std::pair{true, left}, std::pair{false, right}}) {
        const int h = vumeter::ColumnHeight(std::clamp(level, 0, kFullLevel), height);
        const int x = vumeter::ColumnX(isLeft, 0, width, s, isLeft ? m_nLeftOffset : m_nRightOffset);
        const int top = height / 2 - h / 2;
        // The live column changes with the level from frame to frame, so its gradient is painted
        // directly and not cached.
        if (IsGradientMode(m_nColorMode))
            FillGradient(dc, x, top, s, h, xvf::SkinColor(kTopColor), xvf::SkinColor(kBottomColor), kTopToBottom,
                         kLinear);
        else if (IsLevelMode(m_nColorMode))
            FillSolidRectXYWH(dc, x, top, s, h,
                              vumeter::LevelColor(xvf::SkinColor(kLowColor), xvf::SkinColor(kHighColor),
                                                  h * 255 / height));
        else
            FillSolidRectXYWH(dc, x, top, s, h, xvf::SkinColor(kSolidColor));
    }
    // Laid over the finished columns, the live ones included; it must come before the foreground
    // so that the overlay is not dimmed.
    if (m_nColorMode == 2)
        DrawFade(dc, width, height, background);
    Unlock();
    xvf::DrawForeground(m_Foreground, dc, xvf::kVUMeterOverlay, width, height, true,
                        "Rebuilding XVF-VUMeter-Foreground...");
}

void CSkinMgr_XVF_VUMeter::DrawSide(HDC dc, bool left, int width, int height, COLORREF background)
{
    const int s = m_nSegmentWidth;
    const int offset = left ? m_nLeftOffset : m_nRightOffset;
    const COLORREF solid = xvf::SkinColor(kSolidColor);
    const COLORREF top = xvf::SkinColor(kTopColor);
    const COLORREF bottom = xvf::SkinColor(kBottomColor);
    int column = 0;
    for (auto& record : left ? m_Left : m_Right) {
        ++column;
        const int x = vumeter::ColumnX(left, column, width, s, offset);
        const int y = height / 2 - record->height / 2;
        if (IsGradientMode(m_nColorMode)) {
            // Columns past the edge give up their bitmaps. The loop goes on instead of stopping,
            // so that the records further out release theirs too.
            if ((s + 1) * column >= width / 2) {
                record->bitmap.Release();
                continue;
            }
            CSkinBitmapBuffer& bitmap = record->bitmap;
            // The gradient is painted once and then only copied as the column moves outwards.
            // Comparing the width catches a turn of the wheel; the height needs no test, because a
            // record loses its bitmap before it gets a new height.
            if (!bitmap.IsCreated() || bitmap.GetWidth() != s) {
                bitmap.CreateBlank(s, record->height, "XVF-VUMeter-Vertical");
                bitmap.SetOriginTag("XVF-VUMeter-Vertical");
                if (HDC cache = bitmap.GetDC(left ? "CSkinMgr_XVF_VUMeter::Draw() - Vertical.Left"
                                                  : "CSkinMgr_XVF_VUMeter::Draw() - Vertical.Right")) {
                    FillGradient(cache, 0, 0, s, record->height, top, bottom, kTopToBottom, kLinear);
                    bitmap.ReleaseDC(cache);
                }
            }
            bitmap.Draw(dc, x, y, nullptr);
            continue;
        }
        COLORREF color = IsLevelMode(m_nColorMode) ? record->color : solid;
        if (FadesColumns(m_nColorMode))
            color = vumeter::LevelColor(color, background, vumeter::FadeWeight(column, width, s));
        FillSolidRectXYWH(dc, x, y, s, record->height, color);
    }
}

void CSkinMgr_XVF_VUMeter::DrawFade(HDC dc, int width, int height, COLORREF background)
{
    if (!m_Fade.IsCreated() || m_Fade.GetWidth() != width || m_Fade.GetHeight() != height) {
        DumpContext::Log(GDumpContext, "Rebuilding XVF-VUMeter-Fade...");
        m_Fade.Create(width, height, "XVF-VUMeter-Fade");
        if (!m_Fade.IsCreated())
            return;
        if (HDC colours = m_Fade.GetDC("CSkinMgr_XVF_VUMeter::Draw() - Fade")) {
            FillSolidRectXYWH(colours, 0, 0, width, height, background);
            m_Fade.ReleaseDC(colours);
        }
        if (HDC alpha = m_Fade.BeginEditAlpha("CSkinMgr_XVF_VUMeter::Draw() - Fade")) {
            const int half = width / 2;
            // White in the alpha channel is opaque and black is clear, so the background colour
            // covers the outer edges and thins out towards the middle. The right part takes width
            // - half to include the odd column.
            FillGradient(alpha, 0, 0, half, height, RGB(255, 255, 255), RGB(0, 0, 0), kLeftToRight, kLinear);
            FillGradient(alpha, half, 0, width - half, height, RGB(0, 0, 0), RGB(255, 255, 255), kLeftToRight,
                         kLinear);
            m_Fade.EndEditAlpha();
        }
        // Has to follow both the colour and the alpha pass, as it multiplies one by the other.
        m_Fade.PremultiplyAlpha();
    }
    m_Fade.Draw(dc, 0, 0, nullptr, 255);
}

void CSkinMgr_XVF_VUMeter::Wheel(short delta)
{
    const int value = xvf::WheelStep(m_nSegmentWidth, delta, kMinSegmentWidth, kMaxSegmentWidth);
    if (value == m_nSegmentWidth)
        return;
    // No rebuild is needed: positions are worked out in each frame, DrawSide notices bitmaps of
    // the old width, and the history is long enough for the narrowest columns.
    m_nSegmentWidth = value;
    xvf::StoreInt(kSegmentWidthSetting, value);
}

void CSkinMgr_XVF_VUMeter::Click()
{
    // Steps through the modes and returns to 0 after the last. The records hold level and colour
    // whatever the mode, so the next frame can show the whole history in the new one.
    m_nColorMode = (m_nColorMode + 1) % kColorModes;
    xvf::StoreInt(kColorModeSetting, m_nColorMode);
}
