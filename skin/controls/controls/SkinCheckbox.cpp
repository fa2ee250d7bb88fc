/*
 * Runs a check box that is drawn from skin images and sizes itself to its caption. Create and
 * Relayout read the box offset from the skin first and then measure, since the offset is part of
 * the size. The mouse handlers move m_state between normal, hover and pressed, and the state
 * together with m_checked picks the image that OnPaint draws. Only a release inside the control
 * after a press toggles the value and tells the owner.
 */
#include "skin/controls/controls/SkinCheckbox.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>

namespace {

const char kCheckboxClass[] = "Quorix_SkinButton_WndClass";
const char kBoxOffsetKey[] = "quorix_skin/checkbox/box:offset";

// Without an image the size is 0 by 0, so measuring and painting go on with the caption alone.
SIZE BoxImageSize(int state, bool checked)
{
    const CBitmap_Skin* box = GetSkinControlsServices().GetCheckboxBitmap(state, checked);
    return box ? SIZE{box->GetWidth(), box->GetHeight()} : SIZE{0, 0};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinCheckbox, CSkinCtrl)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSkinCheckbox::~CSkinCheckbox()
{
    // The window is destroyed while the object is still a CSkinCheckbox, so messages sent during
    // the destruction still find this class's handlers and members.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

POINT CSkinCheckbox::GetBoxOffset()
{
    // Both numbers come from the same key: element 0 is x and element 1 is y.
    SkinControlsServices& skin = GetSkinControlsServices();
    return POINT{skin.GetSkinCfgNodeInt(kBoxOffsetKey, 0), skin.GetSkinCfgNodeInt(kBoxOffsetKey, 1)};
}

SIZE CSkinCheckbox::MeasureSize(int floor)
{
    // The normal, unchecked image stands for all states, so the size does not change with the
    // state. With a box of 13 by 13, offset 2, 3, a "Q" 14 high, a caption 50 wide and floor 13,
    // the height is max(13, 14) = 14, raised to 13 + 3 = 16, and the width is 13 + 50 + 12 + 2 =
    // 77.
    const SIZE box = BoxImageSize(1, false);
    int height = std::max(floor, static_cast<int>(MeasureText("Q", m_font.GetFont()).cy));
    if (height < box.cy + m_boxOffsetY)
        height = box.cy + m_boxOffsetY;
    const int width = box.cx + static_cast<int>(MeasureText(m_caption, m_font.GetFont()).cx) + 12 + m_boxOffsetX;
    return SIZE{width, height};
}

SIZE CSkinCheckbox::GetIdealSize() { return MeasureSize(13); }

BOOL CSkinCheckbox::Create(CWnd* owner, const CString& caption, int x, int y, int value)
{
    if (m_created)
        return 0;
    // The order matters: MeasureSize needs the font, the caption and the offsets, and
    // CreateControlWindow places the window by m_rect.
    m_font.Acquire(85, "Tahoma");
    m_owner = owner;
    m_caption = caption;
    m_value = value;
    const POINT offset = GetBoxOffset();
    m_boxOffsetX = offset.x;
    m_boxOffsetY = offset.y;
    const SIZE size = MeasureSize(13);
    m_rect = RECT{x, y, x + size.cx, y + size.cy};
    CreateControlWindow(kCheckboxClass);
    RegisterWithSkin();
    return m_created;
}

void CSkinCheckbox::SetEnabled(bool enabled)
{
    if (!m_created || (m_enabled != 0) == enabled)
        return;
    m_enabled = enabled ? 1 : 0;
    // The state also selects the box image and the caption colour, so it has to follow the enabled
    // flag. Enabling starts again from normal, as the old hover or press is no longer known.
    if (enabled && m_state == kDisabled)
        m_state = kNormal;
    else if (!enabled)
        m_state = kDisabled;
    Redraw();
}

void CSkinCheckbox::SetWindowRect(int x, int y, int width, int height) { CSkinCtrl::SetWindowRect(x, y, width, height); }

void CSkinCheckbox::Relayout()
{
    const POINT offset = GetBoxOffset();
    m_boxOffsetX = offset.x;
    m_boxOffsetY = offset.y;
    const SIZE size = MeasureSize(0);
    // The top left corner stays where it is; only the width and height follow the new skin.
    SetRect(m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.top + size.cy);
}

void CSkinCheckbox::SetCheck(bool checked)
{
    // A change made from code is not reported to the owner; only a click sends the notification.
    if ((m_checked != 0) == checked)
        return;
    m_checked = checked ? 1 : 0;
    Redraw();
}

void CSkinCheckbox::OnPaint()
{
    CPaintDC paint(this);
    const int width = Width(), height = Height();
    const RECT client{0, 0, width, height};
    AFMemoryDC dc(&paint, &client);
    SkinControlsServices& skin = GetSkinControlsServices();
    const SIZE box = BoxImageSize(m_state, m_checked != 0);
    const HGDIOBJ previousFont = m_font.GetFont() ? ::SelectObject(dc.m_hDC, m_font.GetFont()) : nullptr;
    FillSolidRect(dc.m_hDC, RECT{0, 0, width, height}, skin.GetColor(50));

    // The caption starts 5 pixels right of the box. Of the 12 extra pixels in MeasureSize, 7 are
    // then left after the text.
    RECT caption{box.cx + 5 + m_boxOffsetX, 0, width, height};
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    ::SetTextColor(dc.m_hDC, skin.GetColor(m_state == kDisabled ? 61 : 62));
    ::DrawTextA(dc.m_hDC, m_caption, m_caption.GetLength(), &caption,
                DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS);

    // The box is put together in a small buffer of its own, filled with the control's background
    // first, so whatever the clip region leaves out shows that colour. The buffer ends 5 pixels
    // before the caption.
    CSkinBitmapBuffer boxBuffer;
    boxBuffer.CreateBlank(box.cx + m_boxOffsetX, box.cy + m_boxOffsetY, "SkinCheckbox-Buffer");
    boxBuffer.SetOriginTag("Source");
    if (const HDC boxDC = boxBuffer.GetDC("CSkinCheckbox::OnPaint")) {
        FillSolidRect(boxDC, RECT{0, 0, box.cx + m_boxOffsetX, box.cy + m_boxOffsetY}, skin.GetColor(50));
        HRGN clip = skin.GetCheckboxRegion(m_state, true);
        if (clip) {
            // Skin regions lie where the part lies in its map; the box is drawn at the offset.
            const RECT bounds = GetRgnBoxRect(clip);
            ::OffsetRgn(clip, m_boxOffsetX - bounds.left, m_boxOffsetY - bounds.top);
            skin.PushClipRgn(boxDC, clip);
        }
        if (CBitmap_Skin* image = skin.GetCheckboxBitmap(m_state, m_checked != 0))
            image->DrawFrame(boxDC, m_boxOffsetX, m_boxOffsetY, nullptr, true, false);
        // The region is taken off the clip stack before it is deleted, and only if it was pushed.
        if (clip) {
            skin.PopClipRgn(boxDC);
            ::DeleteObject(clip);
        }
        boxBuffer.ReleaseDC(boxDC);
        boxBuffer.Draw(dc.m_hDC, 0, 0, nullptr);
    }
    if (previousFont)
        ::SelectObject(dc.m_hDC, previousFont);
}

void CSkinCheckbox::OnMouseMove(UINT flags, CPoint)
{
    if (!m_enabled)
        return;
    TrackMouseLeave();
    // With the capture held, moves outside the control arrive here too and keep the state pressed.
    // That is why OnLButtonUp also tests the point.
    m_state = (flags & MK_LBUTTON) ? kPressed : kHover;
    Redraw();
}

void CSkinCheckbox::OnMouseLeave()
{
    MouseLeft();
    m_state = m_enabled ? kNormal : kDisabled;
    Redraw();
}

void CSkinCheckbox::OnLButtonDown(UINT, CPoint)
{
    FocusOwner();
    // Drops the leave request that the hover made; the next move over an enabled control asks for
    // a new one.
    CancelMouseLeave();
    SetCapture();
    if (m_enabled)
        m_state = kPressed;
    Redraw();
}

void CSkinCheckbox::OnLButtonUp(UINT, CPoint point)
{
    // The capture may have gone to another window in the meantime, and that one must keep it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!m_enabled) {
        Redraw();
        return;
    }
    RECT client{};
    GetClientRect(&client);
    if (m_state == kPressed && ::PtInRect(&client, point)) {
        // The value and the state are stored before the owner is told, because the message is sent
        // synchronously: its handler already reads the new value from GetCheck, and nothing is
        // written afterwards if it destroys the control.
        m_checked = m_checked ? 0 : 1;
        // The cursor is still over the box.
        m_state = kHover;
        if (!NotifyClick(WM_SKIN_CHECKBOX_TOGGLED, m_commandMode, m_value))
            return;
    } else {
        // Reached when the release is outside or no press came before it; the check value stays as
        // it was.
        m_state = kNormal;
    }
    Redraw();
}
