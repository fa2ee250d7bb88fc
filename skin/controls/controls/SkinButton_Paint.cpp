/*
 * Paints a button into its off-screen buffer and then copies the finished picture to the window.
 * OnPaint borrows the buffer's DC for PaintBuffer, which chooses the background and the text
 * colour by style: two styles are filled with skin colours, and the rest are put together by
 * PaintBitmapParts from a left, a middle and a right bitmap. The caption is drawn last, over
 * whichever background was made.
 */
#include "skin/controls/controls/SkinButton.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

// The state as an offset into the skin's four-colour runs; other values count as normal.
int StateIndex(int state) { return state >= 0 && state <= 3 ? state : 1; }

}  // namespace

void CSkinButton::OnPaint()
{
    CPaintDC paint(this);
    const HDC dc = m_buffer.GetDC("CSkinButton::OnPaint");
    // CPaintDC has already begun the paint, so leaving here still validates the window and
    // WM_PAINT does not come back without end.
    if (!dc)
        return;
    PaintBuffer(dc);
    m_buffer.ReleaseDC(dc);
    m_buffer.Draw(paint.m_hDC, 0, 0, nullptr);
}

void CSkinButton::PaintBuffer(HDC dc)
{
    SkinControlsServices& skin = GetSkinControlsServices();
    // Each colour run has four entries, one for each state. In the flat style state 3 fills with
    // colour 70, frames with 78 and writes with 74; a state of 7 counts as 1 and uses 68, 76 and
    // 72.
    const int index = StateIndex(m_state);
    const int width = Width(), height = Height();
    const RECT client{0, 0, width, height};
    ::SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ previousFont = m_font.GetFont() ? ::SelectObject(dc, m_font.GetFont()) : nullptr;

    RECT text = client;
    switch (m_style) {
    case kPlain:
        FillSolidRect(dc, client, skin.GetColor(50));
        ::SetTextColor(dc, skin.GetColor(63 + index));
        break;
    case kFlat:
        FillSolidRect(dc, client, skin.GetColor(67 + index));
        DrawFrameRect(dc, 0, 0, width, height, 1, skin.GetColor(75 + index));
        ::SetTextColor(dc, skin.GetColor(71 + index));
        break;
    default: {
        PaintBitmapParts(dc);
        ::SetTextColor(dc, skin.GetColor(79 + index));
        int insets[10];
        skin.GetButtonMetrics2(insets);
        // The insets come as left, right, top, bottom, which is not the order of a RECT. With 4,
        // 6, 2, 3 in a button of 80 by 20 the text gets {4, 2, 74, 17}.
        text = RECT{insets[0], insets[2], width - insets[1], height - insets[3]};
        break;
    }
    }
    ::DrawTextA(dc, m_caption, m_caption.GetLength(), &text,
                m_textFormat | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (previousFont)
        ::SelectObject(dc, previousFont);
}

void CSkinButton::PaintBitmapParts(HDC dc)
{
    SkinControlsServices& skin = GetSkinControlsServices();
    const int width = Width(), height = Height();
    FillSolidRect(dc, RECT{0, 0, width, height}, RGB(255, 160, 50));
    CBitmap_Skin* left = skin.GetButtonBitmap(0, m_state);
    CBitmap_Skin* middle = skin.GetButtonBitmap(1, m_state);
    CBitmap_Skin* right = skin.GetButtonBitmap(2, m_state);
    const int leftWidth = left ? left->GetWidth() : 0;
    const int rightWidth = right ? right->GetWidth() : 0;
    const int rightX = width - rightWidth;

    // Limits the middle tiles to the strip between the two end pieces, because the tiles below may
    // start or end outside it.
    const HRGN middleClip = ::CreateRectRgn(leftWidth, 0, rightX, height);
    skin.PushClipRgn(dc, middleClip);
    if (middle && middle->GetWidth() > 0) {
        const int step = middle->GetWidth();
        for (int x = leftWidth; x < rightX; x += step)
            middle->DrawFrame(dc, x, 0, nullptr, true, false);
        // One more tile is set flush with the right end, so the strip finishes with a whole tile
        // edge. With leftWidth 10, rightX 45 and step 20 the loop draws at 10 and 30, and this one
        // at 25.
        middle->DrawFrame(dc, rightX - step, 0, nullptr, true, false);
    }
    // The clip regions stay alive until they are off the stack.
    RECT box{};
    HRGN leftClip = skin.GetButtonPart(0, &box, true);
    if (leftClip) {
        ::OffsetRgn(leftClip, -box.left, -box.top);
        // The region replaces the one pushed for the middle instead of being pushed on top of it.
        // The stack therefore stays one deep, and the single PopClipRgn below is right whether or
        // not the end regions exist.
        skin.ReplaceClipRgn(dc, leftClip);
        if (left)
            left->DrawFrame(dc, 0, 0, nullptr, true, false);
    }
    HRGN rightClip = skin.GetButtonPart(2, &box, true);
    if (rightClip) {
        ::OffsetRgn(rightClip, rightX - box.left, -box.top);
        skin.ReplaceClipRgn(dc, rightClip);
        if (right)
            right->DrawFrame(dc, rightX, 0, nullptr, true, false);
    }
    skin.PopClipRgn(dc);
    // An end piece without a region leaves its handle null, which is skipped here.
    for (HRGN region : {middleClip, leftClip, rightClip})
        if (region)
            ::DeleteObject(region);
}
