#pragma once
// The window procedure of the "BUTTON" class.

#include "platform/win32/Controls.h"

namespace quorix::win {

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quorix::win
