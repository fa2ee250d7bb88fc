#pragma once
// The LAME tag of an mp3's first frame: an Info or Xing frame that counts the
// song's frames and carries the encoder's delay and padding. It is looked for
// where and as the MPEG decoder looks for it, which then takes the song's
// length from it instead of scanning the frames.

#include "platform/audiolib/formats/MpegAudioStart.h"

#include <cstdint>
#include <optional>
#include <span>

namespace audiolib {

struct LameInfo {
    uint32_t frames;  // of audio, the Info frame not counted
    int delay;        // samples the encoder put before the song
    int padding;      // and after it
};

// The tag of the frame with this header (frame holds its bytes, the header
// first); none when the frame has no tag with a frame count, delay and padding.
std::optional<LameInfo> ReadLameInfo(std::span<const unsigned char> frame, const MpegFrameHeader& header);

}  // namespace audiolib
