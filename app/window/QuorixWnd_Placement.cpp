// Where the main window appears at start and what is kept of its place when
// it closes.

#include "app/QuorixApp.h"
#include "app/SessionEnd.h"
#include "app/window/QuorixWnd.h"

#include "config/ConfigStores.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/Window.h"

#include <algorithm>

namespace {

// Turns the window settings into a place and a show state at start, and writes them back on
// closing. m_Remembered links the two ends: it holds the client area in screen coordinates, and
// RememberClientRect renews it only while the window is shown normally, so a minimized or hidden
// window still saves the place it had. Whether a place is usable is judged against the work area
// less a margin.
constexpr int kWorkAreaMargin = 30;

// Inclusive on all four sides.
bool Overlaps(const RECT& r, const RECT& area)
{
    // Touching edges count: against an area that starts at 30, a window whose right edge is at 30
    // still overlaps, and one that ends at 29 does not.
    return r.right >= area.left && r.left <= area.right && r.bottom >= area.top && r.top <= area.bottom;
}

CConfigValue& Setting(const char* path)
{
    return g_ConfigSettings.GetValue(path);
}

// The stored place, kept on the work area with the window's top left corner:
// an edited settings file may hold any number.
POINT ClampedToWorkArea(HWND window, int x, int y)
{
    RECT area{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT frame{};
    ::GetWindowRect(window, &frame);
    // For a window wider than the area, the plain difference would fall below area.left, and
    // std::clamp needs a low bound no greater than the high one. With an area from 0 to 1920 and a
    // window 400 wide, a stored x of 5000 becomes 1520.
    const LONG right = std::max(area.left, area.right - (frame.right - frame.left));
    const LONG bottom = std::max(area.top, area.bottom - (frame.bottom - frame.top));
    return POINT{std::clamp<LONG>(x, area.left, right), std::clamp<LONG>(y, area.top, bottom)};
}

}  // namespace

RECT CQuorixWnd::ShrunkWorkArea()
{
    RECT area{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    ::InflateRect(&area, -kWorkAreaMargin, -kWorkAreaMargin);
    return area;
}

void CQuorixWnd::RememberClientRect(const RECT& area)
{
    if (!IsWindowVisible() || m_bMinimized || m_bInTray)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (Overlaps(client, area))
        m_Remembered = client;
}

void CQuorixWnd::PlaceAtStart()
{
    if (Setting("quorix_cfg/window:center_on_launch").GetVariant(0).GetBool()) {
        CenterOnDesktop();
    } else {
        CConfigValue& position = Setting("quorix_cfg/window:position");
        const POINT place =
            ClampedToWorkArea(m_hWnd, position.GetVariant(0).GetInt(), position.GetVariant(1).GetInt());
        ::SetWindowPos(m_hWnd, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_bAlwaysOnTop = Setting("quorix_cfg/window:always_on_top").GetVariant(0).GetBool();
    if (m_bAlwaysOnTop)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_bTitleInTaskbar = Setting("quorix_cfg/window:title_in_taskbar").GetVariant(0).GetBool();

    int mode = Setting("quorix_cfg/window:launch_mode").GetVariant(0).GetInt();
    if (mode == 3)
        mode = Setting("quorix_cfg/window:window_mode_at_shutdown").GetVariant(0).GetInt();
    // Mode 2 starts minimized and goes to the tray a moment later.
    if (mode == 1 || mode == 2) {
        ShowWindow(SW_SHOWMINIMIZED);
        // ShowWindow sends no SC_MINIMIZE, so the flag that OnSysCommand would set is set by hand.
        m_bMinimized = true;
        if (mode == 2)
            ScheduleSend2Tray();
    } else {
        ShowWindow(SW_SHOW);
    }
}

void CQuorixWnd::SaveWindowPlacement()
{
    if (CQuorixApp* app = CQuorixApp::Get()) {
        app->m_bWindowReady = false;
        app->m_bWindowClosed = true;
    }
    SessionEnd::Closing();
    UnregisterHotKeys();
    const RECT area = ShrunkWorkArea();
    RememberClientRect(area);
    if (Overlaps(m_Remembered, area)) {
        Setting("quorix_cfg/window:center_on_launch").SetFirstBool(false);
        Setting("quorix_cfg/window:position").SetFirstInt(m_Remembered.left).SetNextInt(m_Remembered.top);
    } else {
        // No usable place is known: the next start centers the window and does not read the
        // position.
        Setting("quorix_cfg/window:center_on_launch").SetFirstBool(true);
        Setting("quorix_cfg/window:position").SetFirstInt(0).SetNextInt(0);
    }
    Setting("quorix_cfg/window:always_on_top").SetFirstBool(m_bAlwaysOnTop);
    // PlaceAtStart takes this number as its mode when launch_mode is 3. The tray is tested first
    // because Send2Tray minimizes on its way, which sets m_bMinimized too.
    Setting("quorix_cfg/window:window_mode_at_shutdown").SetFirstInt(m_bInTray ? 2 : (m_bMinimized ? 1 : 0));
}

// A changed screen may have left the window outside every work area.
LRESULT CQuorixWnd::OnDisplayChange(WPARAM, LPARAM)
{
    const RECT area = ShrunkWorkArea();
    RememberClientRect(area);
    if (!Overlaps(m_Remembered, area))
        CenterOnDesktop();
    return 0;
}
