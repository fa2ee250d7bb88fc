#pragma once
// The "-autolink=" command: a desktop entry that starts the program, written
// only into the folders where a user keeps such entries (the applications
// folder and the desktop) and never over a file that another program wrote.

#include "platform/mfc/Afx.h"

// A name without ".desktop" gets it. False, with a log line, when the place
// is refused or the entry cannot be written.
bool CreateAutoLink(const CString& path);
