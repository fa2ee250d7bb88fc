#pragma once
// The window procedure of the "COMBOBOX" class.

#include "platform/win32/Controls.h"

namespace quorix::win {

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quorix::win
