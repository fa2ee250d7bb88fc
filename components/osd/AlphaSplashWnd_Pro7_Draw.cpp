/*
 * Draws the splash as two bitmaps, a fading background band and a foreground of text and borders,
 * and merges them into the combined bitmap that the window shows. Each of the two is drawn in two
 * passes, first the colours and then the alpha channel as shades of grey, and is premultiplied
 * after that. UpdateBuffer redraws both, has the composer survey them and ends in UpdateAlpha,
 * which composes them at one fade level. A fade step can call UpdateAlpha alone, as the two
 * drawings don't depend on the level.
 */
#include "components/osd/AlphaSplashWnd_Pro7.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/Window.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/SkinBitmapBuffer.h"

#include <algorithm>

namespace {

// The grey of the background's alpha where it is solid (255 - 42).
constexpr COLORREF kSolidAlpha = RGB(213, 213, 213);
constexpr COLORREF kOpaque = RGB(255, 255, 255);
constexpr COLORREF kClear = RGB(0, 0, 0);
constexpr int kHorizontal = 1;
constexpr int kCosine = 1;

// The band across the window: solid behind the text, fading toward the open
// side (both sides when centred) over f pixels.
void DrawBand(HDC dc, int w, int h, int f, int alignment, COLORREF solid, COLORREF fade)
{
    // With w = 800 and f = 200 the band is solid over 0..600 and fades over 600..800. Centred,
    // each end gets half of f, so 0..100 and 700..800.
    if (alignment == 0) {
        FillSolidRectXYWH(dc, 0, 0, w - f, h, solid);
        FillGradient(dc, w - f, 0, f, h, solid, fade, kHorizontal, kCosine);
    } else if (alignment == 1) {
        FillSolidRectXYWH(dc, 0, 0, w, h, solid);
        FillGradient(dc, 0, 0, f / 2, h, fade, solid, kHorizontal, kCosine);
        FillGradient(dc, w - f / 2, 0, f / 2, h, solid, fade, kHorizontal, kCosine);
    } else {
        FillSolidRectXYWH(dc, f, 0, w - f, h, solid);
        FillGradient(dc, 0, 0, f, h, fade, solid, kHorizontal, kCosine);
    }
}

// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in the
// text as a plain character instead of an underline mark.
UINT TextFormat(int alignment)
{
    const UINT side = alignment == 0 ? DT_LEFT : alignment == 1 ? DT_CENTER : DT_RIGHT;
    return DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS | side;
}

// The box around every lit pixel of the mask; empty when none is lit.
RECT LitBox(const CBitmap_24bit& mask)
{
    // The box starts inside out, so the first lit pixel sets all four sides: a single one at (5,
    // 3) gives {5, 3, 6, 4}, right and bottom exclusive. With no lit pixel left stays at the width
    // and right at 0, which callers test as left < right.
    RECT box{mask.GetWidth(), mask.GetHeight(), 0, 0};
    for (int y = 0; y < mask.GetHeight(); ++y) {
        const BYTE* row = mask.GetPixelPtr(0, y);
        for (int x = 0; x < mask.GetWidth(); ++x) {
            // One channel above zero is enough, so the faint pixels at a letter's edge count as
            // lit.
            if (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) {
                box.left = std::min<LONG>(box.left, x);
                box.right = std::max<LONG>(box.right, x + 1);
                box.top = std::min<LONG>(box.top, y);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box;
}

}  // namespace

void CAlphaSplashWnd_Pro7::DrawBackground()
{
    const AlphaSplashPreviewSettings& look = m_config.look;
    const int w = Width(), h = Height(), f = w * look.fadeWidth / 100;
    Lock();
    if (HDC dc = m_bmpBackground.GetDC("CAlphaSplashWnd_Pro7::UpdateBuffer()")) {
        // The same geometry serves colour and alpha, so both fades begin and end on the same
        // columns.
        DrawBand(dc, w, h, f, look.alignment, look.colorBackgroundSolid, look.colorBackgroundFade);
        m_bmpBackground.ReleaseDC(dc);
    }
    if (HDC alpha = m_bmpBackground.BeginEditAlpha("CAlphaSplashWnd_Pro7::UpdateBuffer()")) {
        DrawBand(alpha, w, h, f, look.alignment, kSolidAlpha, kClear);
        m_bmpBackground.EndEditAlpha();
        // Must follow both passes, since it scales the colours by the alpha: a channel of 200
        // under an alpha of 213 becomes about 167.
        m_bmpBackground.PremultiplyAlpha();
    }
    Unlock();
}

// Paints colour over the whole bitmap and leaves the shape to the alpha pass, which takes it from
// a mask of the same text. Font, format and rectangle must be the same in both text passes, or the
// letters and their alpha drift apart.
void CAlphaSplashWnd_Pro7::DrawForeground(int fadeWidth)
{
    const AlphaSplashPreviewSettings& look = m_config.look;
    const int w = Width(), h = Height(), border = look.borderHeight;
    const CString text = ApplyAlphaSplashCase(m_strText, look.fontCase);
    RECT textRect = m_rcText;
    // The offset is a percentage of the text box's height: a box 60 high with -10 moves the text 6
    // pixels up.
    if (const int shift = (m_rcText.bottom - m_rcText.top) * look.fontVerticalOffset / 100; shift != 0)
        OffsetRect(&textRect, 0, shift);
    const UINT format = TextFormat(look.alignment);
    const HFONT font = m_font.GetFont();

    if (HDC dc = m_bmpForeground.GetDC("CAlphaSplashWnd_Pro7::UpdateBuffer()")) {
        // The outline colour lies under the text too, so the letters' soft edges blend into it.
        FillSolidRectXYWH(dc, 0, 0, w, h, look.colorTextOutline);
        FillSolidRectXYWH(dc, 0, 0, w, border, look.colorBorder);
        FillSolidRectXYWH(dc, 0, h - border, w, border, look.colorBorder);
        const HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, look.colorText);
        // Each pass draws with its own copy, because DrawTextA takes its rectangle writable.
        RECT r = textRect;
        DrawTextA(dc, text.GetString(), -1, &r, format);
        SelectObject(dc, previous);
        m_bmpForeground.ReleaseDC(dc);
    }

    // The text's shape, grown by the outline width: where it is lit the
    // foreground shows, the grown ring in the outline colour.
    CSkinBitmapBuffer mask;
    mask.CreateBlank(w, h, "AlphaSplash.Pro7 - TextAlpha");
    if (HDC dc = mask.GetDC("CAlphaSplashWnd_Pro7::UpdateBuffer()")) {
        const HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kOpaque);
        RECT r = textRect;
        DrawTextA(dc, text.GetString(), -1, &r, format);
        SelectObject(dc, previous);
        mask.ReleaseDC(dc);
    }
    // An outline size of 0 leaves the mask at the bare letters.
    if (const int o = look.outlineSize; o != 0 && mask.IsCreated()) {
        RECT box = LitBox(mask);
        if (box.left < box.right) {
            // The filter is kept to the text's surroundings instead of the whole window. A size of
            // 2 gives a 5 pixel filter, which reaches 2 pixels to each side, in a box grown by 5.
            InflateRect(&box, o + 3, o + 3);
            mask.MaxFilter(2 * o + 1, &box);
        }
    }

    if (HDC alpha = m_bmpForeground.BeginEditAlpha("CAlphaSplashWnd_Pro7::UpdateBuffer()")) {
        // The mask goes in first, as it covers the whole channel and would wipe out the border
        // bands.
        mask.Draw(alpha, 0, 0, nullptr);
        FillSolidRectXYWH(alpha, 0, 0, w, border, kOpaque);
        FillSolidRectXYWH(alpha, 0, h - border, w, border, kOpaque);
        // The border bands fade out toward the open side.
        const int b = (fadeWidth * 44) / 100;
        // A fade width of 200 gives b = 88 for the top and the bottom band alike; centred, each
        // end gets 44.
        for (const int y : {0, h - border}) {
            if (look.alignment == 0) {
                FillGradient(alpha, w - b, y, b, border, kOpaque, kClear, kHorizontal, kCosine);
            } else if (look.alignment == 1) {
                FillGradient(alpha, 0, y, b / 2, border, kClear, kOpaque, kHorizontal, kCosine);
                FillGradient(alpha, w - b / 2, y, b / 2, border, kOpaque, kClear, kHorizontal, kCosine);
            } else {
                FillGradient(alpha, 0, y, b, border, kClear, kOpaque, kHorizontal, kCosine);
            }
        }
        m_bmpForeground.EndEditAlpha();
        m_bmpForeground.PremultiplyAlpha();
    }
}

void CAlphaSplashWnd_Pro7::UpdateBuffer()
{
    const int w = Width(), h = Height();
    // Leaves m_bDirty as it was, so a redraw that is due stays due until there is a window with a
    // size.
    if (!m_bCreated || !WindowExists() || w == 0 || h == 0)
        return;
    DrawBackground();
    DrawForeground(w * m_config.look.fadeWidth / 100);
    Lock();
    m_composer.Survey(m_bmpBackground, m_bmpForeground);
    // No longer matches the level last composed, so UpdateAlpha composes the new drawings even
    // when the fade level is the same as before.
    m_combinedLevel = -1;
    Unlock();
    UpdateAlpha(m_fade.GetLevel());
    m_bDirty = false;
}

// True when a new level was composed, false when there is no combined bitmap or it already shows
// that level.
bool CAlphaSplashWnd_Pro7::UpdateAlpha(int level)
{
    if (!m_bmpCombined.IsCreated())
        return false;
    Lock();
    const bool unchanged = level == m_combinedLevel;
    if (!unchanged)
        m_composer.Compose(m_bmpBackground, m_bmpForeground, level, m_bmpCombined);
    m_combinedLevel = level;
    Unlock();
    if (unchanged)
        return false;
    if (!WindowExists())
        return true;
    // A layered window gets the finished bitmap at once; an ordinary one is only invalidated,
    // without erasing, and shows it at its next paint.
    if (m_bLayered)
        UpdateLayeredWindowFromBitmap(m_hWnd, m_bmpCombined.GetHBITMAP(), 255);
    else
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return true;
}
