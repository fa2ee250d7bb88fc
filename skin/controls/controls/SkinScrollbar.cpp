/*
 * Turns a visible fraction and a position in percent into the rectangle of a peak the user can
 * drag, and tells the owner when it moves. SetPeakSize works out the peak's length and travel from
 * the skin's images and borders, then has SetPos place it. SetPos goes from percent to pixels,
 * while MovePeak, during a drag, goes from pixels back to percent. m_position is the lasting value
 * and m_peak is derived from it, so a resize or new skin keeps the position. Drags and the wheel
 * notify the owner; size changes do not.
 */
#include "skin/controls/controls/SkinScrollbar.h"

#include "runtime/text/NumberFormat.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <cmath>

namespace {

const char kScrollbarClass[] = "Quorix_SkinScrollbar_WndClass";
const char kRangeBordersKey[] = "quorix_skin/scrollbar/peak:range_borders";

int ImageWidth(int index)
{
    const CBitmap_Skin* image = GetSkinControlsServices().GetScrollbarBitmap(index);
    return image ? image->GetWidth() : 0;
}

int ImageHeight(int index)
{
    const CBitmap_Skin* image = GetSkinControlsServices().GetScrollbarBitmap(index);
    return image ? image->GetHeight() : 0;
}

// The granularities come from a user's skin file; a value below 1 would divide by zero.
int Granularity(const char* key) { return std::max(1, GetSkinControlsServices().GetSkinCfgNodeInt(key, 0)); }

}  // namespace

BEGIN_MESSAGE_MAP(CSkinScrollbar, CSkinCtrl)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CSkinScrollbar::~CSkinScrollbar()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinScrollbar::Create(CWnd* owner, int x, int y, int height, int id)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_id = id;
    m_rect = RECT{x, y, x + ImageWidth(0), y + height};
    CreateControlWindow(kScrollbarClass);
    RegisterWithSkin();
    // Has to follow the creation of the window, as SetPos, which places the peak, does nothing
    // until m_created is set.
    SetPeakSize(0.5f);
    return m_created;
}

BOOL CSkinScrollbar::CreateFromRect(CWnd* owner, int left, int top, int /*right: the skin decides the width*/, int bottom, int id)
{
    return Create(owner, left, top, bottom - top, id);
}

