/*
 * Draws and edits a curve through ten draggable handles, whose positions in m_points are shared by
 * painting, dragging and the percent functions. A press looks up the pixel under the cursor in
 * m_buffer, so it picks from what the last paint left there; moves then shift the picked handle
 * and tell the owner, and the release ends the drag. Changes that come in bursts wait for a
 * one-shot timer, while others invalidate at once. Painting fills m_buffer, copies it out and lays
 * the caption over it, rebuilding the caption's bitmap only while m_textDirty is set.
 */
#include "skin/controls/controls/SkinDynaline.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/ColorUtils.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/log/LogFiles.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>

namespace {

const char kDynalineClass[] = "Quorix_SkinDynaline_WndClass";
constexpr UINT_PTR kRedrawTimer = 1;
constexpr UINT kRedrawInterval = 50;
constexpr UINT kCaptionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

BEGIN_MESSAGE_MAP(CSkinDynaline, CSkinCtrl)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSkinDynaline::~CSkinDynaline()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSkinDynaline::Create(CWnd* owner, int left, int top, int right, int bottom, int id)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_rect = RECT{left, top, right, bottom};
    m_id = id;
    if (!CreateControlWindow(kDynalineClass))
        return 0;
    m_buffer.CreateBlank(Width(), Height(), "SkinDynaline-Buffer");
    m_buffer.SetOriginTag("Header");
    m_font.Acquire(85, "Tahoma");
    RegisterWithSkin();
    const int width = Width(), height = Height();
    // With a width of 180 and a height of 100 the handles stand at x 0, 20, 40 and so on up to
    // 180, and at y 50 and 65 in turn.
    for (int i = 0; i < kMarks; ++i)
        m_points[i] = POINT{width * i / 9, RestingY(i, height)};
    m_points[0].x = 0;
    m_points[kMarks - 1].x = width;
    return m_created;
}

