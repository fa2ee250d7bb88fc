#pragma once
// FLAC files and their raw samples for the audio core's tests, made with
// sox and flac next to the other generated media of a test run.

#include "tests/TestFiles.h"
#include "tests/platform/audiolib/Media.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// A FLAC file of a sox synth at the given depth, channel count and rate;
// without padding, so that the audio starts right after STREAMINFO.
inline std::string Flac(const std::string& name, const std::string& synth, int bits, int channels, int rate = 44100)
{
    return Make(name, "sox -D -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -n -b "
                          + std::to_string(bits) + " " + name + ".wav synth " + synth + " && flac -s -f --no-padding "
                          + name + ".wav -o " + name);
}

// The signed little-endian samples of a WAV made by Flac (or any file sox reads).
inline std::vector<uint8_t> RawOf(const std::string& file, int bits)
{
    const std::string raw = Make(std::filesystem::path(file).filename().string() + ".raw",
                                 "sox -D '" + file + "' -t raw -e signed -b " + std::to_string(bits) + " "
                                     + std::filesystem::path(file).filename().string() + ".raw");
    const std::string bytes = quorix::test::ReadBytes(raw);
    return {bytes.begin(), bytes.end()};
}

}  // namespace media
