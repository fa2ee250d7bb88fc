#include "audio/tags/MpegAudio.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Frames that have to follow the first one before it counts as audio.
constexpr int kFollowingFrames = 2;
constexpr size_t kHeaderSize = 4;

struct FrameHeader {
    int version;  // 3 for MPEG 1, 2 for MPEG 2, 0 for MPEG 2.5
    int layer;
    int rate;  // the sample rate's index
    size_t length;

    bool SameStream(const FrameHeader& other) const
    {
        return version == other.version && layer == other.layer && rate == other.rate;
    }
};

// kbit/s by [MPEG 1 or not][layer - 1][index].
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

std::optional<FrameHeader> ParseFrameHeader(const unsigned char* h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrate = h[2] >> 4;
    const int rate = (h[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrate == 0 || bitrate == 15 || rate == 3)
        return std::nullopt;
    const int layer = 4 - layerBits;
    const long bits = 1000L * kBitrates[version == 3 ? 0 : 1][layer - 1][bitrate];
    const long samples = kSampleRates[rate] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const long padding = (h[2] >> 1) & 1;
    long length;
    if (layer == 1)
        length = (12 * bits / samples + padding) * 4;
    else if (layer == 3 && version != 3)
        length = 72 * bits / samples + padding;
    else
        length = 144 * bits / samples + padding;
    return FrameHeader{version, layer, rate, static_cast<size_t>(length)};
}

// Whether the frame at position is followed by enough frames of its stream.
bool FramesFollow(const TagFile& file, uint64_t position, const FrameHeader& first, uint64_t end)
{
    uint64_t at = position + first.length;
    for (int frame = 0; frame < kFollowingFrames; ++frame) {
        if (at == end)
            return true;
        unsigned char bytes[kHeaderSize];
        if (at > end || end - at < kHeaderSize || file.ReadAt(at, bytes, kHeaderSize) != kHeaderSize)
            return false;
        const std::optional<FrameHeader> next = ParseFrameHeader(bytes);
        if (!next || !next->SameStream(first))
            return false;
        at += next->length;
    }
    return true;
}

}  // namespace

bool HoldsMpegAudio(const TagFile& file, uint64_t begin, uint64_t end)
{
    if (begin >= end)
        return false;
    std::vector<unsigned char> window(static_cast<size_t>(std::min<uint64_t>(end - begin, kMpegSearch + kHeaderSize)));
    window.resize(file.ReadAt(begin, window.data(), window.size()));
    for (size_t at = 0; at + kHeaderSize <= window.size(); ++at) {
        const std::optional<FrameHeader> header = ParseFrameHeader(&window[at]);
        if (header && FramesFollow(file, begin + at, *header, end))
            return true;
    }
    return false;
}
