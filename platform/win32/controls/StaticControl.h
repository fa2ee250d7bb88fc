#pragma once
// The window procedure of the "STATIC" class.

#include "platform/win32/Controls.h"

namespace quorix::win {

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quorix::win
