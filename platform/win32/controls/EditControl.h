#pragma once
// The window procedure of the "EDIT" class.

#include "platform/win32/Controls.h"

namespace quorix::win {

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quorix::win
