#pragma once
// Where the program shows its windows, settled as the first Qt application
// is made. A display that cannot be opened (a DISPLAY left from another
// session, in tmux, ssh or cron; a screen the server does not have; a server
// that does not answer within a minute, frozen or behind a dead forward; one
// that went away while the start ran) is met as no display at all: Qt would
// end the process on it as a crash, or wait for it for ever. Without one the
// program says so on standard error, its boxes go there too
// (gdi::RunsWithoutDisplay), and a start that would become the player fails.

#include <functional>

namespace quorix::qt {

// Makes the first Qt application (make) on the display chosen. The check's
// own connection to the X server is kept until Qt has made its own: the
// server, whose only client the check may be, would reset as it leaves and
// refuse Qt meanwhile.
void MakeApplicationOnDisplay(const std::function<void()>& make);

}  // namespace quorix::qt
