/*
 * Keeps a button's size, window shape and mouse state in step with the skin and its owner.
 * Creation and resizing share one order: snap the size, place the window, then make the buffer and
 * region, which are both derived from the placed window. The mouse handlers move m_state between
 * normal, hover and pressed and ask for a redraw, and a release over the pressed button notifies
 * the owner.
 */
#include "skin/controls/controls/SkinButton.h"

#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>

namespace {

const char kButtonClass[] = "Quorix_SkinButton_WndClass";

int RectWidthOf(const RECT& r) { return r.right - r.left; }

// The width of a button part, from its region.
int PartWidth(int part)
{
    RECT box{};
    GetSkinControlsServices().GetButtonPart(part, &box, false);
    return RectWidthOf(box);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinButton, CSkinCtrl)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSkinButton::~CSkinButton()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

int CSkinButton::GetGranularWidth(int width)
{
    // The two end parts are drawn whole, so their widths together are the least width.
    const int min = PartWidth(0) + PartWidth(2);
    // The granularity comes from a user's skin file; a value below 1 would divide by zero.
    const int g = std::max(1, GetSkinControlsServices().GetSkinCfgNodeInt("quorix_skin/button/bitmap_style:size_granularity", 0));
    if (width == min)
        return min;
    int extra = std::max(width - min, 0);
    // Rounds the part beyond the minimum up to a multiple of g. With min 20 and g 8, width 45
    // gives extra 25, then 33, then 32, so 52; width 44 stays 44.
    if (extra % g != 0)
        extra += g;
    extra = extra / g * g;
    const int result = min + extra;
    return result > min ? result : min;
}

int CSkinButton::GetMinHeight(int height)
{
    int metrics[10];
    GetSkinControlsServices().GetButtonMetrics(metrics);
    // Entry 9 of the metrics is the least height; a taller request is kept.
    return std::max(height, metrics[9]);
}

void CSkinButton::SnapSize(int& width, int& height) const
{
    if (m_style != kBitmap)
        return;
    width = GetGranularWidth(width);
    height = GetMinHeight(height);
}

BOOL CSkinButton::Create(CWnd* owner, const CString& caption, int left, int top, int right, int bottom, int style,
                         int value)
{
    if (m_created)
        return 0;
    m_owner = owner;
    m_caption = caption;
    m_style = style;
    m_value = value;
    int width = right - left, height = bottom - top;
    SnapSize(width, height);
    m_rect = RECT{left, top, left + width, top + height};
    m_font.Acquire(85, "Tahoma");
    CreateControlWindow(kButtonClass);
    CreateBuffer();
    RegisterWithSkin();
    BuildRegion();
    return m_created;
}

void CSkinButton::CreateBuffer()
{
    if (!m_created)
        return;
    RECT client{};
    GetClientRect(&client);
    // The buffer takes the client size, so it has to be made again after each resize.
    m_buffer.CreateBlank(client.right, client.bottom, "SkinButton-Buffer");
    m_buffer.SetOriginTag("Header");
}

void CSkinButton::BuildRegion()
{
    if (m_style != kBitmap || !m_created || !::IsWindow(m_hWnd))
        return;
    SkinControlsServices& skin = GetSkinControlsServices();
    const int width = Width(), height = Height();
    RECT leftBox{}, rightBox{};
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // This is a copy and must be deleted here. It is moved by its own box so that it starts at
    // 0,0.
    if (HRGN left = skin.GetButtonPart(0, &leftBox, true)) {
        ::OffsetRgn(left, -leftBox.left, -leftBox.top);
        ::CombineRgn(region, region, left, RGN_OR);
        ::DeleteObject(left);
    }
    skin.GetButtonPart(2, &rightBox, false);
    // Fills the space between the end parts over the full height. Without part regions both boxes
    // are empty and this rectangle covers the whole window.
    HRGN middle = ::CreateRectRgn(RectWidthOf(leftBox), 0, width - RectWidthOf(rightBox), height);
    ::CombineRgn(region, region, middle, RGN_OR);
    ::DeleteObject(middle);
    // Shifts the part so that it ends at the window's right edge: with width 100 and a box from 70
    // to 80 the offset is 20, giving 90 to 100.
    if (HRGN right = skin.GetButtonPart(2, nullptr, true)) {
        ::OffsetRgn(right, width - RectWidthOf(rightBox) - rightBox.left, -rightBox.top);
        ::CombineRgn(region, region, right, RGN_OR);
        ::DeleteObject(right);
    }
    // After a successful call the system owns the region, so it is not deleted here as the part
    // copies are.
    SetWindowRgn(region, TRUE);
}

void CSkinButton::SetEnabled(bool enabled)
{
    // Before creation, or when nothing changes, the call has no effect.
    if (!m_created || (m_enabled != 0) == enabled)
        return;
    m_enabled = enabled ? 1 : 0;
    if (enabled && m_state == kDisabled)
        m_state = kNormal;
    else if (!enabled)
        m_state = kDisabled;
    Redraw();
}

void CSkinButton::SetWindowRect(int x, int y, int width, int height)
{
    SnapSize(width, height);
    // The window must have its new size first, since the buffer reads the client rectangle and the
    // region reads Width and Height.
    CSkinCtrl::SetWindowRect(x, y, width, height);
    CreateBuffer();
    BuildRegion();
}

void CSkinButton::Relayout()
{
    BuildRegion();
    Redraw();
}

void CSkinButton::SetText(const CString& caption)
{
    m_caption = caption;
    Redraw();
}

void CSkinButton::SetTextFormat(UINT format)
{
    m_textFormat = format;
    Redraw();
}

void CSkinButton::SetBold(bool bold)
{
    if ((m_bold != 0) == bold)
        return;
    m_bold = bold ? 1 : 0;
    // Style 0 of the font is its weight; 1, in SetUnderline, is the underline flag.
    m_font.SetStyle(0, bold ? 700 : 400);
    Redraw();
}

void CSkinButton::SetFontName(const CString& face)
{
    m_font.SetFaceName(face);
    Redraw();
}

void CSkinButton::SetFontSize(int tenthsOfPoint)
{
    m_font.SetSize(tenthsOfPoint);
    Redraw();
}

void CSkinButton::SetFontWeight(int weight)
{
    m_font.SetStyle(0, weight);
    Redraw();
}

void CSkinButton::SetUnderline(bool underline)
{
    m_font.SetStyle(1, underline ? 1 : 0);
    Redraw();
}

void CSkinButton::OnMouseMove(UINT flags, CPoint)
{
    if (!m_enabled)
        return;
    // Windows reports a leave only when asked, and OnMouseLeave is what ends the hover state.
    TrackMouseLeave();
    m_state = (flags & MK_LBUTTON) ? kPressed : kHover;
    Redraw();
}

void CSkinButton::OnMouseLeave()
{
    MouseLeft();
    m_state = m_enabled ? kNormal : kDisabled;
    Redraw();
}

void CSkinButton::OnLButtonDown(UINT, CPoint)
{
    if (!m_enabled)
        return;
    FocusOwner();
    // A leave during the press would set kNormal, and the release would then not count as a click.
    CancelMouseLeave();
    // With the capture, a release outside the button still arrives here and ends the press.
    SetCapture();
    m_state = kPressed;
    Redraw();
}

void CSkinButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    RECT client{};
    GetClientRect(&client);
    // Taken before the state is reset below, as the test depends on kPressed.
    const bool clicked = m_state == kPressed && ::PtInRect(&client, point);
    m_state = kNormal;
    if (clicked) {
        // The owner's handler may destroy this button (a box that ends); nothing is touched after it.
        if (!NotifyClick(WM_SKIN_BUTTON_CLICKED, m_commandMode, m_value))
            return;
    }
    Redraw();
}
