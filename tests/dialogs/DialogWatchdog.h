#pragma once
// Ends a test's hung run: once the time is up, whatever modal window is
// active (a dialog, a skinned window or box) is cancelled again and again,
// so that the stages' own end can close the main window. Records the texts
// of the windows it had to end.

#include "platform/mfc/windows/Dialog.h"
#include "skin/controls/windows/SkinWnd.h"

#include <string>
#include <vector>

class DialogWatchdog {
public:
    explicit DialogWatchdog(UINT milliseconds = 15000)
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, milliseconds, Tick);
    }
    ~DialogWatchdog()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    DialogWatchdog(const DialogWatchdog&) = delete;
    DialogWatchdog& operator=(const DialogWatchdog&) = delete;

    const std::vector<std::string>& Ended() const { return m_ended; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!s_current)
            return;
        ::KillTimer(nullptr, s_current->m_timer);
        s_current->m_timer = ::SetTimer(nullptr, 0, 200, Tick);
        // Only owned windows: the main window is a dialog too.
        const HWND activeWindow = ::GetActiveWindow();
        if (!activeWindow || !::GetWindow(activeWindow, GW_OWNER))
            return;
        CWnd* active = CWnd::FromHandlePermanent(activeWindow);
        CString text;
        if (auto* skinned = dynamic_cast<CSkinWnd*>(active)) {
            skinned->GetWindowText(text);
            skinned->EndDialog(IDCANCEL);
        } else if (auto* dialog = dynamic_cast<CDialog*>(active)) {
            dialog->GetWindowText(text);
            dialog->EndDialog(IDCANCEL);
        } else {
            return;
        }
        s_current->m_ended.push_back(text.GetString());
    }

    static inline DialogWatchdog* s_current = nullptr;
    UINT_PTR m_timer = 0;
    std::vector<std::string> m_ended;
};
