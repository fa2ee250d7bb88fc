/*
 * Shows tips in a pop-up window and decides from relayed mouse moves when one appears, changes or
 * goes. RelayEvent finds the tool under the mouse, StartTool copies it to m_current, ShowStep
 * checks that the mouse has rested, and Show notifies, measures, places and shapes the window.
 * OnPaint then draws from m_current and moves the index from m_pendingTool to m_shownTool. In both
 * indexes -1 means none and -2 a tip from ShowTipAt that belongs to no tool. Create has to run
 * before a tip can show, and it resets sizes set earlier.
 */
#include "skin/controls/windows/PPTooltip.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/GdiIcon.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/WindowSystem.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/windows/PPTooltipText.h"

#include <algorithm>
#include <cstring>

namespace {

const char kTooltipClass[] = "CPPTooltip";
constexpr UINT_PTR kShowTimer = 256;
constexpr UINT_PTR kHideTimer = 257;
constexpr int kIconSize = 16;

bool CursorOver(HWND window)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return ::WindowFromPoint(cursor) == window;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPPTooltip, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CPPTooltip::CPPTooltip()
{
    static const COLORREF fixed[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                       0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF};
    std::copy(std::begin(fixed), std::end(fixed), m_colors);
    // Slots from 17 up have roles in this class: 18 to 20 are the background and gradient
    // defaults, 24 the shadow and 25 the frame.
    m_colors[17] = m_colors[25] = ::GetSysColor(COLOR_INFOTEXT);
    m_colors[18] = m_colors[19] = m_colors[20] = ::GetSysColor(COLOR_INFOBK);
    m_colors[21] = 0xEE0000;
    m_colors[22] = 0x8B1A55;
    m_colors[23] = 0x0000FF;
    m_colors[24] = ::GetSysColor(COLOR_BTNSHADOW);
    std::strcpy(m_font.lfFaceName, "Tahoma");
    m_font.lfHeight = -11;
    m_font.lfWeight = 400;
    SetDefaultSizes(TRUE);
    RegisterWndClass(kTooltipClass, CS_SAVEBITS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
}

CPPTooltip::~CPPTooltip()
{
    // Destroyed here while the object is still a CPPTooltip, so WM_DESTROY still reaches
    // OnDestroy; in the base destructor the overrides would be gone.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CPPTooltip::Create(CWnd* parent, BOOL balloon)
{
    m_parent = parent;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTooltipClass, nullptr, WS_POPUP, 0, 0, 0, 0,
                  parent ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    // Replaces a font set before Create; if the query fails, the font already in m_font stays.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_font = metrics.lfStatusFont;
    SetDefaultSizes(balloon);
    return TRUE;
}

void CPPTooltip::SetDefaultSizes(BOOL balloon)
{
    static const int on[kSizeSlots] = {16, 16, 12, 12, 0, 4, 4, 12, 16, 16, 1, 1};
    static const int off[kSizeSlots] = {0, 0, 3, 1, 2, 0, 0, 0, 0, 0, 1, 1};
    // Slot 4 survives a switch to balloon sizes: after the plain set made it 2, it remains 2 and
    // not the 0 of the table. The plain set overwrites all slots.
    const int keep = m_sizes[4];
    std::copy(balloon ? on : off, (balloon ? on : off) + kSizeSlots, m_sizes);
    if (balloon)
        m_sizes[4] = keep;
}

void CPPTooltip::AddTool(CWnd* window, const CString& text, const RECT* rect, HICON icon)
{
    PPTOOLINFO tool;
    tool.hWnd = window ? window->m_hWnd : nullptr;
    // The bounds are copied now, in the window's client coordinates, so a tool added without a
    // rectangle does not grow when its window is resized later. The tool's position in m_tools is
    // the index the setters take.
    if (rect)
        tool.rectBounds = *rect;
    else if (tool.hWnd)
        ::GetClientRect(tool.hWnd, &tool.rectBounds);
    tool.hIcon = icon;
    tool.sTooltip = text;
    m_tools.push_back(tool);
}

void CPPTooltip::RemoveAllTools()
{
    // Hiding first stops a waiting show timer; the indexes are then reset because they would point
    // into an empty list.
    HideTooltip();
    m_tools.clear();
    m_pendingTool = m_shownTool = -1;
}

PPTOOLINFO* CPPTooltip::Tool(int index)
{
    // Gives nullptr for -1, -2 and indexes past the end, which is how the setters fall back to the
    // defaults. The pointer holds until m_tools changes.
    return index >= 0 && index < static_cast<int>(m_tools.size()) ? &m_tools[static_cast<size_t>(index)] : nullptr;
}

void CPPTooltip::SetColor(int slot, COLORREF color)
{
    if (slot >= 0 && slot < kColorSlots)
        m_colors[slot] = color;
}

void CPPTooltip::SetSize(int slot, int value)
{
    if (slot >= 0 && slot < kSizeSlots)
        m_sizes[slot] = value;
}

void CPPTooltip::SetDelayTime(DWORD which, UINT milliseconds)
{
    if (which == 2)
        m_autoHide = milliseconds;
    else if (which == 3)
        m_initial = milliseconds;
}

UINT CPPTooltip::GetDelayTime(DWORD which) const { return which == 2 ? m_autoHide : which == 3 ? m_initial : 0; }

void CPPTooltip::SetDirection(UINT direction, int tool)
{
    // Only two bits count: 2 puts the tip below the point, 1 makes it reach to the left.
    if (direction > 3)
        return;
    if (PPTOOLINFO* t = Tool(tool)) {
        t->nDirection = direction;
        t->nMask |= PPTOOLTIP_MASK_DIRECTION;
    } else {
        m_direction = direction;
    }
}

void CPPTooltip::SetBehaviour(UINT flags, int tool)
{
    // Changes the entry in m_tools; a tip already showing works on the copy in m_current and takes
    // the new value at the next StartTool.
    if (PPTOOLINFO* t = Tool(tool)) {
        t->nBehaviour = flags;
        t->nMask |= PPTOOLTIP_MASK_BEHAVIOUR;
    } else {
        m_behaviour = flags;
    }
}

void CPPTooltip::SetStyles(UINT add, UINT remove, int tool)
{
    if (PPTOOLINFO* t = Tool(tool)) {
        // A tool without styles of its own starts from the defaults and stops following them
        // afterwards. With defaults 0x27, adding 8 and removing 0x20 gives 0x0F; a bit named in
        // both is set.
        const UINT from = (t->nMask & PPTOOLTIP_MASK_STYLES) ? t->nStyles : m_styles;
        t->nStyles = (from & ~remove) | add;
        t->nMask |= PPTOOLTIP_MASK_STYLES;
    } else {
        m_styles = (m_styles & ~remove) | add;
    }
}

void CPPTooltip::SetEffect(UINT value, BYTE granularity, int tool)
{
    if (PPTOOLINFO* t = Tool(tool)) {
        t->nEffect = value;
        t->nGranularity = granularity;
        t->nMask |= PPTOOLTIP_MASK_EFFECT;
    } else {
        m_effect = value;
        m_granularity = granularity;
    }
}

void CPPTooltip::SetFont(const CString& face, int pointSize, BOOL underline, BOOL bold, BOOL italic, BOOL strikeOut)
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    LOGFONTA font{};
    // Negative means character height without internal leading. At 96 dpi, 9 points give -9 * 96 /
    // 72 = -12; fractions are cut off, so 8 points give -10.
    font.lfHeight = -pointSize * dpi / 72;
    font.lfWeight = bold ? 700 : 400;
    font.lfItalic = italic ? 1 : 0;
    font.lfUnderline = underline ? 1 : 0;
    font.lfStrikeOut = strikeOut ? 1 : 0;
    // Copies at most 31 characters; the zeroed structure supplies the terminator for a longer
    // name.
    std::strncpy(font.lfFaceName, face.GetString(), sizeof(font.lfFaceName) - 1);
    m_font = font;
}

void CPPTooltip::SetFont(const LOGFONTA& font) { m_font = font; }

// Needs the parent that Create stores; before that, switching on leaves notification off.
void CPPTooltip::SetNotify(BOOL on) { m_notify = on && m_parent ? m_parent->m_hWnd : nullptr; }

void CPPTooltip::FillDefaults(PPTOOLINFO& tool) const
{
    // Fields whose mask bit is clear are overwritten, and the bit stays clear. A later call on the
    // same tool therefore takes the defaults of that moment.
    if (!(tool.nMask & PPTOOLTIP_MASK_STYLES))
        tool.nStyles = m_styles;
    if (!(tool.nMask & PPTOOLTIP_MASK_EFFECT)) {
        tool.nEffect = m_effect;
        tool.nGranularity = m_granularity;
    }
    if (!(tool.nMask & PPTOOLTIP_MASK_COLORS)) {
        tool.crBegin = m_colors[18];
        tool.crMid = m_colors[19];
        tool.crEnd = m_colors[20];
    }
    if (!(tool.nMask & PPTOOLTIP_MASK_DIRECTION))
        tool.nDirection = m_direction;
    if (!(tool.nMask & PPTOOLTIP_MASK_BEHAVIOUR))
        tool.nBehaviour = m_behaviour;
}

UINT CPPTooltip::Behaviour() const
{
    // Filled again from the defaults, so a display handler that changes nBehaviour must also set
    // PPTOOLTIP_MASK_BEHAVIOUR for the change to count here.
    PPTOOLINFO tool = m_current;
    FillDefaults(tool);
    return tool.nBehaviour;
}

void CPPTooltip::StopTimers()
{
    KillTimer(kShowTimer);
    KillTimer(kHideTimer);
}

void CPPTooltip::HideTooltip()
{
    // Ends the state in which RelayEvent ignores mouse moves. A real tool index is kept, so
    // RelayEvent still knows that this tool has had its tip. m_pendingTool is left alone because
    // ShowStep hides first and reads it afterwards.
    if (m_shownTool == -2)
        m_shownTool = -1;
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    StopTimers();
    ShowWindow(SW_HIDE);
}

int CPPTooltip::FindTool(POINT screen) const
{
    const HWND under = ::WindowFromPoint(screen);
    for (size_t i = 0; i < m_tools.size(); ++i) {
        // A tool covered by another window is not found, since the topmost window at the point
        // decides. Where bounds overlap, the tool added first wins.
        if (m_tools[i].hWnd != under)
            continue;
        POINT at = screen;
        ::ScreenToClient(under, &at);
        if (::PtInRect(&m_tools[i].rectBounds, at))
            return static_cast<int>(i);
    }
    return -1;
}

void CPPTooltip::ShowTipAt(POINT point, const CString& text, HICON icon)
{
    m_current = PPTOOLINFO{};
    m_current.hWnd = m_parent ? m_parent->m_hWnd : nullptr;
    m_current.hIcon = icon;
    m_current.sTooltip = text;
    m_pendingTool = -2;
    m_shownTool = -1;
    if (m_current.hWnd)
        ::ClientToScreen(m_current.hWnd, &point);
    // The given point stands in for the mouse position, as Show places the tip by m_lastMouse.
    // Without a parent it is taken as screen coordinates.
    m_lastMouse = point;
    ShowStep();
}

void CPPTooltip::StartTool(int index, bool delayed)
{
    m_shownTool = -1;
    HideTooltip();
    // A copy, so what the display handler changes does not reach m_tools. The index must be valid;
    // it is not checked here.
    m_current = m_tools[static_cast<size_t>(index)];
    m_pendingTool = index;
    if (delayed)
        SetTimer(kShowTimer, m_initial, nullptr);
    else
        ShowStep();
}

void CPPTooltip::ShowStep()
{
    HideTooltip();
    if (m_pendingTool == -1)
        return;
    if (m_pendingTool >= 0) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        const int under = FindTool(cursor);
        // The tip shows only if the cursor is still where RelayEvent last saw it; otherwise the
        // next relayed move starts over. Finding no tool at all does not stop it, but finding a
        // different one does.
        const bool still = cursor.x == m_lastMouse.x && cursor.y == m_lastMouse.y;
        if ((under != -1 && under != m_pendingTool) || !still || !Tool(m_pendingTool))
            return;
    }
    Show();
    // Read after Show, because the display handler may have changed the tool's behaviour.
    if (m_autoHide != 0 && !(Behaviour() & PPTOOLTIP_DISABLE_AUTOPOP))
        SetTimer(kHideTimer, m_autoHide, nullptr);
}

void CPPTooltip::Show()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    PPTOOLINFO tool = m_current;
    FillDefaults(tool);
    if (m_notify) {
        // The handler gets a copy with the bounds in parent coordinates. Its changes are taken
        // over, except that the tool's own bounds are put back, and the point is a separate copy
        // whose changes are not read.
        PPTOOLINFO shown = tool;
        if (shown.hWnd && m_parent)
            ::MapWindowPoints(shown.hWnd, m_parent->m_hWnd, reinterpret_cast<POINT*>(&shown.rectBounds), 2);
        POINT point = m_lastMouse;
        NM_PPTOOLTIP_DISPLAY display{};
        display.hdr.hwndFrom = m_hWnd;
        display.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        display.hdr.code = UDM_TOOLTIP_DISPLAY;
        display.pt = &point;
        display.ti = &shown;
        ::SendMessageA(m_notify, WM_NOTIFY, display.hdr.idFrom, reinterpret_cast<LPARAM>(&display));
        shown.rectBounds = tool.rectBounds;
        tool = shown;
    }
    m_current = tool;
    // A handler can keep the tip from appearing by clearing both the text and the icon; ShowStep
    // has already hidden the window.
    if (tool.sTooltip.IsEmpty() && !tool.hIcon)
        return;

