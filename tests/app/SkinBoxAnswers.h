#pragma once
// Skinned message boxes answered from inside their own loops, for tests that
// run the program.

#include "skin/controls/windows/SkinMessageBox.h"
#include "tests/skin/controls/ModalScript.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Hands each skinned message box that comes up, once, to a function; it
// runs inside the box's own loop.
class EachBox {
public:
    explicit EachBox(std::function<void(CSkinMessageBox&)> handle) : m_handle(std::move(handle))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 5, Tick);
    }
    ~EachBox()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    EachBox(const EachBox&) = delete;
    EachBox& operator=(const EachBox&) = delete;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        const HWND active = ::GetActiveWindow();
        auto* box = dynamic_cast<CSkinMessageBox*>(CWnd::FromHandlePermanent(active));
        if (!s_current || !box || active == s_current->m_handled)
            return;
        s_current->m_handled = active;
        s_current->m_handle(*box);
    }

    static inline EachBox* s_current = nullptr;
    std::function<void(CSkinMessageBox&)> m_handle;
    HWND m_handled = nullptr;
    UINT_PTR m_timer = 0;
};

// Answers each box with a key and keeps its text.
struct BoxAnswers {
    explicit BoxAnswers(WPARAM key)
        : boxes([this, key](CSkinMessageBox& box) {
              texts.push_back(box.GetTextCtrl().GetText().GetString());
              ::SetFocus(box.m_hWnd);
              PressKey(key);
          })
    {
    }

    std::vector<std::string> texts;
    EachBox boxes;
};

// Answers each box with the next command of a list (IDOK once the list is
// used up) and keeps its text.
struct CommandAnswers {
    std::vector<std::string> texts;
    std::deque<int> answers;
    EachBox boxes{[this](CSkinMessageBox& box) {
        texts.push_back(box.GetTextCtrl().GetText().GetString());
        int answer = IDOK;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        box.PostMessage(WM_COMMAND, static_cast<WPARAM>(answer), 0);
    }};
};
