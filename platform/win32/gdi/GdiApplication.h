#pragma once
// The process-wide Qt application object that fonts and text need. The display driver
// creates its own before any window exists; without one (tests, tools) the first
// font operation creates a plain one. Either way the bundled faces are registered once.

#include "platform/win32/Types.h"

namespace quorix::gdi {

void EnsureApplication();
// Before the first Qt application is made: with no display to reach and no platform
// chosen, chooses the offscreen one, so the program runs without windows instead of
// stopping. True when it did.
bool SelectOffscreenWithoutDisplay();
// The offscreen platform was chosen so: nobody sees a window of this process.
bool RunsWithoutDisplay();
// Size of the primary screen in pixels (1024 x 768 before any application exists).
SIZE ScreenSize();

}  // namespace quorix::gdi
