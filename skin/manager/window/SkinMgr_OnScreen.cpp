/*
 * Suspends the sync tasks of the main window's volume and seek bars while those bars cannot be
 * seen, and resumes them when they can. Each bar remembers in bOnScreen what the last check found,
 * and a bar that comes back into view causes one deferred update for the window.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/RectUtils.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/manager/elements/SkinProgbar.h"

bool CSkinMgr::IsRectVisible(const CWnd* window, const RECT& rect) const
{
    const HWND handle = window ? window->GetSafeHwnd() : nullptr;
    const HDC dc = handle ? GetDC(handle) : nullptr;
    if (!dc)
        return false;
    RECT clip{};
    // The clip box is empty when no part of the window can be drawn on. The device context is
    // released before the result is judged, so no return path keeps it.
    const int kind = GetClipBox(dc, &clip);
    ReleaseDC(handle, dc);
    if (kind == NULLREGION || kind == ERROR)
        return false;
    return CompareRects(rect, clip) != 0;
}

void CSkinMgr::UpdateProgbarSyncTasks(const char* caller)
{
    if (!m_pMainRecord)
        return;
    SkinnedWindowRecord& record = *m_pMainRecord;
    const HWND window = record.m_pWnd->GetSafeHwnd();
    // In the tray the main window is hidden.
    const bool shown = IsWindowVisible(window) && !IsIconic(window);
    bool cameOnScreen = false;
    for (const auto& bar : record.m_Progbars) {
        const char* task = bar->nId == Progbar_Volume ? "VolumeSync" : bar->nId == Progbar_Seek ? "SeekSync" : nullptr;
        const bool seen = shown && IsRectVisible(record.m_pWnd, bar->region.GetBox());
        // Only a bar that stays visible is skipped. One that stays hidden has its task suspended
        // again on every call, but only a change is logged.
        if (seen == bar->bOnScreen && seen)
            continue;
        if (seen != bar->bOnScreen && task)
            DumpContext::Log(GDumpContext, "SkinMgr: %s -> %s %s", caller, task, seen ? "resumed" : "suspended");
        bar->bOnScreen = seen;
        bar->bDirty = seen;
        cameOnScreen |= seen;
        if (task && GTaskMgr) {
            if (seen)
                GTaskMgr->ResumeTask(task);
            else
                GTaskMgr->SuspendTask(task);
        }
    }
    // Whoever asked may not compose: a bar seen again is drawn with the next update.
    if (cameOnScreen)
        RequestDeferredUpdate(record, true);
}
