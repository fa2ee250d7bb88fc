#pragma once
// Saving a file whole without ever leaving a half-written one under its name:
// the bytes go into path + ".temp" beside it, which is flushed and then renamed
// over the target. On any failure the old file stays and the temporary one is
// removed.

#include "platform/mfc/Afx.h"

#include <string>

// A new file gets the mode given; an existing one keeps its own.
bool WriteFileReplacing(const CString& path, const std::string& bytes, unsigned newFileMode = 0644);
