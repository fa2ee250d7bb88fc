#pragma once
// Files read and written whole. A save never leaves a half-written file under
// its name: the bytes go into path + ".temp" beside it, which is flushed and
// then renamed over the target; on any failure the old file stays and the
// temporary one is removed.

#include "platform/mfc/Afx.h"

#include <string>

// False when the path is no regular file or cannot be read.
bool ReadWholeFile(const CString& path, std::string& bytes);

// A new file gets the mode given; an existing one keeps its own unless
// keepExistingMode is false.
bool WriteFileReplacing(const CString& path, const std::string& bytes, unsigned mode = 0644,
                        bool keepExistingMode = true);
