// What the system tells the main window: minimize and restore, activation
// and enabling, theme, display and setting changes, and its own timers that
// send it to the tray and bring it to the front.

#include "app/window/QuorixWnd.h"

#include "app/ComponentWindows.h"
#include "app/commands/LRCManager.h"
#include "platform/mfc/windows/ModalLoops.h"
#include "platform/win32/Window.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/windows/PPTooltip.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/manager/SkinMgr.h"

namespace {

constexpr UINT kTimerTenMs = 10;
// The command that sends the window to the tray.
constexpr UINT kCommandSend2Tray = 283;

}  // namespace

void CQuorixWnd::OnSysCommand(UINT command, LPARAM)
{
    const bool close = (command & 0xFFF0) == SC_CLOSE;
    // A posted close is handled here, taken or refused.
    const bool posted = close && m_nClosesPosted > 0;
    if (posted)
        --m_nClosesPosted;
    // The lock keeps the user's hands off while a playlist file is applied.
    // A command line's "-exit" is no user's: the running line holds the lock
    // itself, and the end it asked for must come. Nor does a read or a line
    // that waits hold off the user's close: the end cuts them short.
    if (IsLocked() && !(close && (m_bExitAsked || OnlyReadsAndLinesHold())))
        return;
    if (close && !posted && CancelModalBox())
        return;
    switch (command & 0xFFF0) {
    case SC_MINIMIZE:
        GetComponentWindows().XVF_UpdateDoFrameTask();
        m_bMinimized = true;
        // Minimizing moves the window off its place: keep the place it had.
        ::GetClientRect(m_hWnd, &m_Remembered);
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&m_Remembered), 2);
        Default();
        break;
    case SC_RESTORE: {
        // Imploded where no tray took the icon, it is restored from the task bar.
        if (m_bInTray) {
            OnRestore();
            break;
        }
        GetComponentWindows().XVF_UpdateDoFrameTask();
        m_bMinimized = false;
        Default();
        RememberClientRect(ShrunkWorkArea());
        ::SetWindowPos(m_hWnd, nullptr, m_Remembered.left, m_Remembered.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    default: Default(); break;
    }
}

// The desktop's close (Alt+F4, a window list's Close) reaches the window it
// gave the keyboard, which may still be this one while a box or dialog of
// ours asks: the close is meant for that box, and goes to it as Esc does,
// not to the session. The program's own closes (Exit, "-exit") end it.
bool CQuorixWnd::CancelModalBox()
{
    // The script runner's own close reaches its own window; one the main
    // window takes is the user's close of the player, which ends the line.
    CWnd* box = InnermostModalLoop();
    if (!box || box == this || box == m_pRunner || !box->GetSafeHwnd())
        return false;
    box->PostMessage(WM_COMMAND, IDCANCEL, 0);
    return true;
}

void CQuorixWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    Default();
    if (!m_bSkinAttached)
        return;
    m_bActiveState = GetSkinControlsServices().HandleMsg_Activate(this, state, other, minimized) != 0;
    m_bMinimized = minimized == 1;
    ComponentWindows& windows = GetComponentWindows();
    windows.XVF_UpdateActiveState();
    windows.Playlist_CancelHover();
    if (GSkinMgr)
        for (CPPTooltip* tooltip : GSkinMgr->GetTooltips())
            tooltip->HideTooltip();
}

void CQuorixWnd::OnEnable(BOOL enable)
{
    GetSkinControlsServices().HandleMsg_Enable(this, enable != FALSE);
    Default();
}

LRESULT CQuorixWnd::OnThemeChanged(WPARAM, LPARAM)
{
    DumpContext::Log(GDumpContext, "Win2kTheme changed!");
    if (!GSkinMgr)
        return 0;
    // A minimized window is rebuilt when it comes back.
    if (m_bMinimized)
        GSkinMgr->SetPendingSkin(GSkinMgr->GetCurrentSkinIndex());
    else
        GSkinMgr->LoadSkin(GSkinMgr->GetCurrentSkinIndex());
    return 0;
}

void CQuorixWnd::OnLButtonDblClk(UINT, CPoint)
{
    DumpContext::Log(GDumpContext, "OnLButtonDblClk");
}

void CQuorixWnd::ScheduleForeground()
{
    if (m_hWnd && ::GetForegroundWindow() != m_hWnd)
        SetTimer(kTimerForeground, kTimerTenMs, nullptr);
}

void CQuorixWnd::ScheduleSend2Tray()
{
    SetTimer(kTimerSendToTray, kTimerTenMs, nullptr);
}

void CQuorixWnd::OnSend2TrayTimer()
{
    KillTimer(kTimerSendToTray);
    if (IsWindowVisible())
        SendMessage(WM_COMMAND, kCommandSend2Tray, 0);
}

void CQuorixWnd::OnForegroundTimer()
{
    KillTimer(kTimerForeground);
    if (IsWindowVisible() && !m_bInTray && !m_bMinimized)
        ::SetForegroundWindow(m_hWnd);
}
