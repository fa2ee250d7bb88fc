#pragma once
// Tag saves never touch the song file until the new file is complete: the
// new content is made in a temporary file beside the song ("qx_…"), which is
// renamed over the song only when everything succeeded. On every failure
// the temporary file is removed and the song stays byte for byte as it was.

#include "platform/mfc/Afx.h"

#include <functional>

enum class TempStart {
    Empty,         // the temporary file starts empty (the editor writes it whole)
    CopyOfSong,    // it starts as a copy of the song, with the song's times
};

// edit receives the temporary file's path and returns true when it is
// complete. The song's permission bits carry over. False when the temporary
// file cannot be made, edit fails, or the rename fails.
bool SaveThroughTemporaryFile(const CString& path, TempStart start, const std::function<bool(const CString& temp)>& edit);