void CSkinDynaline::SetEnabled(bool enabled)
{
    if ((m_enabled != 0) == enabled || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    m_enabled = enabled ? 1 : 0;
    InvalidateNow();
}

void CSkinDynaline::SetWindowRect(int x, int y, int width, int height)
{
    CSkinCtrl::SetWindowRect(x, y, width, height);
    m_buffer.CreateBlank(width, height, "SkinDynaline-Buffer");
}

void CSkinDynaline::SetMarkPercent(int index, float percent)
{
    if (index < 0 || index >= kMarks)
        return;
    m_points[index].y = MarkY(percent, Height());
    InvalidateNow();
}

LONG CSkinDynaline::MarkY(float percent, int height)
{
    const double y = static_cast<double>(height) * percent * 0.01;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // The cast drops the fraction: 33 percent of 50 pixels is 16.5 and becomes 16.
    return static_cast<LONG>(std::clamp(y, 0.0, static_cast<double>(std::max(height, 0))));
}

// The handles rest in a zigzag about the middle.
LONG CSkinDynaline::RestingY(int index, int height) { return height / 2 + (index % 2 ? 15 : 0); }

// A control without height has every handle at 0 percent.
double CSkinDynaline::PercentOf(int y, int height) { return height > 0 ? y * 100.0 / height : 0.0; }

// Goes to pixels and back, so the result shows the rounding: 33 percent at height 50 gives pixel
// 16, which reads as 32 percent.
double CSkinDynaline::KeptPercent(float percent, int height) { return PercentOf(MarkY(percent, height), height); }

double CSkinDynaline::RestingPercent(int index, int height) { return PercentOf(RestingY(index, height), height); }

double CSkinDynaline::GetMarkPercent(int index) const
{
    return index >= 0 && index < kMarks ? PercentOf(m_points[index].y, Height()) : 50.0;
}

void CSkinDynaline::SetText(const CString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_textDirty = 1;
    RequestRedraw();
}

void CSkinDynaline::RequestRedraw()
{
    // Later calls within the interval find the timer armed and add nothing, so a burst of them
    // ends in one repaint.
    m_redrawPending = 1;
    if (!m_redrawTimerArmed && m_hWnd && ::IsWindow(m_hWnd))
        m_redrawTimerArmed = SetTimer(kRedrawTimer, kRedrawInterval, nullptr) != 0;
}

void CSkinDynaline::InvalidateNow()
{
    m_redrawPending = 0;
    if (m_created && m_hWnd && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinDynaline::NotifyChange() const
{
    if (m_id != -1)
        Notify(WM_SKIN_DYNALINE_CHANGED, static_cast<WPARAM>(m_id), 0);
}

void CSkinDynaline::OnTimer(UINT_PTR id)
{
    if (id != kRedrawTimer)
        return;
    KillTimer(kRedrawTimer);
    m_redrawTimerArmed = 0;
    if (m_redrawPending)
        InvalidateNow();
}

void CSkinDynaline::OnMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return;
    TrackMouseLeave();
    if (!m_drag)
        return;
    // Percents are compared after clamping, so moving on past the top or bottom edge sends no more
    // notices.
    const double old = PercentOf(m_drag->y, Height());
    m_drag->y = std::clamp(static_cast<int>(point.y), 0, Height());
    if (PercentOf(m_drag->y, Height()) != old) {
        m_changed = 1;
        NotifyChange();
    }
    RequestRedraw();
}

void CSkinDynaline::OnMouseLeave()
{
    MouseLeft();
    RequestRedraw();
}

void CSkinDynaline::OnLButtonDown(UINT, CPoint point)
{
    FocusOwner();
    m_changed = 0;
    CancelMouseLeave();
    SetCapture();
    if (m_enabled) {
        m_drag = nullptr;
        // The caption is drawn over the copy on its way to the screen and not into m_buffer, so
        // its pixels cannot pick a handle.
        BYTE bgr[3]{};
        // Only a handle's outline (black) or fill (white) picks it.
        if (m_buffer.GetPixel(point.x, point.y, bgr)) {
            const COLORREF color = RGB(bgr[2], bgr[1], bgr[0]);
            if (color == RGB(0, 0, 0) || color == RGB(255, 255, 255)) {
                // A dynaline narrower than 9 pixels has all handles in column 0.
                const int column = std::max(1, Width() / 9);
                // Adding half a column rounds to the nearest handle: at width 180, x 29 gives 39 /
                // 20 = 1 and x 31 gives 41 / 20 = 2.
                const int i = (point.x + Width() / 18) / column;
                if (i >= 0 && i < kMarks)
                    m_drag = &m_points[i];
            }
        }
    }
    InvalidateNow();
}

void CSkinDynaline::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_drag = nullptr;
    // Each move that changed a percent has already sent its own notice; this one follows at the
    // end of the drag, and a click that moved nothing sends none.
    if (m_enabled && m_changed)
        NotifyChange();
    m_changed = 0;
    InvalidateNow();
}

void CSkinDynaline::PaintBuffer()
{
    const HDC dc = m_buffer.GetDC("CSkinDynaline::OnPaint()");
    if (!dc)
        return;
    const int width = Width(), height = Height();
    FillSolidRect(dc, RECT{0, 0, width, height}, RGB(220, 220, 220));
    auto weight = [&](int i) { return height > 0 ? static_cast<int>(m_points[i].y * 255 / height) : 0; };
    const int band = width / 9;
    for (int i = 0; i < 9; ++i) {
        const int x = width * i / 9;
        // The last band takes what the division left over: at width 185 it starts at 164 and is 21
        // wide instead of 20.
        const int w = i == 8 ? width - x : band;
        const COLORREF left = BlendColors(0xF0F0F0, 0x0F0F0F, weight(i));
        const COLORREF right = BlendColors(0xF0F0F0, 0x0F0F0F, weight(i + 1));
        FillGradient(dc, x, 0, w, height, left, right, 1, 0);
        FillGradient(dc, x, height / 2, w, 1, BlendColors(0x0F0F0F, 0xF0F0F0, weight(i)),
                     BlendColors(0x0F0F0F, 0xF0F0F0, weight(i + 1)), 1, 0);
    }
    DrawSmoothCurve(dc, m_points, kMarks, RGB(222, 74, 0), 2, false);
    if (m_enabled) {
        const HGDIOBJ pen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        const HGDIOBJ brush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
        for (const POINT& p : m_points) {
            // The dragged handle is known by its address, so the loop has to go by reference and
            // not by copy.
            const int r = &p == m_drag ? 6 : 5;
            ::Ellipse(dc, p.x - r, p.y - r, p.x + r, p.y + r);
        }
        ::SelectObject(dc, pen);
        ::SelectObject(dc, brush);
    }
    m_buffer.ReleaseDC(dc);
}

void CSkinDynaline::BuildTextBitmap(int cx, int cy)
{
    const int width = Width();
    if (!m_textBitmap || m_textBitmap->GetWidth() != width || m_textBitmap->GetHeight() != 20) {
        m_textBitmap = std::make_unique<CBitmap_Alpha>();
        m_textBitmap->Create(width, 20, "SkinDynaline-Text");
    }
    // Leaves m_textDirty set, so the next paint tries again.
    if (!m_textBitmap->IsCreated())
        return;
    SkinControlsServices& skin = GetSkinControlsServices();
    m_textBitmap->EditPixel_Fill(skin.GetColor(44));
    // GDI text drawing does not supply usable alpha, so everything starts transparent and the mask
    // below sets the opacity.
    m_textBitmap->FillAlpha(0);
    RECT all{0, 0, width, 20};
    if (const HDC dc = m_textBitmap->GetDC("CSkinDynaline::OnPaint() - Text")) {
        const HGDIOBJ font = ::SelectObject(dc, m_font.GetFont());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, skin.GetColor(43));
        ::DrawTextA(dc, m_text, m_text.GetLength(), &all, kCaptionFlags);
        ::SelectObject(dc, font);
        m_textBitmap->ReleaseDC(dc);
    }
    // The mask: the text in white, widened by one pixel for a halo.
    CSkinBitmapBuffer mask;
    mask.CreateBlank(width, 20, "SkinDynaline-Text-Alpha");
    mask.SetOriginTag("Source");
    if (const HDC dc = mask.GetDC("CSkinDynaline::OnPaint() - Text-Alpha")) {
        FillSolidRect(dc, all, RGB(0, 0, 0));
        const HGDIOBJ font = ::SelectObject(dc, m_font.GetFont());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 255, 255));
        ::DrawTextA(dc, m_text, m_text.GetLength(), &all, kCaptionFlags);
        ::SelectObject(dc, font);
        mask.ReleaseDC(dc);
    }
    const RECT box{width / 2 - cx / 2, 10 - cy / 2, width / 2 - cx / 2 + cx, 10 - cy / 2 + cy};
    mask.MaxFilter(3, &box);
    // The mask is white on black, so one channel of it serves as the alpha byte. Only alpha is
    // replaced here; the colours drawn above stay.
    BYTE* bits = m_textBitmap->GetBits();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE bgr[3]{};
            mask.GetPixel(x, y, bgr);
            // The alpha bitmap's rows are stored bottom-up.
            bits[(static_cast<size_t>(19 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3] = bgr[0];
        }
    // Has to follow the loop: the colours are scaled by the alpha, which was still 0 before it.
    m_textBitmap->PremultiplyAlpha();
    m_textDirty = 0;
}

