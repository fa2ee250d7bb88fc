#pragma once
// Packs decoded samples of one bit depth into little-endian PCM of another.
// Wider sources are noise-shaped and dithered down with one state record per
// output channel, kept for the whole run; narrower ones are widened.

#include "platform/win32/Types.h"

#include <cstdint>

// The most channels a decoded stream can have.
inline constexpr DWORD PACKPCM_MAX_CHANNELS = 8;

// One channel's noise-shaping record: the last quantisation errors and the
// last pseudo-random value.
struct PackPcmDitherState {
    int32_t error0;
    int32_t error1;
    int32_t error2;
    uint32_t random;
};

// The process-wide records, PACKPCM_MAX_CHANNELS of them, carried from call
// to call so that the shaping runs on across a stream's requests.
PackPcmDitherState* PackPcmDitherRecords();

// Writes frames × channels samples of target bits (8, 16 or 24) to out and
// returns the number of bytes written. in holds the samples interleaved by channel.
DWORD PackPcmWithDither(uint8_t* out, const int32_t* in, DWORD frames, DWORD channels, DWORD sourceBits,
                        DWORD targetBits);
// The same from one array of frames samples per channel, as libFLAC hands
// them out; the output is interleaved all the same.
DWORD PackPcmWithDither(uint8_t* out, const int32_t* const in[], DWORD frames, DWORD channels, DWORD sourceBits,
                        DWORD targetBits);
