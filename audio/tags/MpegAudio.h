#pragma once
// Whether a file holds MPEG audio where its ID3v2 tags end, found as a
// decoder finds it: a frame header whose next frames follow it, each where
// the one before ends, with the same version, layer and sample rate. ID3
// tags belong to MPEG audio alone: a WAV, an Ogg or an MP4 under an mp3's
// name that got one in front would no longer open in other players, even
// when the audio it holds is MPEG audio (an MP4's sample offsets count from
// its start).

#include "audio/tags/TagFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// How far after the tags the first frame is looked for: encoders and taggers
// leave padding or stray bytes there, a decoder skips them.
constexpr size_t kMpegSearch = size_t{1} << 16;

// Whether the bytes of the file from begin (where its first ID3v2 tag ends)
// to end (where its ID3v1 block starts, else its size) hold MPEG audio. The
// audio is looked for after every ID3v2 tag in a row from begin on
// (Id3v2TagsEnd); a container's own header there (RIFF, MP4, Ogg, FLAC,
// Matroska and the like) means a file of another format. Else it takes a
// frame within kMpegSearch bytes that two more frames follow, or that frames
// follow up to where the trailing tags before end (APE, Lyrics3) begin or up
// to zero bytes that run there (a song of fewer frames). Free-format
// streams, which give no frame length, do not count. False, with why, when
// the file holds none or cannot be read.
bool HoldsMpegAudio(const TagFile& file, uint64_t begin, uint64_t end, std::string& why);
