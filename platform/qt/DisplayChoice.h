#pragma once
// Where the program shows its windows, settled before the first Qt
// application is made. A display that cannot be opened (a DISPLAY left from
// another session, in tmux, ssh or cron) is met as no display at all: Qt
// would end the process on it as a crash. Without one the program runs on
// the offscreen platform, says so on standard error, and its boxes go there
// too (gdi::RunsWithoutDisplay), so a start that only hands its line over
// or ends the player needs none.

namespace quorix::qt {

void ChooseDisplay();

}  // namespace quorix::qt
