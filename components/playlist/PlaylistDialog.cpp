/*
 * Routes the input of the playlist's own frame: keys to the main window, the wheel to the
 * playlist, closing to the skin manager and the context menu's commands to the main window.
 */
#include "components/playlist/PlaylistDialog.h"

#include "components/playlist/PlaylistWindowServices.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/Menu.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/window/MenuPlacement.h"

namespace {

constexpr int kGeneralMenu = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CPlaylistDialog, CSkinWnd)
    ON_WM_SYSCOMMAND()
    ON_WM_CONTEXTMENU()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

BOOL CPlaylistDialog::Create(int clientWidth, int clientHeight, CWnd* owner)
{
    return CSkinWnd::Create(std::nullopt, clientWidth, clientHeight, 0, 1, "PlaylistDialog", owner);
}

BOOL CPlaylistDialog::PreTranslateMessage(MSG* msg)
{
    // Unlike in the quick-access popup, a key that the main window doesn't take goes on to the
    // base class.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        GetPlaylistWindowServices().MainWnd_PreTranslateKey(msg))
        return TRUE;
    return CSkinWnd::PreTranslateMessage(msg);
}

void CPlaylistDialog::OnSysCommand(UINT command, LPARAM)
{
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 still
    // counts as SC_CLOSE (0xF060).
    if ((command & 0xFFF0) != SC_CLOSE) {
        Default();
        return;
    }
    // Closing doesn't destroy the frame. The call is a toggle, so it is made only while the
    // playlist is enabled; otherwise it would switch it on.
    if (m_Playlist.IsEnabled() && GSkinMgr)
        GSkinMgr->TogglePlaylist();
}

BOOL CPlaylistDialog::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_Playlist.OnMouseWheel(flags, delta, point);
}

void CPlaylistDialog::OnContextMenu(CWnd*, CPoint point)
{
    HMENU menu = nullptr;
    PlaylistWindowServices& services = GetPlaylistWindowServices();
    if (!services.BuildContextMenu(kGeneralMenu, menu) || !menu)
        return;
    const POINT at = FrameMenuPoint(m_hWnd, POINT{point.x, point.y});
    CrashScopeRecord scope("CPlaylistDialog::OnContextMenu(...)");
    // The window given to TrackPopupMenu receives the chosen command, and this frame stands in
    // only when there is no main window.
    CWnd* owner = services.MainWnd_Get();
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, owner ? owner->GetSafeHwnd() : m_hWnd, nullptr);
    ::DestroyMenu(menu);
}
