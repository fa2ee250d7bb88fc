#pragma once
// When the X server goes away, Qt ends the process with exit() from inside
// its event loop, while every window and thread still lives: the static
// destructors would then tear objects away under them. Once a window or a
// box has shown, the event loop watches the connection itself, ahead of Qt,
// for a hang-up or a break, and Qt's own word of a break, which it says
// before its exit, is heard whatever Qt's logging rules: the program's handler then
// runs on the main thread (the session's end, with its saves), cut off from
// the display, and the process ends at once with status 1.

namespace quorix::qt {

// The handler for the display's loss; set from the main thread.
void OnDisplayLoss(void (*handler)());

// Called as windows show, the desktop's boxes and dialogs among them (a
// box of the start may be the first): from the first one on, the display's
// loss goes to the handler. Registered this late so that the guard against exit() runs
// before the destructors of what the program made while it started.
void ArmDisplayLoss();

}  // namespace quorix::qt
