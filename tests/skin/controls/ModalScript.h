#pragma once
// Steps that run one by one from a timer while a modal loop runs, so a test can
// give a box or window its input from inside the loop.

#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"

#include <deque>
#include <functional>

class ModalScript {
public:
    explicit ModalScript(std::deque<std::function<void()>> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 5, Tick);
    }
    ~ModalScript()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Done() const { return m_steps.empty(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!s_current || s_current->m_steps.empty())
            return;
        auto step = std::move(s_current->m_steps.front());
        s_current->m_steps.pop_front();
        step();
    }

    static inline ModalScript* s_current = nullptr;
    std::deque<std::function<void()>> m_steps;
    UINT_PTR m_timer = 0;
};

// A key pressed and released at the focus window.
inline void PressKey(WPARAM key)
{
    quorix::win::InjectKey(WM_KEYDOWN, key);
    quorix::win::InjectKey(WM_KEYUP, key);
}
