#pragma once
// Whether a file holds MPEG audio where its ID3v2 tag ends, found as a
// decoder finds it: a frame header whose next frames follow it, each where
// the one before ends, with the same version, layer and sample rate. ID3
// tags belong to MPEG audio alone: a WAV, an Ogg or an MP4 under an mp3's
// name that got one in front would no longer open in other players.

#include "audio/tags/TagFile.h"

#include <cstddef>
#include <cstdint>

// How far after the tag the first frame is looked for: encoders and taggers
// leave padding or stray bytes there, a decoder skips them.
constexpr size_t kMpegSearch = size_t{1} << 16;

// Whether the bytes of the file from begin (where its ID3v2 tag ends) to end
// (where its ID3v1 block starts, else its size) hold MPEG audio: a frame
// within kMpegSearch bytes of begin that two more frames follow, or that
// frames follow up to end exactly (a song of fewer frames). Free-format
// streams, which give no frame length, do not count. False when the file
// cannot be read.
bool HoldsMpegAudio(const TagFile& file, uint64_t begin, uint64_t end);
