#pragma once
// A file the program could not read whole is never saved over: it is moved
// out of the way first, beside itself, so that the user keeps the original.

#include "platform/mfc/Afx.h"

// Moves the file out of the way as "<path>.bad-<date>_<time>". The new name,
// or empty when the file could not be moved.
CString KeepUnreadableFile(const CString& path);