void CSkinScrollbar::SetEnabled(bool enabled)
{
    // Without a window the call changes nothing, so the state has to be set after Create.
    if ((m_enabled != 0) == enabled || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    m_enabled = enabled ? 1 : 0;
    Redraw();
}

void CSkinScrollbar::SetWindowRect(int x, int y, int, int height)
{
    CSkinCtrl::SetWindowRect(x, y, ImageWidth(0), height);
    Relayout();
}

// A new place or skin draws the bar anew, whether or not the peak moved.
void CSkinScrollbar::Relayout()
{
    SetPeakSize(m_peakSize);
    Redraw();
}

int CSkinScrollbar::GetMinBarHeight() const
{
    SkinControlsServices& skin = GetSkinControlsServices();
    // Both borders and both ends of the peak, with no middle part between them.
    return skin.GetSkinCfgNodeInt(kRangeBordersKey, 0) + skin.GetSkinCfgNodeInt(kRangeBordersKey, 1) + ImageHeight(5) +
           ImageHeight(3);
}

void CSkinScrollbar::SetPeakSize(float fraction)
{
    SkinControlsServices& skin = GetSkinControlsServices();
    const int height = Height();
    const int b0 = skin.GetSkinCfgNodeInt(kRangeBordersKey, 0);
    const int b1 = skin.GetSkinCfgNodeInt(kRangeBordersKey, 1);
    const int range = height - b0 - b1;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const int ends = ImageHeight(5) + ImageHeight(3);
    int length = ends;
    // With height 200, borders of 2 and ends of 20 in all, the range is 196. A fraction of 0.25
    // leaves 49 - 20 = 29 for the middle, which a granularity of 4 cuts to 28, so the peak is 48
    // high. The top then runs from 2 to 150, a travel of 148.
    if (range > ends) {
        const int g = Granularity("quorix_skin/scrollbar/peak:size_granularity");
        const int middle = static_cast<int>(static_cast<float>(range) * fraction - static_cast<float>(ends));
        length = std::max(middle / g * g, 0) + ends;
    }
    m_peakHeight = length;
    m_peakWidth = ImageWidth(3);
    m_minTop = b0;
    // A track shorter than the peak's ends leaves nothing to scroll, never a negative travel.
    m_maxTop = std::max(m_minTop, height - length - b1);
    m_travel = m_maxTop - m_minTop;
    m_peakSize = fraction;
    // Forced, because the percentage is the same but the pixels it stands for have changed. The
    // owner is not told, as its position did not move.
    SetPos(m_position, true, false);
}

void CSkinScrollbar::SetPos(float percent, bool force, bool notify)
{
    if (!m_created || (percent == m_position && !force))
        return;
    m_position = std::clamp(percent, 0.0f, 100.0f);
    const double top = static_cast<double>(m_travel) * m_position * 0.01;
    // A travel of 148 at 50 percent gives 74, to which the top border is added. Passing false
    // keeps the exact percentage, which MovePeak would otherwise replace with that of the snapped
    // pixel.
    MovePeak(static_cast<int>(RoundDouble(top, 0)) + m_minTop, false);
    // A list growing by a song a frame changes the peak only now and then.
    RedrawIfChanged();
    if (notify && OwnerHwnd() && ::IsWindow(OwnerHwnd()))
        Notify(WM_SKIN_SCROLL_POSCHANGED, static_cast<WPARAM>(m_id), 0);
}

// There is no peak to show when it has no area, cannot move, or stands for a list that is wholly
// in view.
bool CSkinScrollbar::ShowsPeak() const { return !::IsRectEmpty(&m_peak) && m_travel != 0 && m_peakSize < 1.0f; }

void CSkinScrollbar::RedrawIfChanged()
{
    if (Height() != m_paintedHeight || ShowsPeak() != m_paintedShowsPeak ||
        (ShowsPeak() && !::EqualRect(&m_peak, &m_paintedPeak)))
        Redraw();
}

void CSkinScrollbar::SetStepValue(float step)
{
    // In percent of the whole range for each wheel notch.
    m_stepValue = step;
    SetPos(m_position, true, false);
}

void CSkinScrollbar::Show(bool show)
{
    if (m_created)
        ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSkinScrollbar::MovePeak(int y, bool update)
{
    const int g = Granularity("quorix_skin/scrollbar/peak:move_granularity");
    // Snaps relative to the top of the track: with a minimum of 2 and a granularity of 4, a y of
    // 53 becomes 48 + 2 = 50.
    y = (y - m_minTop) / g * g + m_minTop;
    const int x = Width() / 2 - m_peakWidth / 2;
    m_peak = RECT{x, y, x + m_peakWidth, y + m_peakHeight};
    if (!update)
        return;
    // Nothing to scroll: every top means the start.
    const float position =
        m_travel > 0 ? std::clamp(static_cast<float>(y - m_minTop) * 100.0f / static_cast<float>(m_travel), 0.0f, 100.0f)
                     : 0.0f;
    // A drag that stays within one snapping step leaves the position as it was, and the owner
    // hears nothing.
    if (position == m_position)
        return;
    m_position = position;
    Notify(WM_SKIN_SCROLL_POSCHANGED, static_cast<WPARAM>(m_id), 0);
}

// std::clamp needs its bounds in order, which SetPeakSize ensures by never letting m_maxTop fall
// below m_minTop.
int CSkinScrollbar::ClampTop(int y) const { return std::clamp(y, m_minTop, m_maxTop); }

void CSkinScrollbar::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    if (!m_enabled)
        return;
    ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENS));
    // Cut to a whole percent: a drag begun at 37.8 goes back to 37.
    m_dragStart = static_cast<int>(m_position);
    CancelMouseLeave();
    // On the peak, the distance from its top is kept so it does not jump under the mouse.
    // Elsewhere the peak is centred on the click: one 48 high, clicked at 100, gets its top at 76.
    m_grabOffset = point.y >= m_peak.top && point.y < m_peak.bottom ? point.y - m_peak.top : m_peakHeight / 2;
    const int top = ClampTop(point.y - m_grabOffset);
    if (top != m_peak.top) {
        MovePeak(top, true);
        Redraw();
    }
}

void CSkinScrollbar::OnMouseMove(UINT flags, CPoint point)
{
    // A plain hover or a button pressed in another window must not move the peak, so both the
    // capture and the button are required.
    if (::GetCapture() == m_hWnd && (flags & MK_LBUTTON) && m_enabled) {
        const int top = ClampTop(point.y - m_grabOffset);
        // Within 100 pixels beside the bar the peak follows; farther away it goes back to where the drag began.
        if (point.x > -100 && point.x < Width() + 100)
            MovePeak(top, true);
        else if (m_dragStart > 0)
            SetPos(static_cast<float>(m_dragStart), false, true);
        else
            MovePeak(top, true);
        Redraw();
    }
    TrackMouseLeave();
    if (m_enabled)
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENS));
    NotifyMouseMove(WM_SKIN_SCROLL_MOUSEMOVE, flags, point);
}

void CSkinScrollbar::OnLButtonUp(UINT, CPoint)
{
    // The capture is released only when this window holds it, so that of another window is left
    // alone.
    if (::GetCapture() == m_hWnd) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        ::ReleaseCapture();
    }
    m_dragStart = -1;
}

void CSkinScrollbar::OnMouseLeave()
{
    MouseLeft();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

BOOL CSkinScrollbar::OnMouseWheel(UINT, short delta, CPoint)
{
    if (m_travel == 0 || !m_enabled)
        return TRUE;
    // Turning the wheel away from the user gives a positive delta and lowers the position: at 50
    // with a step of 2, one notch gives 48. SetPos clamps the result at both ends and tells the
    // owner, which scrolls its rows.
    SetPos(m_position - static_cast<float>(delta / WHEEL_DELTA) * m_stepValue, false, true);
    return TRUE;
}
