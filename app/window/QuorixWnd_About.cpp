// The About box: versions, credits and the uptime statistic, whose running
// figures the "UpdateUptime" task rewrites every second while it is open.

#include "app/window/AboutBoxText.h"
#include "app/window/QuorixWnd.h"

#include "platform/win32/Window.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/windows/SkinMessageBox.h"

void CQuorixWnd::OnAbout()
{
    // A second request (from the tray while the box is open) shows the open one.
    if (m_pAboutBox) {
        ::SetForegroundWindow(m_pAboutBox->m_hWnd);
        return;
    }
    UpdateUptime();
    const Uptime uptime = GetUptime();
    CSkinMessageBox box(this, AboutBoxText({uptime.firstLaunch, uptime.current, uptime.longest, uptime.total}), MB_OK,
                        CSkinMessageBox::kInformation);
    m_pAboutBox = &box;
    if (GTaskMgr)
        GTaskMgr->ResumeTask("UpdateUptime");
    box.DoModal();
    if (GTaskMgr)
        GTaskMgr->SuspendTask("UpdateUptime");
    m_pAboutBox = nullptr;
}

void CQuorixWnd::RefreshAboutBox()
{
    if (!m_pAboutBox)
        return;
    UpdateUptime();
    const Uptime uptime = GetUptime();
    m_pAboutBox->SetLine(kAboutLineCurrent, AboutUptimeLine("Current", uptime.current));
    m_pAboutBox->SetLine(kAboutLineLongest, AboutUptimeLine("Longest", uptime.longest));
    m_pAboutBox->SetLine(kAboutLineTotal, AboutUptimeLine("Total", uptime.total));
}
