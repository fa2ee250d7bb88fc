#pragma once
// What the standard controls share: their state kept with the window, the font they
// were given, and notifying the parent.

#include "platform/win32/Controls.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageKeys.h"
#include "platform/win32/Window.h"

namespace quorix::win {

// The control's state object, made at WM_NCCREATE and freed at WM_NCDESTROY.
template <class State>
State* ControlStateOf(HWND hwnd, UINT message)
{
    constexpr const char* kKey = "Quorix.ControlState";
    auto* state = static_cast<State*>(GetPropA(hwnd, kKey));
    if (message == WM_NCCREATE && !state) {
        state = new State;
        SetPropA(hwnd, kKey, state);
    } else if (message == WM_NCDESTROY && state) {
        RemovePropA(hwnd, kKey);
        delete state;
        return nullptr;
    }
    return state;
}

inline void NotifyParent(HWND hwnd, WORD code)
{
    const HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace quorix::win
