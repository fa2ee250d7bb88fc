/*
 * Maps each task's address to the child window made for it. CreateCarrier has to come before
 * SetTimer and KillTimer, which take their window handle from the map. DestroyCarrier drops window
 * and entry together, and windows still left are destroyed with the host.
 */
#include "runtime/tasks/WindowTaskTimerHost.h"

#include "platform/win32/window/Message.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/Window.h"
#include "runtime/tasks/Task.h"
#include "runtime/windows/WindowUtils.h"

WindowTaskTimerHost::~WindowTaskTimerHost()
{
    // Windows destroys child windows along with their parent, so a stored handle may already be
    // dead here.
    for (const auto& [task, window] : m_carriers)
        if (IsWindow(window))
            DestroyWindow(window);
}

BOOL WindowTaskTimerHost::CreateCarrier(CTask& task)
{
    if (!RegisterWndClass("Quorix_Task_WndClass", 0, nullptr, nullptr, nullptr))
        return FALSE;
    const HWND window = CreateWindowExA(0, "Quorix_Task_WndClass", task.GetName().GetString(), WS_CHILD, 0, 0, 0, 0,
                                        m_mainWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return FALSE;
    m_carriers[&task] = window;
    return TRUE;
}

HWND WindowTaskTimerHost::GetCarrier(const CTask& task) const
{
    const auto found = m_carriers.find(&task);
    return found == m_carriers.end() ? nullptr : found->second;
}

bool WindowTaskTimerHost::HasCarrier(const CTask& task) const
{
    const HWND window = GetCarrier(task);
    return window && IsWindow(window);
}

UINT_PTR WindowTaskTimerHost::SetTimer(CTask& task, UINT elapse, TIMERPROC proc)
{
    // Setting id 1 again on the same window replaces the running timer, so a new interval needs no
    // KillTimer first.
    return ::SetTimer(GetCarrier(task), 1, elapse, proc);
}

void WindowTaskTimerHost::KillTimer(CTask& task)
{
    ::KillTimer(GetCarrier(task), 1);
}

void WindowTaskTimerHost::DestroyCarrier(CTask& task)
{
    const auto found = m_carriers.find(&task);
    if (found == m_carriers.end())
        return;
    if (IsWindow(found->second))
        DestroyWindow(found->second);
    m_carriers.erase(found);
}
