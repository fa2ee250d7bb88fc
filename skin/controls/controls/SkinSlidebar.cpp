/*
 * Turns set values and mouse input into a stepped position and draws the peak where that position
 * lies. There are two ways in: SetValue starts from a value, snaps it and derives the peak's
 * place, while a drag starts from a pixel and PlacePeak derives the position from it. m_position,
 * m_minimum, m_range and m_step share the scale m_scale, so they have to change together, as they
 * do in SetStep. UpdateGeometry takes borders and image sizes from the skin and has to run again
 * when the width or the skin changes, because the peak's limits depend on both.
 */
#include "skin/controls/controls/SkinSlidebar.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/text/Conversions.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/RuntimeServices.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/controls/SkinStatic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char kSlidebarClass[] = "Quorix_SkinSlidebar_WndClass";
const char kRangeBordersKey[] = "quorix_skin/slidebar/peak:range_borders";
// The last decimal that "%f" writes, so even this step leaves a digit for StepDecimals to count.
const float kSmallestStep = 0.000001f;

// The decimals of the "%f" text of the step once trailing zeros are cut.
int StepDecimals(float step)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(step));
    const char* dot = std::strchr(text, '.');
    if (!dot)
        return 0;
    // dot[decimals] is the last digit still counted, since dot[0] is the point itself. A step of
    // 0.25 prints as "0.250000" and the count falls from 6 to 2; a step of 5 ends at 0.
    int decimals = static_cast<int>(std::strlen(dot + 1));
    while (decimals > 0 && dot[decimals] == '0')
        --decimals;
    return decimals;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinSlidebar, CSkinCtrl)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CSkinSlidebar::~CSkinSlidebar()
{
    // The window may already be gone, destroyed together with its parent.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// A part the skin has no image for counts as 0 wide, which keeps the geometry computable.
int CSkinSlidebar::PartWidth(int part) const
{
    const CBitmap_Skin* image = GetSkinControlsServices().GetSlidebarBitmap(part, m_enabled);
    return image ? image->GetWidth() : 0;
}

int CSkinSlidebar::PartHeight(int part) const
{
    const CBitmap_Skin* image = GetSkinControlsServices().GetSlidebarBitmap(part, m_enabled);
    return image ? image->GetHeight() : 0;
}

BOOL CSkinSlidebar::Create(CWnd* owner, int x, int y, int width, int id)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_id = id;
    // The height comes from the skin's left track image; the caller chooses the width alone.
    m_rect = RECT{x, y, x + width, y + PartHeight(0)};
    if (!CreateControlWindow(kSlidebarClass))
        return 0;
    // Has to follow the window's creation, because SetValue returns at once while m_created is 0.
    UpdateGeometry();
    return m_created;
}

void CSkinSlidebar::UpdateGeometry()
{
    SkinControlsServices& skin = GetSkinControlsServices();
    m_peakWidth = PartWidth(3);
    m_peakHeight = PartHeight(3);
    m_minPeakX = skin.GetSkinCfgNodeInt(kRangeBordersKey, 0);
    const int rightBorder = skin.GetSkinCfgNodeInt(kRangeBordersKey, 1);
    // A slider narrower than its peak and borders has nowhere to move the peak.
    m_maxPeakX = std::max(m_minPeakX, Width() - m_peakWidth - rightBorder);
    // With a width of 200, a peak of 20 and borders of 5, the peak's left edge runs from 5 to 175
    // and the track length is 170.
    m_trackLength = m_maxPeakX - m_minPeakX;
    // Puts the peak where the present value lies under the new limits, without telling the owner.
    SetValue(m_position / m_scale, FALSE, 0);
}

// Clamps the scaled value to the range, cuts it down to a multiple of the step and places the peak
// in proportion. With scale 100, step 25 and range 0..100, a value of 0.37 becomes 37, then 25; on
// a track of 200 pixels the peak stands 50 from its start. With notify set the owner hears even
// when the value stays the same, unlike in PlacePeak.
void CSkinSlidebar::SetValue(float value, BOOL, BYTE notify)
{
    if (!m_created)
        return;
    // A negative range counts as empty, because std::clamp needs an upper bound that is not below
    // the lower one.
    float p = std::clamp(value * m_scale, m_minimum, m_minimum + std::max(m_range, 0.0f));
    m_position = std::trunc(p / m_step) * m_step;
    // An empty range puts the peak at its start.
    const double share = m_range > 0.0f ? (m_position - m_minimum) * m_trackLength / m_range : 0.0;
    // Passing false keeps PlacePeak from deriving the position back from the rounded pixel.
    PlacePeak(static_cast<int>(RoundDouble(share, 0)) + m_minPeakX, false);
    Redraw();
    if (notify && OwnerHwnd() && ::IsWindow(OwnerHwnd())) {
        UpdateValueLabel();
        Notify(WM_SKIN_SLIDE_VALUECHANGED, static_cast<WPARAM>(m_id), 0);
    }
}

