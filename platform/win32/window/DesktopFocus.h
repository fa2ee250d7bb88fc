#pragma once
// The keyboard as the desktop hands it out.

#include "platform/win32/Types.h"

namespace quorix::win {

// Asks the desktop to give the program's active top-level window the
// keyboard, as a window the program shows in front has it on Windows: a
// desktop need not focus a tool window that maps. Nothing is asked while
// another program's window has the keyboard, nor for a hidden or minimized
// window.
void TakeDesktopKeyboard(HWND top);

}  // namespace quorix::win
