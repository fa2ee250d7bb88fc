/*
 * Runs a small popup that sizes itself to its text and fades in and out. SetText, SetStyle and
 * SetFontSize work out the size, and Update applies it and asks for a repaint. ShowAt starts the
 * fade-in and the optional timeout; after that OnTimer moves m_state and m_alpha along, while a
 * timeout, FadeOut or the mouse leaving turns the tip towards hidden. Without layered windows it
 * appears and disappears in one step.
 */
#include "skin/controls/windows/AdvToolTip.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/WindowInput.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "runtime/drawing/TextMeasure.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/AFMemoryDC.h"

#include <algorithm>

namespace {

const char kAdvToolTipClass[] = "Quorix_AdvToolTip_WndClass";
constexpr UINT_PTR kTimeoutTimer = 2;
constexpr UINT_PTR kFadeTimer = 3;
constexpr int kFadeStep = 21;  // 255 / 12 rounded: twelve ticks each way

}  // namespace

BEGIN_MESSAGE_MAP(CAdvToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CAdvToolTip::~CAdvToolTip()
{
    if (WindowExists())
        DestroyWindow();
}

bool CAdvToolTip::Layered() const { return IsLayeredWindowAvailable(); }

BOOL CAdvToolTip::Create(CWnd* owner, const CString& text, BYTE fadeOutOnLeave)
{
    m_owner = owner;
    m_text = text;
    m_fadeOutOnLeave = fadeOutOnLeave;
    // Acquired once: a second Create keeps the font, along with any size set since. 85 is 8.5
    // points.
    if (m_font.GetId() < 0)
        m_font.Acquire(85, "Tahoma");
    RegisterWndClass(kAdvToolTipClass, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    m_created = CreateEx(WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, kAdvToolTipClass, nullptr, WS_POPUP, 0, 0, 10, 10,
                         owner ? owner->m_hWnd : nullptr, nullptr);
    SetText(text, true);
    SetStyle(0, 1);
    if (m_created && Layered())
        SetWindowLayered(m_hWnd, true);
    return m_created;
}

void CAdvToolTip::SetText(const CString& text, bool redrawNow)
{
    // Bars set their tip on every tick while a song plays; measuring the same
    // text in the same font again costs more than everything else here.
    if (m_measureDue || text != m_text) {
        m_text = text;
        const SIZE size = MeasureText(text, m_font.GetFont());
        m_textWidth = static_cast<int>(size.cx);
        m_textHeight = static_cast<int>(size.cy);
        m_measureDue = false;
    }
    // The margins are added outside the measuring branch, so a change of style alters the size
    // without measuring the text again.
    const int width = m_textWidth + m_marginLeft + m_marginRight;
    const int height = m_textHeight + m_marginTop + m_marginBottom;
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        // Remembered until Update resizes the window; a hidden tip gets its size from ShowAt.
        m_sizeChanged = 1;
    }
    if (m_state != kHidden && redrawNow)
        Update();
}

void CAdvToolTip::SetStyle(int style, BYTE border)
{
    // For a text of 50 by 13 pixels, style 0 with a border gives a window of 57 by 16; without one
    // the margins become 3, 2, -1 and 1, and the window 55 by 13.
    m_marginTop = 1;
    m_marginBottom = 2;
    m_marginLeft = 4;
    m_marginRight = style == 1 ? 4 : 3;
    if (!border) {
        m_marginLeft = 3;
        m_marginTop = -1;
        m_marginRight -= 1;
        m_marginBottom = 1;
    }
    m_border = border;
    SetText(m_text, true);
}

void CAdvToolTip::SetColor(int slot, COLORREF color)
{
    if (slot < 0 || slot > 4)
        return;
    m_colors[slot] = color;
    // Slots 3 and 4 are the two ends of the background gradient; setting slot 2 makes them equal,
    // which OnPaint fills as one solid colour.
    if (slot == 2)
        m_colors[3] = m_colors[4] = color;
    Update();
}

void CAdvToolTip::SetFontSize(int tenthsOfPoint)
{
    m_font.SetSize(std::max(tenthsOfPoint, 9));
    // The text is unchanged, so without this SetText would keep the size measured in the old font.
    m_measureDue = true;
    SetText(m_text, false);
    Update();
}

void CAdvToolTip::Update()
{
    if (!m_created || !WindowExists())
        return;
    if (m_sizeChanged) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_sizeChanged = 0;
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CAdvToolTip::ApplyAlpha()
{
    // With LWA_ALPHA alone the colour key is ignored; only the alpha counts.
    if (WindowExists())
        OptSetLayeredWindowAttributes(m_hWnd, 0x00FF00, m_alpha, LWA_ALPHA);
}

void CAdvToolTip::CancelTracking()
{
    if (!m_tracked)
        return;
    TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&cancel);
    m_tracked = 0;
}

void CAdvToolTip::ShowAt(int x, int y, int timeout)
{
    if (!WindowExists())
        return;
    // The position is in the owner's client coordinates, or in screen coordinates when there is no
    // owner.
    POINT at{x, y};
    if (m_owner)
        ::ClientToScreen(m_owner->m_hWnd, &at);
    // A negative timeout keeps the tip up until something else hides it, so a timer left from an
    // earlier call must go. Otherwise setting the same timer id again restarts the count.
    if (timeout < 0)
        KillTimer(kTimeoutTimer);
    else
        SetTimer(kTimeoutTimer, static_cast<UINT>(timeout), nullptr);
    // Only a fully transparent tip that is not yet shown makes a new appearance. In other cases
    // the window just moves, and a fade under way goes on.
    if (m_alpha == 0 && m_state != kShown) {
        if (!Layered()) {
            m_alpha = 255;
            m_state = kShown;
        } else {
            m_alpha = 0;
            // Applied before the window is shown, so that it does not flash up at an earlier
            // alpha.
            ApplyAlpha();
            m_state = kFadingIn;
            SetTimer(kFadeTimer, 10, nullptr);
        }
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, m_width, m_height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        return;
    }
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAdvToolTip::ShowAtCursor(int timeout)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (m_owner)
        ::ScreenToClient(m_owner->m_hWnd, &cursor);
    // ShowAt converts back to the screen; the tip lands 21 pixels below the cursor position.
    ShowAt(cursor.x, cursor.y + 21, timeout);
}

void CAdvToolTip::Hide()
{
    // Reset even without a window, since ShowAt starts a new appearance only from alpha 0.
    m_alpha = 0;
    if (!WindowExists())
        return;
    CancelTracking();
    ShowWindow(SW_HIDE);
    m_state = kHidden;
    KillTimer(kTimeoutTimer);
    KillTimer(kFadeTimer);
}

void CAdvToolTip::StartFadeOut()
{
    // The fade begins at the current alpha: a tip caught fading in at 126 goes on with 105 and is
    // hidden on the sixth tick.
    m_state = kFadingOut;
    SetTimer(kFadeTimer, 10, nullptr);
}

void CAdvToolTip::FadeOut()
{
    if (m_state == kHidden)
        return;
    CancelTracking();
    if (!Layered() || !WindowExists()) {
        Hide();
        return;
    }
    // The timeout would otherwise fire during the fade and start it again.
    KillTimer(kTimeoutTimer);
    StartFadeOut();
}

void CAdvToolTip::OnTimer(UINT_PTR id)
{
    if (id == kTimeoutTimer) {
        if (!Layered()) {
            Hide();
            return;
        }
        KillTimer(kTimeoutTimer);
        CancelTracking();
        StartFadeOut();
        return;
    }
    if (id != kFadeTimer)
        return;
    if (!Layered()) {
        if (m_state == kFadingIn || m_state == kShown) {
            m_alpha = 255;
        } else {
            m_alpha = 0;
            CancelTracking();
        }
        KillTimer(kFadeTimer);
        return;
    }
    switch (m_state) {
    case kFadingIn:
        m_alpha = static_cast<BYTE>(m_alpha + kFadeStep);
        // From 0, the twelfth tick reaches 252; the 3 left are less than a step, so the alpha is
        // set to 255 and the fade ends.
        if (255 - m_alpha < kFadeStep) {
            m_alpha = 255;
            m_state = kShown;
            KillTimer(kFadeTimer);
        }
        break;
    case kFadingOut:
        m_alpha = static_cast<BYTE>(m_alpha - kFadeStep);
        // From 255, the twelfth tick leaves 3, which is less than a step, so the fade ends at 0.
        // The window is not hidden by ShowWindow here; its alpha of 0 makes it invisible.
        if (m_alpha < kFadeStep) {
            m_state = kHidden;
            m_alpha = 0;
            CancelTracking();
            KillTimer(kFadeTimer);
        }
        break;
    case kHidden:
        m_alpha = 0;
        CancelTracking();
        KillTimer(kFadeTimer);
        break;
    default:
        m_alpha = 255;
        KillTimer(kFadeTimer);
        break;
    }
    ApplyAlpha();
}

void CAdvToolTip::OnMouseMove(UINT, CPoint)
{
    // One leave request is enough until it fires or is cancelled, so further mouse moves ask for
    // nothing.
    if ((m_state != kFadingIn && m_state != kShown) || m_tracked)
        return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    m_tracked = ::TrackMouseEvent(&track) ? 1 : 0;
}

void CAdvToolTip::OnMouseLeave()
{
    // The system drops the request once it has sent the leave message; clearing the flag lets the
    // next move ask again.
    m_tracked = 0;
    if (m_fadeOutOnLeave)
        FadeOut();
}

BOOL CAdvToolTip::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // The owner gets the wheel as if the tip were not there. Wheel messages carry screen
    // coordinates, so the point needs no conversion.
    if (m_owner && ::IsWindow(m_owner->m_hWnd))
        ::SendMessageA(m_owner->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
    return TRUE;
}

void CAdvToolTip::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    AFMemoryDC dc(&paint, &client);
    RECT inner = client;
    // The frame takes the outermost pixel on each side, and the background fills what is left
    // inside.
    if (m_border) {
        ::InflateRect(&inner, -1, -1);
        DrawFrameRect(dc.m_hDC, client.left, client.top, client.right, client.bottom, 1, m_colors[1]);
    }
    if (m_colors[3] != m_colors[4])
        FillGradientRect(dc.m_hDC, inner, m_colors[3], m_colors[4], 1, 1);
    else
        FillSolidRect(dc.m_hDC, inner, m_colors[3]);
    // The font belongs to the cache, so the previous one is selected back before the device
    // context goes away.
    const HGDIOBJ previous = m_font.GetFont() ? ::SelectObject(dc.m_hDC, m_font.GetFont()) : nullptr;
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    ::SetTextColor(dc.m_hDC, m_colors[0]);
    // Uses the size SetText measured, so text, font and margins must have gone through it before
    // painting.
    RECT text{m_marginLeft, m_marginTop, m_marginLeft + m_textWidth, m_marginTop + m_textHeight};
    ::DrawTextA(dc.m_hDC, m_text, m_text.GetLength(), &text, 0x8920);
    if (previous)
        ::SelectObject(dc.m_hDC, previous);
}
