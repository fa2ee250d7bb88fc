/*
 * Frames the playlist as a popup and passes its input on: keys to the main window's commands, the
 * wheel to the playlist. Escape, a right click and the loss of activation all end in the
 * playlist's HideQuickAccess. Create places the window and makes the key table, and Show brings it
 * up afterwards. The playlist is held by reference and must outlive the popup.
 */
#include "components/playlist/PlaylistBorder.h"

#include "components/playlist/PlaylistWindowServices.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/MessageKeys.h"
#include "platform/win32/window/WindowSystem.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/manager/loading/PartMetrics.h"

#include <algorithm>
#include <array>

namespace {

// The main window's commands that the popup's keys give.
std::array<ACCEL, 9> kAccelerators{{
    {FVIRTKEY, 'J', 271},
    {FVIRTKEY | FALT, 'L', 273},
    {FVIRTKEY | FCONTROL, 'O', 255},
    {FVIRTKEY, 'P', 620},
    {FVIRTKEY, 'R', 40130},
    {FVIRTKEY | FALT, 'R', 274},
    {FVIRTKEY | FSHIFT, 'R', 40159},
    {FVIRTKEY, 'S', 619},
    {FVIRTKEY | FALT, 'S', 275},
}};

}  // namespace

BEGIN_MESSAGE_MAP(CPlaylistBorder, CSkinWnd)
    ON_WM_RBUTTONUP()
    ON_WM_ACTIVATE()
    ON_WM_MOUSEWHEEL()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CPlaylistBorder::~CPlaylistBorder()
{
    // A table made with CreateAcceleratorTable isn't freed with the window, so it is destroyed
    // here.
    if (m_hAccelerators)
        ::DestroyAcceleratorTable(m_hAccelerators);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CPlaylistBorder::Create(CWnd* owner)
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SkinControlsServices& skin = GetSkinControlsServices();
    int metrics[PartMetric_Count];
    skin.GetDialogMetrics(metrics);
    // At least 1, because the height is divided by it below.
    const int rowHeight = std::max(m_Playlist.GetRowHeight(), 1);
    const int quickWidth = m_Playlist.GetQuickAccessWidth();
    const int width = quickWidth > 0 ? quickWidth : m_Playlist.m_Rect.right - m_Playlist.m_Rect.left;
    // The division drops the part of a row that doesn't fit: 1010 pixels left for rows of 18 give
    // 56 rows, so 1008.
    const int height = (work.bottom - work.top - metrics[PartMetric_Vertical]) / rowHeight * rowHeight;
    // Snapping may change the size, so the position below is worked out from the snapped one.
    const SIZE snapped = skin.SnapDialogClientSize(width, height);
    // The window's right and bottom edges on the work area's.
    const POINT at{work.right - metrics[PartMetric_Horizontal] - snapped.cx,
                   work.bottom - metrics[PartMetric_Vertical] - snapped.cy};
    if (!CSkinWnd::Create(at, snapped.cx, snapped.cy, 0, 0, "PlaylistBorder", owner))
        return FALSE;
    // Without a table the popup still works and Create still succeeds; PreTranslateMessage then
    // skips the translation.
    m_hAccelerators = ::CreateAcceleratorTableA(kAccelerators.data(), static_cast<int>(kAccelerators.size()));
    return TRUE;
}

void CPlaylistBorder::Show()
{
    ShowWindow(SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
}

// Key messages end here whether or not they match an accelerator, so none is dispatched to the
// windows inside the popup. A match is sent as a command to the main window, not to this one.
BOOL CPlaylistBorder::PreTranslateMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        // Escape would never reach the main window, which ends the popup on it.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            // This runs inside one of the popup's own messages, so hiding must not delete the
            // object on the spot; the playlist's OnFrame frees it later.
            m_Playlist.HideQuickAccess();
            return TRUE;
        }
        CWnd* main = GetPlaylistWindowServices().MainWnd_Get();
        if (main && m_hAccelerators)
            ::TranslateAcceleratorA(main->GetSafeHwnd(), m_hAccelerators, msg);
        return TRUE;
    }
    return CSkinWnd::PreTranslateMessage(msg);
}

void CPlaylistBorder::OnRButtonUp(UINT, CPoint) { m_Playlist.HideQuickAccess(); }

void CPlaylistBorder::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    // The base class goes first, while the popup is still in place.
    CSkinWnd::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE)
        m_Playlist.HideQuickAccess();
}

BOOL CPlaylistBorder::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_Playlist.OnMouseWheel(flags, delta, point);
}

// No system command has an effect on the popup.
void CPlaylistBorder::OnSysCommand(UINT, LPARAM) {}
