#pragma once
// Tells a watching program (a benchmark, a launcher) that the main window's
// first frame is on the screen: when QUORIX_FIRST_FRAME_FD names a pipe or
// socket the launcher passed, the line "first-frame" is written to it once
// and it is closed. Without the variable nothing happens.

// First thing in main, before the program opens a descriptor of its own:
// keeps the named descriptor when it is a pipe or socket, and takes the
// variable out of the environment of the programs the player starts. A
// number that names nothing passed, or a file, is left alone: a launcher
// that did not pass it must never make the program write into, or close,
// a descriptor of its own that later gets that number.
void TakeFirstFrameDescriptor();

void SignalFirstFrame();
