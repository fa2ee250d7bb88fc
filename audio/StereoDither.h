#pragma once
// The FLAC stream's common case, 24-bit stereo dithered to 16 bits, with
// the same noise shaping and pseudo-random sequence as PackPcmWithDither,
// bit for bit, at a fraction of the plain loop's cost.

#include "audio/PackPcmWithDither.h"

// The frames dithered together; a tile that comes near full scale is left
// to the plain loop, which clips.
inline constexpr DWORD STEREODITHER_TILE_FRAMES = 256;

// Dithers whole tiles from the first frame on while their samples stay
// clear of full scale and returns the frames done: the next tile needs the
// plain loop, or fewer than four frames remain. Writes pairs of
// little-endian 16-bit samples; state holds the left and the right
// channel's records and is carried on.
DWORD DitherQuietStereo24To16(uint8_t* out, const int32_t* interleaved, DWORD frames, PackPcmDitherState* state);
DWORD DitherQuietStereo24To16(uint8_t* out, const int32_t* left, const int32_t* right, DWORD frames,
                              PackPcmDitherState* state);