    const HDC measure = ::CreateCompatibleDC(nullptr);
    const PPTipTextStyle style{m_font, m_colors, 0};
    m_textSize = PPTipText(measure, tool.sTooltip, style, POINT{0, 0}, false);
    ::DeleteDC(measure);
    const int* s = m_sizes;
    // With balloon sizes, a text 100 wide and an icon need 100 + (16 + 12) + 2 * 12 = 152, and 156
    // with the shadow. Style bit 2 adds the shadow's offset here, and it is taken off again for
    // the body.
    const int imageWidth = tool.hIcon ? kIconSize + s[2] : 0;
    int width = static_cast<int>(m_textSize.cx) + imageWidth + 2 * s[2];
    int height = std::max(static_cast<int>(m_textSize.cy), tool.hIcon ? kIconSize : 0) + s[3] + s[4] + s[8];
    if (tool.nStyles & 2) {
        width += s[5];
        height += s[6];
    }

    // Next to the point by the direction (2, 3 below it; 1, 3 reaching left), turned
    // round where the tip would leave the screen, and then kept inside it.
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    UINT direction = tool.nDirection;
    // Slot 9 is the inset of the anchor. With the mouse at x 500, a width of 128 and an inset of
    // 16, the tip starts at 484, or at 388 when it reaches left.
    auto place = [&](UINT d, int& x, int& y) {
        y = (d & 2) ? m_lastMouse.y : m_lastMouse.y - height;
        x = (d & 1) ? m_lastMouse.x - (width - s[9]) : m_lastMouse.x - s[9];
    };
    int x = 0, y = 0;
    place(direction, x, y);
    // Each axis turns at most once, judged by the first placement. On a screen 1080 high, a tip 45
    // high below y 1060 would end at 1105, so it goes above and starts at 1015.
    if ((direction & 2) && y + height > screenHeight)
        direction &= ~2u;
    else if (!(direction & 2) && y < 0)
        direction |= 2u;
    if (!(direction & 1) && x + width > screenWidth)
        direction |= 1u;
    else if ((direction & 1) && x < 0)
        direction &= ~1u;
    place(direction, x, y);
    // The inner max keeps the upper limit from falling below 0, which std::clamp requires; a tip
    // larger than the screen starts at 0.
    x = std::clamp(x, 0, std::max(0, screenWidth - width));
    y = std::clamp(y, 0, std::max(0, screenHeight - height));
    m_lastDirection = direction;
    // OnPaint rebuilds the shape from this value, so it must be the final direction or the drawing
    // would not match the window's region.
    m_current.nDirection = direction;

