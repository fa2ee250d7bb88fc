#pragma once
// The number of MPEG frames of a file and the size of its first frame,
// taken from the frame headers themselves (id3lib's header record counts
// them wrongly for constant-bitrate files).

#include "platform/mfc/Afx.h"

#include <cstdint>

struct Mp3FrameScan {
    uint32_t frames = 0;
    // Bytes of the first frame, its header included.
    uint32_t frameSize = 0;
};

// False when the file holds no MPEG audio frame.
bool ScanMp3Frames(const CString& path, Mp3FrameScan& scan);
