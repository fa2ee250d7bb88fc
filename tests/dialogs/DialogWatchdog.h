#pragma once
// Ends a test's hung run: once the time is up, every modal loop of the
// thread ends (the dialogs' and the main window's), so that the test fails
// instead of waiting forever. Records the captions of the windows that were
// still open.

#include "platform/mfc/windows/Wnd.h"

#include <string>
#include <vector>

class DialogWatchdog {
public:
    explicit DialogWatchdog(UINT milliseconds = 60000)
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
        for (HWND window = ::GetActiveWindow(); window; window = ::GetWindow(window, GW_OWNER)) {
            char caption[256] = {};
            ::GetWindowTextA(window, caption, sizeof caption);
            s_current->m_ended.push_back(caption);
        }
        CWnd::EndAllModalLoops(IDCANCEL);
    }

    static inline DialogWatchdog* s_current = nullptr;
    UINT_PTR m_timer = 0;
    std::vector<std::string> m_ended;
};
