#pragma once
// Tells a watching program (a benchmark, a launcher) that the main window's
// first frame is on the screen: when QUORIX_FIRST_FRAME_FD names an open file
// descriptor, the line "first-frame" is written to it once and it is closed.
// Without the variable nothing happens.

void SignalFirstFrame();