// Stores the bounds in the current scale. The position and the peak are fitted to them by the next
// SetValue, SetStep or UpdateGeometry.
void CSkinSlidebar::SetRange(float minimum, float maximum)
{
    m_minimum = minimum * m_scale;
    m_range = (maximum - minimum) * m_scale;
}

// Chooses the scale that makes the step a whole number and converts the stored values to it. Going
// from scale 1 to a step of 0.25 gives scale 100 and step 25, and a range of 1 becomes 100. A zero
// or negative step is replaced by the smallest one.
void CSkinSlidebar::SetStep(float step)
{
    // The clamped step is also the one scaled: a step of 0 would divide by zero later.
    const float s = std::fabs(step > kSmallestStep ? step : kSmallestStep);
    const float scale = std::pow(10.0f, static_cast<float>(StepDecimals(s)));
    // The ratio of new to old scale, so m_scale may be replaced only after this line.
    const float factor = scale / m_scale;
    m_position *= factor;
    m_range *= factor;
    m_minimum *= factor;
    m_step = s * scale;
    m_scale = scale;
    SetValue(m_position / m_scale, FALSE, 0);
}

void CSkinSlidebar::SetValueLabel(CSkinStatic* label, const CString& languagePath, float decimalsSample,
                                  BYTE integerDisplay)
{
    // The label is not owned and has to outlive its use here. Nothing is written to it until
    // UpdateValueLabel runs.
    m_valueLabel = label;
    m_labelTemplate = languagePath;
    m_labelDecimals = CountDecimals(decimalsSample);
    m_integerDisplay = integerDisplay;
}

void CSkinSlidebar::SetRangeLabels(CSkinStatic* minimum, CSkinStatic* maximum)
{
    m_minimumLabel = minimum;
    m_maximumLabel = maximum;
}

void CSkinSlidebar::UpdateValueLabel()
{
    if (!m_valueLabel)
        return;
    // The text is fetched anew for each update, so the template's "%VALUE" is still there to
    // replace.
    CString text = GetRuntimeServices().GetLanguageText(m_labelTemplate);
    const double value = GetValue();
    // The integer display cuts the decimals off: 2.9 shows as 2.
    const CString shown = m_integerDisplay ? SignedIntToString(static_cast<int>(value))
                                           : FloatToStringDecimals(static_cast<float>(value), m_labelDecimals);
    text.Replace("%VALUE", shown);
    m_valueLabel->SetText(text);
}

// Sets the peak's rectangle; with fromUser it also derives the position and reports a change.
// Repainting is left to the caller.
void CSkinSlidebar::PlacePeak(int x, bool fromUser)
{
    const int g = std::max(1, GetSkinControlsServices().GetSkinCfgNodeInt("quorix_skin/slidebar/peak:move_granularity", 0));
    // Rounds the distance from the left limit down to the granularity: with limit 3 and
    // granularity 4, x = 12 becomes 11.
    x = (x - m_minPeakX) / g * g + m_minPeakX;
    const int top = Height() / 2 - m_peakHeight / 2;
    m_peak = RECT{x, top, x + m_peakWidth, top + m_peakHeight};
    if (!fromUser)
        return;
    const float old = m_position;
    float position = m_trackLength > 0 ? static_cast<float>(x - m_minPeakX) * m_range / static_cast<float>(m_trackLength) : 0.0f;
    position = std::clamp(position, 0.0f, std::max(m_range, 0.0f));
    // The value snaps to the step while the peak stays under the pointer. On a track of 200 with
    // range 0..100 and step 25, a distance of 110 gives 55 and then 50.
    m_position = std::trunc((position + m_minimum) / m_step) * m_step;
    if (m_position != old) {
        UpdateValueLabel();
        Notify(WM_SKIN_SLIDE_VALUECHANGED, static_cast<WPARAM>(m_id), 0);
    }
}

int CSkinSlidebar::ClampPeakX(int x) const { return std::clamp(x, m_minPeakX, m_maxPeakX); }

void CSkinSlidebar::SetEnabled(bool enabled)
{
    if ((m_enabled != 0) == enabled || !m_created)
        return;
    m_enabled = enabled ? 1 : 0;
    const COLORREF color = GetSkinControlsServices().GetColor(enabled ? 55 : 54);
    for (CSkinStatic* label : {m_valueLabel, m_minimumLabel, m_maximumLabel})
        if (label)
            label->SetColor(0, color);
    Redraw();
}

void CSkinSlidebar::SetWindowRect(int x, int y, int width, int)
{
    // The height passed in is ignored in favour of the track image's.
    CSkinCtrl::SetWindowRect(x, y, width, PartHeight(0));
}

