/*
 * Keeps the skin's progress bars in step with the player and turns pointer positions into values.
 * Values are percentages from 0 to 100, and a bar's scale turns them into a knob position. During
 * a drag the value under the pointer is kept apart from the bar's own value, which player updates
 * may go on changing. Ending the drag takes the hovered value over and sends it, while cancelling
 * moves the knob back. Volume is sent during the drag already, a seek only at its end.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/text/NumberFormat.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"

#include <cmath>
#include <cstdlib>

namespace {

// How far off a bar the pointer may go while dragging and still move the knob along the bar.
constexpr int kExtrapolationBand = 150;

float ClampPercent(float value)
{
    // std::clamp would hand a NaN through, and the later cast to an integer would then be
    // undefined.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 100.0f);
}

CString BarText(const char* key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(CString("QuorixLang.Tooltip.Progressbar|") + key) : CString();
}

CString MinSec(int seconds)
{
    return FormatMinSec(seconds / 60, seconds % 60);
}

}  // namespace

bool CSkinMgr::PtInProgbar(const SkinProgbar& bar, int x, int y)
{
    RECT rect{};
    const HRGN region = bar.region.Get(false, &rect);
    // The bounding box is tested first, then the region, so points in the box but outside an
    // irregular shape do not hit.
    return bar.bPresent && region && x != rect.right && y != rect.bottom && PtInRect(&rect, POINT{x, y}) &&
           PtInRegion(region, x, y);
}

SkinProgbar* CSkinMgr::GetProgbar(CWnd* window, int kind)
{
    SkinnedWindowRecord* record = window ? FindRecord(window) : m_pMainRecord.get();
    return record ? GetProgbarOfRecord(*record, kind) : nullptr;
}

SkinProgbar* CSkinMgr::GetProgbarOfRecord(SkinnedWindowRecord& record, int kind)
{
    if (!(record.m_nFlags & SkinnedWindowRecord::kActive) || record.m_Progbars.empty() || kind < 0)
        return nullptr;
    // A dialog's bars are searched by id. In the main window the kind is the index itself, so its
    // list must keep the bars in the order of their kinds.
    if (record.m_bIsDialog) {
        for (const auto& bar : record.m_Progbars) {
            if (bar->nId == kind)
                return bar.get();
        }
        return nullptr;
    }
    return static_cast<size_t>(kind) < record.m_Progbars.size() ? record.m_Progbars[static_cast<size_t>(kind)].get()
                                                                 : nullptr;
}

bool CSkinMgr::Progbar_IsInteractive(const SkinProgbar& bar)
{
    // Only the seek bar can refuse input: while the main window is locked or seeks by key, and
    // when nothing seekable is playing or paused.
    if (bar.nId != Progbar_Seek)
        return true;
    SkinManagerServices& services = GetSkinManagerServices();
    if (services.MainWnd_IsLocked() || services.MainWnd_IsSeekByKey())
        return false;
    const SkinPlayerState state = services.GetPlayerState();
    return state.seekable && state.play != SkinPlayerState::Stopped;
}

float CSkinMgr::Progbar_ValueAt(const SkinProgbar& bar, int x, int y)
{
    const RECT& rect = bar.region.GetBox();
    RGBQUAD color{};
    // -1 lies outside the range of values and tells the caller that the map has no pixel there.
    if (!bar.valuemap.GetPixelColor(x - rect.left, y - rect.top, color))
        return -1.0f;
    // The brightness of the pixel is the value: the factor is 1/765, and 765 is the sum of three
    // channels at 255. A grey of 128 gives 384 / 765, about 50.2 percent.
    return static_cast<float>((color.rgbRed + color.rgbGreen + color.rgbBlue) * 100.0 * 0.0013071896);
}

int32_t CSkinMgr::Progbar_Scale(const SkinProgbar& bar)
{
    if (bar.frames.GetFrameCount() == 0)
        return 0;
    // A bar drawn as levels has one step fewer than frames: 11 frames give the positions 0 to 10.
    return bar.bLevels ? bar.frames.GetFrameCount() - 1 : bar.nPeakSteps;
}

int32_t CSkinMgr::Progbar_ValueToPixel(const SkinProgbar& bar, float value)
{
    // The fraction is dropped: on a scale of 200, 50.4 percent is 100.8 and gives position 100.
    return static_cast<int32_t>(Progbar_Scale(bar) * ClampPercent(value) * 0.01);
}

DWORD CSkinMgr::Progbar_StepDelay(int32_t scale, const SkinPlayerState& state)
{
    if (scale <= 0 || state.play != SkinPlayerState::Playing || !state.fileFormat || state.lengthBytes <= 0 ||
        state.lengthSeconds <= 0.0f)
        return INFINITE;
    const double done = static_cast<double>(state.positionBytes) / static_cast<double>(state.lengthBytes);
    // The next whole step after the current place. With scale 100, 25.5 percent done and 200
    // seconds, that is step 26, 0.5 percent or 1 second away, and the result is 1001 ms. Past the
    // last step there is nothing to wait for.
    const double next = std::floor(done * scale) + 1;
    if (next > scale)
        return INFINITE;
    const double seconds = (next / scale - done) * state.lengthSeconds;
    // Just past the step, so that the knob has moved when the caller looks
    // (rounded to the microsecond first: the quotients are not exact).
    return static_cast<DWORD>(std::ceil(std::round(seconds * 1e6) / 1000.0)) + 1;
}

DWORD CSkinMgr::Progbar_NextStepIn(CWnd* window, int kind)
{
    const SkinProgbar* bar = GetProgbar(window, kind);
    // Only the seek bar moves on with the playing song.
    if (!bar || bar->nId != Progbar_Seek)
        return INFINITE;
    return Progbar_StepDelay(Progbar_Scale(*bar), GetSkinManagerServices().GetPlayerState());
}

void CSkinMgr::Progbar_UpdateValue(CWnd* window, int kind)
{
    if (SkinProgbar* bar = GetProgbar(window, kind))
        Progbar_UpdateValue(*bar);
}

void CSkinMgr::Progbar_UpdateValue(SkinProgbar& bar)
{
    SkinManagerServices& services = GetSkinManagerServices();
    const SkinPlayerState state = services.GetPlayerState();
    float value = 0.0f;
    if (bar.nId == Progbar_Volume) {
        value = ClampPercent(state.volume);
    } else {
        // A stream of no length (a seekable radio stream) stands at 0.
        if (state.play != SkinPlayerState::Stopped && state.fileFormat && state.lengthBytes > 0)
            value = ClampPercent(static_cast<float>(static_cast<double>(state.positionBytes) * 100.0 /
                                                    static_cast<double>(state.lengthBytes)));
        // Each of the two buttons is left as it is when the value stands at its end, 0 or 100, and
        // both are while seeking by key. This comes before the test for an unchanged value, so
        // they follow the player even when the bar stands still.
        if (!services.MainWnd_IsSeekByKey()) {
            if (value > 0.0f)
                SetButtonEnabled(nullptr, 12, state.seekable);
            if (value < 100.0f)
                SetButtonEnabled(nullptr, 13, state.seekable);
        }
    }
    if (value == bar.fValue)
        return;
    bar.fValue = value;
    // During a drag the knob belongs to the pointer. The value is still stored, so a cancelled
    // drag returns to where the player is by then.
    if (!bar.bDrag) {
        const int32_t position = Progbar_ValueToPixel(bar, value);
        // Many small changes of value fall on the same position; they cost no redraw and reach
        // only the tooltip.
        if (position != bar.nPosition) {
            bar.nPosition = position;
            bar.bDirty = true;
            Progbar_PostUpdate(bar, true);
        }
    }
    Progbar_UpdateTooltip(bar);
}

void CSkinMgr::Progbar_UpdateTooltip(SkinProgbar& bar)
{
    if (!bar.pTooltip)
        return;
    const float value = bar.bDrag ? bar.fHoverValue : bar.fValue;
    CString text;
    if (bar.nId == Progbar_Volume) {
        CString number;
        number.Format("%d", static_cast<int>(value));
        text = BarText("Volume");
        text.Replace("%VALUE", number);
    } else if (!Progbar_IsInteractive(bar)) {
        text = BarText("Seek.Static");
    } else {
        const SkinPlayerState state = GetSkinManagerServices().GetPlayerState();
        const int seconds = static_cast<int>(state.lengthSeconds * value * 0.01);
        CString shown = MinSec(seconds);
        if (bar.bDrag) {
            // The distance from the playing position: hovering at 50 percent of 240 seconds while
            // at 90 gives +30. The sign is written separately and MinSec gets the absolute value,
            // as a negative number would make both minutes and seconds negative.
            const int difference = static_cast<int>(static_cast<float>(seconds) - state.positionSeconds);
            const char* sign = difference > 0 ? "+" : difference < 0 ? "-" : "\xC2\xB1";
            shown += CString("(") + sign + MinSec(std::abs(difference)) + ")";
        }
        shown += "/" + state.lengthText;
        text = BarText("Seek.Editable");
        text.Replace("%VALUE", shown);
    }
    bar.pTooltip->SetText(text, true);
}

void CSkinMgr::Progbar_PostUpdate(const SkinProgbar& bar, bool invalidate)
{
    // A hidden bar, or one without an owning window, has nothing to redraw.
    if (bar.bVisible && bar.pPanel && bar.pPanel->pOwner)
        PostSkinUpdate(*bar.pPanel->pOwner, invalidate);
}

void CSkinMgr::Progbar_HoverAt(int x, int y)
{
    SkinProgbar* bar = m_pActiveBar;
    if (!bar || !Progbar_IsInteractive(*bar))
        return;
    const RECT& rect = bar->region.GetBox();
    if (!PtInProgbar(*bar, x, y)) {
        if (bar->nExtrapolation == ProgbarExtrapolation_Horizontal && y >= rect.top - kExtrapolationBand &&
            y <= rect.bottom + kExtrapolationBand) {
            // Moves the point onto the bar's middle line and between its ends. For a bar from 100
            // to 300, x = 350 becomes 298 and x = 40 becomes 100. The right edge itself lies
            // outside the rectangle, so the point has to stay left of it.
            x = x <= rect.left ? rect.left : x >= rect.right ? rect.right - 2 : x;
            y = rect.top + (rect.bottom - rect.top) / 2;
        } else if (bar->nExtrapolation == ProgbarExtrapolation_Vertical && x >= rect.left - kExtrapolationBand &&
                   x <= rect.right + kExtrapolationBand) {
            y = y <= rect.top ? rect.top : y >= rect.bottom ? rect.bottom - 2 : y;
            x = rect.left + (rect.right - rect.left) / 2;
        }
    }
    float hover = Progbar_ValueAt(*bar, x, y);
    // Where the map gives no value, the knob goes back to the bar's own value.
    if (hover == -1.0f)
        hover = bar->fValue;
    bar->bDrag = true;
    bar->fHoverValue = hover;
    Progbar_MoveKnob(*bar, hover);
    // The volume follows the pointer at once; the seek bar waits for Progbar_ApplyDrag.
    if (bar->nId == Progbar_Volume)
        GetSkinManagerServices().SetVolume(hover);
    Progbar_UpdateTooltip(*bar);
}

void CSkinMgr::Progbar_ApplyDrag()
{
    SkinProgbar* bar = m_pActiveBar;
    if (!bar)
        return;
    // Cleared first, as the tooltip shows the hovered value for as long as this is set.
    bar->bDrag = false;
    // A bar that stopped taking input meanwhile (the song ended) goes back to its value.
    const bool interactive = Progbar_IsInteractive(*bar);
    if (interactive)
        bar->fValue = bar->fHoverValue;
    Progbar_MoveKnob(*bar, bar->fValue);
    if (interactive)
        Progbar_SendValue(*bar);
    Progbar_UpdateTooltip(*bar);
}

void CSkinMgr::Progbar_CancelDrag()
{
    SkinProgbar* bar = m_pActiveBar;
    if (!bar)
        return;
    // The seek bar has sent nothing during the drag, so only the knob and the tooltip have to go
    // back.
    bar->bDrag = false;
    Progbar_MoveKnob(*bar, bar->fValue);
    Progbar_UpdateTooltip(*bar);
}

void CSkinMgr::Progbar_Step(SkinProgbar& bar, float step)
{
    // Clamped at the ends: a step of 5 from 97 stops at 100.
    bar.fValue = ClampPercent(bar.fValue + step);
    Progbar_MoveKnob(bar, bar.fValue);
    Progbar_SendValue(bar);
    Progbar_UpdateTooltip(bar);
}

void CSkinMgr::Progbar_MoveKnob(SkinProgbar& bar, float value)
{
    // Marks the bar for redraw even at an unchanged position, unlike Progbar_UpdateValue.
    bar.nPosition = Progbar_ValueToPixel(bar, value);
    bar.bDirty = true;
    Progbar_PostUpdate(bar, true);
}

void CSkinMgr::Progbar_SendValue(const SkinProgbar& bar)
{
    SkinManagerServices& services = GetSkinManagerServices();
    if (bar.nId == Progbar_Volume)
        services.SetVolume(bar.fValue);
    else
        services.Seek(static_cast<int64_t>(static_cast<double>(services.GetPlayerState().lengthBytes) * bar.fValue *
                                           0.01));
}
