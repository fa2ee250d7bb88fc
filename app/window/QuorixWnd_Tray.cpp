// Imploding the main window into the notification area and bringing it back:
// hidden and minimized, its display tasks rest and the tray icons take over.
// Without a notification area it waits minimized on the task bar, and its
// restore from there brings it back as the tray's would.

#include "app/ComponentWindows.h"
#include "app/window/QuorixWnd.h"

#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/manager/SkinMgr.h"

namespace {

// The tasks that only serve what the window shows.
const char* const kDisplayTasks[] = {"SeekSync", "TimeSync", "VolumeSync", "VisibilityCheck"};

bool ButtonsOnlyInTray()
{
    return g_ConfigSettings.GetValue("quorix_cfg/tray_control:show_only_if_in_tray").GetVariant(0).GetBool();
}

}  // namespace

void CQuorixWnd::Send2Tray()
{
    RECT client{};
    GetClientRect(&client);
    ClientToScreen(&client);
    m_Remembered = client;
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ShowWindow(SW_HIDE);
    m_bInTray = true;

    ComponentWindows& windows = GetComponentWindows();
    windows.Skin_UpdateProgbarSyncTasks("Send2Tray()");
    windows.XVF_UpdateDoFrameTask();
    if (GTaskMgr)
        for (const char* task : kDisplayTasks)
            GTaskMgr->SuspendTask(task);
    m_TrayIcons.TrayControl_ShowIcon(TrayIcon_Main, true);
    m_TrayIcons.TrayControl_UpdateLayout();
    // Where no notification area takes the icon, the window stays within
    // reach: minimized on the task bar, as the desktop shows minimized windows.
    if (!m_TrayIcons.TrayControl_IsInTray(TrayIcon_Main))
        ShowWindow(SW_SHOWMINNOACTIVE);
}

void CQuorixWnd::OnRestore()
{
    HideQuickAccess();
    // Out of the tray before the restore, which comes back here while in it.
    m_bInTray = false;
    ShowWindow(SW_SHOW);
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);

    if (GTaskMgr)
        for (const char* task : kDisplayTasks)
            GTaskMgr->ResumeTask(task);
    ComponentWindows& windows = GetComponentWindows();
    windows.Skin_UpdateProgbarSyncTasks("OnRestore()");
    windows.XVF_UpdateDoFrameTask();
    // The buttons shown only in the tray go now that the window is back.
    if (ButtonsOnlyInTray())
        m_TrayIcons.TrayControl_UpdateLayout();
    m_TrayIcons.TrayControl_ShowIcon(TrayIcon_Main, false);
    ::SetForegroundWindow(m_hWnd);

    // A skin chosen from the tray menu waited for the window.
    if (GSkinMgr)
        GSkinMgr->LoadPendingSkin();
}

void CQuorixWnd::ComeToFront()
{
    if (m_bInTray) {
        OnRestore();
        return;
    }
    if (IsIconic())
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetForegroundWindow(m_hWnd);
}