void CSkinSlidebar::Relayout()
{
    SetRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    UpdateGeometry();
    Redraw();
}

void CSkinSlidebar::OnLButtonDown(UINT, CPoint point)
{
    FocusOwner();
    if (::GetCapture() != m_hWnd) {
        if (m_enabled)
            ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
        // A disabled slider takes the capture too, so the drag code in OnMouseMove checks
        // m_enabled itself.
        SetCapture();
    }
    if (!m_enabled)
        return;
    m_dragStart = static_cast<int>(m_position);
    CancelMouseLeave();
    // A grab on the peak keeps the pointer's place within it; a click beside it centres the peak
    // on the pointer.
    m_grabOffset = point.x >= m_peak.left && point.x <= m_peak.right ? point.x - m_peak.left : (m_peak.right - m_peak.left) / 2;
    const int x = ClampPeakX(point.x - m_grabOffset);
    if (x != m_peak.left) {
        PlacePeak(x, true);
        Redraw();
    }
}

void CSkinSlidebar::OnMouseMove(UINT flags, CPoint point)
{
    if (::GetCapture() == m_hWnd && (flags & MK_LBUTTON) && m_enabled) {
        const int x = ClampPeakX(point.x - m_grabOffset);
        // Within the band the peak follows; far off it the value returns to where the drag began.
        if (point.y > -100 && point.y < Width() + 100)
            PlacePeak(x, true);
        else if (m_dragStart == -1)
            PlacePeak(x, true);
        else if (m_dragStart >= 1)
            SetValue(static_cast<float>(m_dragStart) / m_scale, FALSE, 1);
        Redraw();
    }
    TrackMouseLeave();
    if (m_enabled)
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
    NotifyMouseMove(WM_SKIN_SLIDE_MOUSEMOVE, flags, point);
}

void CSkinSlidebar::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        ::ReleaseCapture();
    }
    m_dragStart = -1;
}

void CSkinSlidebar::OnMouseLeave()
{
    MouseLeft();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

BOOL CSkinSlidebar::OnMouseWheel(UINT, short delta, CPoint)
{
    FocusOwner();
    if (m_trackLength != 0 && m_enabled) {
        const int notches = delta / WHEEL_DELTA;
        // A positive delta lowers the value, by one step for each full WHEEL_DELTA. SetValue keeps
        // the result within the range.
        SetValue((m_position - static_cast<float>(notches) * m_step) / m_scale, FALSE, 1);
    }
    return TRUE;
}

void CSkinSlidebar::OnPaint()
{
    CPaintDC paint(this);
    const RECT client{0, 0, Width(), Height()};
    AFMemoryDC dc(&paint, &client);
    SkinControlsServices& skin = GetSkinControlsServices();
    CBitmap_Skin* left = skin.GetSlidebarBitmap(0, m_enabled);
    CBitmap_Skin* tile = skin.GetSlidebarBitmap(1, m_enabled);
    CBitmap_Skin* right = skin.GetSlidebarBitmap(2, m_enabled);
    CBitmap_Skin* peak = skin.GetSlidebarBitmap(3, m_enabled);
    const int leftWidth = left ? left->GetWidth() : 0;
    const int rightWidth = right ? right->GetWidth() : 0;
    if (tile && tile->GetWidth() > 0) {
        // The loop draws one tile more than fits, to leave no gap. With a width of 200, ends of 10
        // and tiles of 25, n is 7 and eight tiles reach from 10 to 210. The ends are drawn
        // afterwards and cover the overlap.
        const int n = (Width() - leftWidth - rightWidth) / tile->GetWidth();
        for (int i = 0; i <= n; ++i)
            tile->DrawFrame(dc.m_hDC, leftWidth + i * tile->GetWidth(), 0, nullptr, true, false);
    }
    if (left)
        left->DrawFrame(dc.m_hDC, 0, 0, nullptr, true, false);
    if (right)
        right->DrawFrame(dc.m_hDC, Width() - rightWidth, 0, nullptr, true, false);
    if (!peak)
        return;
    HRGN region = skin.GetSlidebarRegion(3, true);
    if (region) {
        // Shifts the region so that its bounding box starts at the peak's top left corner.
        const RECT bounds = GetRgnBoxRect(region);
        ::OffsetRgn(region, m_peak.left - bounds.left, m_peak.top - bounds.top);
        skin.PushClipRgn(dc.m_hDC, region);
    }
    peak->DrawFrame(dc.m_hDC, m_peak.left, m_peak.top, nullptr, true, false);
    if (region) {
        // The popped handle may be the same region, which must not be deleted twice.
        if (HRGN popped = skin.PopClipRgn(dc.m_hDC); popped && popped != region)
            ::DeleteObject(popped);
        ::DeleteObject(region);
    }
}
