#pragma once
// The process-wide Qt application object that fonts and text need. The display driver
// creates its own before any window exists; without one (tests, tools) the first
// font operation creates a plain one. Either way the bundled faces are registered once.

#include "platform/win32/Types.h"

#include <functional>

namespace quorix::gdi {

void EnsureApplication();
// What the environment asks the first Qt application to show its windows on:
// nothing (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), an X display (DISPLAY,
// or the xcb platform chosen), or another platform that was chosen.
enum class AskedDisplay { None, X11, Other };
AskedDisplay DisplayAsked();
// Before the first Qt application is made: chooses the offscreen platform, so the
// program runs without windows instead of stopping.
void SelectOffscreen();
// The offscreen platform was chosen so: nobody sees a window of this process.
bool RunsWithoutDisplay();
// The display is opened when the program first needs it, not at its start: a
// start that only hands its line over to the running player needs none. The
// opener, installed for the life of this object, makes the application and
// the desktop on it; OpenDisplay runs it once (the start going on as the
// player, or a box before: on the main thread, the only one that shows boxes
// until then), and does nothing without one.
class DisplayOpener {
public:
    explicit DisplayOpener(std::function<void()> open);
    ~DisplayOpener();
    DisplayOpener(const DisplayOpener&) = delete;
    DisplayOpener& operator=(const DisplayOpener&) = delete;
};
void OpenDisplay();
// Size of the primary screen in pixels (1024 x 768 before any application exists).
SIZE ScreenSize();

}  // namespace quorix::gdi
