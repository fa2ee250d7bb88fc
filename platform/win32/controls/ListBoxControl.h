#pragma once
// The window procedure of the "LISTBOX" class.

#include "platform/win32/Controls.h"

namespace quorix::win {

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quorix::win