void CSkinDynaline::OnPaint()
{
    CPaintDC paint(this);
    const RECT client{0, 0, Width(), Height()};
    AFMemoryDC dc(&paint, &client);
    PaintBuffer();
    m_buffer.Draw(dc.m_hDC, 0, 0, nullptr);
    if (m_text.IsEmpty())
        return;
    const SIZE text = MeasureText(m_text, m_font.GetFont());
    // The margin of 4 pixels left and right and 2 above and below leaves room for the widened
    // halo.
    const int cx = static_cast<int>(text.cx) + 8, cy = static_cast<int>(text.cy) + 4;
    if (m_textDirty) {
        WriteProgramLog("CSkinDynaline::OnPaint() m_bmpText");
        BuildTextBitmap(cx, cy);
    }
    if (!m_textBitmap)
        return;
    const int width = Width();
    // The same box that BuildTextBitmap gives to MaxFilter, so the two must change together. At
    // width 200, cx 58 and cy 17 it is 71, 2, 129, 19, and row 10 of the bitmap lands 10 pixels
    // above the bottom edge.
    const RECT source{width / 2 - cx / 2, 10 - cy / 2, width / 2 - cx / 2 + cx, 10 - cy / 2 + cy};
    m_textBitmap->Draw(dc.m_hDC, width / 2 - cx / 2, Height() - 10 - cy / 2, &source, 255);
}