    const int bodyWidth = width - ((tool.nStyles & 2) ? s[5] : 0);
    const int bodyHeight = height - ((tool.nStyles & 2) ? s[6] : 0);
    // Not deleted afterwards, because the system owns a region once SetWindowRgn has taken it.
    HRGN region = MakeRegion(bodyWidth, bodyHeight, direction);
    if (tool.nStyles & 2) {
        HRGN shadow = MakeRegion(bodyWidth, bodyHeight, direction);
        ::OffsetRgn(shadow, s[5], s[6]);
        CombineRgnInto(region, shadow, RGN_OR, true);
    }
    ::SetWindowRgn(m_hWnd, region, FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The caller owns the returned region. Slot 8 of the height is kept for the anchor, above or below
// the body, and a zero in slot 7 or 8 leaves the anchor out.
HRGN CPPTooltip::MakeRegion(int width, int height, UINT direction) const
{
    const int* s = m_sizes;
    const bool below = (direction & 2) != 0;
    const int top = below ? s[8] : 0;
    const int bottom = below ? height : height - s[8];
    HRGN body = ::CreateRoundRectRgn(0, top, width + 1, bottom + 1, s[0], s[1]);
    if (s[7] <= 0 || s[8] <= 0)
        return body;
    const int base = (direction & 1) ? width - s[9] - s[7] : s[9];
    const int tipX = (direction & 1) ? width - s[9] : s[9];
    // One pixel inside the body, so that the two shapes join without a gap. For 124 by 41,
    // direction 3 and balloon sizes, the body starts at y 16 and the anchor is (96, 17), (108,
    // 17), (108, 0).
    const int edge = below ? top + 1 : bottom - 1;
    const int tipY = below ? 0 : height;
    const POINT anchor[3] = {{base, edge}, {base + s[7], edge}, {tipX, tipY}};
    CombineRgnInto(body, ::CreatePolygonRgn(anchor, 3, ALTERNATE), RGN_OR, true);
    return body;
}

void CPPTooltip::OnPaint()
{
    CPaintDC paint(this);
    // A tool counts as shown from its first paint, and RelayEvent's rules for the shown tool apply
    // from then on.
    if (m_pendingTool != -1) {
        m_shownTool = m_pendingTool;
        m_pendingTool = -1;
    }
    RECT client{};
    GetClientRect(&client);
    AFMemoryDC dc(&paint, &client);
    const PPTOOLINFO& tool = m_current;
    const int* s = m_sizes;
    // One less than the client size, and MakeRegion gets the one back: a window 128 wide gives
    // 127, less a shadow of 4 is 123, plus 1 is the body width of 124 used in Show.
    RECT rect{0, 0, client.right - 1, client.bottom - 1};
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    if (tool.nStyles & 2) {
        rect.right -= s[5];
        rect.bottom -= s[6];
        HRGN shadow = MakeRegion(rect.right + 1, rect.bottom + 1, tool.nDirection);
        ::OffsetRgn(shadow, s[5], s[6]);
        const HBRUSH brush = ::CreateSolidBrush(m_colors[24]);
        // Combines the shadow colour bitwise with the pixels already there, which can darken them
        // but not lighten them.
        const int mix = ::SetROP2(dc.m_hDC, R2_MASKPEN);
        ::FillRgn(dc.m_hDC, shadow, brush);
        ::SetROP2(dc.m_hDC, mix);
        ::DeleteObject(brush);
        ::DeleteObject(shadow);
    }
    HRGN body = MakeRegion(rect.right + 1, rect.bottom + 1, tool.nDirection);
    ::SelectClipRgn(dc.m_hDC, body);
    // Without an effect the fill comes from slot 18, so a tool's own colours matter only for the
    // gradient.
    if (tool.nEffect == 0)
        FillSolidRect(dc.m_hDC, rect, m_colors[18]);
    else
        FillGradientRect(dc.m_hDC, RECT{0, 0, rect.right + 1, rect.bottom + 1}, tool.crBegin, tool.crEnd, 0, 0);
    ::SelectClipRgn(dc.m_hDC, nullptr);
    const HBRUSH frame = ::CreateSolidBrush(m_colors[25]);
    ::FrameRgn(dc.m_hDC, body, frame, s[10], s[11]);
    ::DeleteObject(frame);
    ::DeleteObject(body);

    rect.left += s[2];
    rect.right -= s[2];
    rect.top += s[3];
    rect.bottom -= s[3];
    // The anchor's strip is left out on the side where it lies, so icon and text stay within the
    // body.
    if (tool.nDirection & 2)
        rect.top += s[8];
    else
        rect.bottom -= s[8];
    const int free = static_cast<int>(rect.bottom - rect.top);
    if (tool.hIcon) {
        int iconY = rect.top;
        // Bit 32 centres the icon and 64 puts it at the bottom, otherwise it sits at the top; bits
        // 8 and 16 do the same for the text.
        if (tool.nStyles & 32)
            iconY += (free - kIconSize) / 2;
        else if (tool.nStyles & 64)
            iconY = rect.bottom - kIconSize;
        ::DrawIconEx(dc.m_hDC, rect.left, iconY, tool.hIcon, kIconSize, kIconSize, 0, nullptr, 0);
        rect.left += kIconSize + s[2];
    }
    int textY = rect.top;
    if (tool.nStyles & 8)
        textY += (free - static_cast<int>(m_textSize.cy)) / 2;
    else if (tool.nStyles & 16)
        textY = rect.bottom - static_cast<int>(m_textSize.cy);
    const PPTipTextStyle style{m_font, m_colors, static_cast<int>(m_textSize.cx)};
    PPTipText(dc.m_hDC, tool.sTooltip, style, POINT{rect.left, textY}, true);
}

void CPPTooltip::OnTimer(UINT_PTR id)
{
    if (id == kShowTimer) {
        // Windows timers repeat, so it is stopped to make the delay run once.
        KillTimer(kShowTimer);
        ShowStep();
    } else if (id == kHideTimer) {
        // Returning without stopping the timer makes it fire again after another auto-hide delay,
        // so the tip goes at the first tick that finds the cursor elsewhere.
        if (IsWindowVisible() && CursorOver(m_hWnd) && (Behaviour() & PPTOOLTIP_NOCLOSE_OVER))
            return;
        HideTooltip();
    }
}

void CPPTooltip::OnDestroy()
{
    StopTimers();
    Default();
}

void CPPTooltip::OnKillFocus(CWnd*)
{
    Default();
    HideTooltip();
}

void CPPTooltip::RelayEvent(MSG* message)
{
    // A tip from ShowTipAt is not tied to the mouse, so moves leave it alone.
    if (!message || message->message != WM_MOUSEMOVE || m_pendingTool == -2 || m_shownTool == -2)
        return;
    // Read as signed values, since a captured mouse can report coordinates left of or above the
    // window.
    POINT screen{static_cast<short>(LOWORD(message->lParam)), static_cast<short>(HIWORD(message->lParam))};
    ::ClientToScreen(message->hwnd, &screen);
    // Windows also sends WM_MOUSEMOVE when the mouse has not moved, for instance after a window
    // appears; acting on that would disturb the tip just shown.
    if (screen.x == m_lastMouse.x && screen.y == m_lastMouse.y)
        return;
    if (!(m_styles & 0x100) && !::GetActiveWindow())
        return;
    m_lastMouse = screen;
    const int tool = FindTool(screen);
    const bool visible = m_hWnd && IsWindowVisible();
    if (tool >= 0) {
        if (tool == m_shownTool) {
            const UINT behaviour = Behaviour();
            if (visible && (behaviour & PPTOOLTIP_TRACKING_MOUSE))
                return;
            // The tip of the same tool goes at the next move and stays away until the mouse has
            // left the tool, where m_shownTool returns to -1.
            if (!(behaviour & PPTOOLTIP_MULTIPLE_SHOW)) {
                HideTooltip();
                return;
            }
        }
        // Waits only when no tip is visible, so going from tool to tool switches at once. Each
        // move during the wait starts the delay again.
        StartTool(tool, !visible);
        return;
    }
    // Lets the mouse pass from the tool onto the tip itself without closing it.
    if (CursorOver(m_hWnd) && m_shownTool >= 0 && (Behaviour() & PPTOOLTIP_TRACKING_MOUSE))
        return;
    HideTooltip();
    m_pendingTool = m_shownTool = -1;
}

BOOL CPPTooltip::PreTranslateMessage(MSG* message)
{
    if (message && message->hwnd == m_hWnd)
        RelayEvent(message);
    return CWnd::PreTranslateMessage(message);
}

void CPPTooltip::OnMouseMove(UINT flags, CPoint point)
{
    RECT client{};
    GetClientRect(&client);
    if (::PtInRect(&client, point)) {
        // Capture keeps the moves coming after the mouse has left the tip, which is how the branch
        // below gets to hide it.
        if (::GetCapture() != m_hWnd)
            SetCapture();
        return;
    }
    POINT screen = point;
    ClientToScreen(&screen);
    if (::WindowFromPoint(screen) != m_hWnd && !(flags & MK_LBUTTON)) {
        ::ReleaseCapture();
        HideTooltip();
    }
}

LRESULT CPPTooltip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message numbers in this range are consecutive and cover down, up and double-click of the
    // left, right and middle buttons.
    const bool button = message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK;
    const HWND parent = m_parent ? m_parent->m_hWnd : nullptr;
    if (button || message == WM_MOUSEWHEEL) {
        HideTooltip();
        if (!parent || !::IsWindow(parent))
            return 0;
        // Wheel messages already carry screen coordinates and pass unchanged; button messages
        // carry the tip's client coordinates and must be mapped to the parent's.
        if (message == WM_MOUSEWHEEL)
            return ::SendMessageA(parent, message, wParam, lParam);
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::MapWindowPoints(m_hWnd, parent, &at, 1);
        return ::SendMessageA(parent, message, wParam, MAKELPARAM(at.x, at.y));
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
