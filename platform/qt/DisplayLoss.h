#pragma once
// When the X server goes away, Qt ends the process with exit() from inside
// its event loop, while every window and thread still lives: the static
// destructors would then tear objects away under them. Once a window has
// shown, such an end runs the program's handler on the main thread instead
// (to keep the user's files) and the process ends at once with status 1.

namespace quorix::qt {

// The handler for the display's loss; set from the main thread.
void OnDisplayLoss(void (*handler)());

// Called as windows show: from the first one on, an exit() with the display
// lost goes to the handler. Registered this late so that it runs before the
// destructors of what the program made while it started.
void ArmDisplayLoss();

}  // namespace quorix::qt
