#include "platform/audiolib/formats/LameInfoFrame.h"

#include <algorithm>
#include <string_view>

namespace audiolib {

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kLameExtension = 24;

uint32_t BigEndian32(const unsigned char* bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

std::optional<LameInfo> ReadLameInfo(std::span<const unsigned char> frame, const MpegFrameHeader& header)
{
    // Behind a checksum the decoder would look for the tag two bytes early.
    if (header.layer != 3 || header.crc || frame.size() < header.length || header.length < kHeaderSize)
        return std::nullopt;
    const unsigned char* data = frame.data() + kHeaderSize;
    const size_t size = header.length - kHeaderSize;
    // The tag stands where the side information of a frame of audio would,
    // which is zero but for its first two bytes.
    const bool mpeg1 = header.version == 3;
    size_t at = header.mono ? (mpeg1 ? 17 : 9) : (mpeg1 ? 32 : 17);
    if (size < at + 8 || !std::all_of(data + 2, data + at, [](unsigned char b) { return b == 0; }))
        return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(data + at), 4);
    if (name != "Info" && name != "Xing")
        return std::nullopt;
    const uint32_t flags = BigEndian32(data + at + 4);
    at += 8;
    // Each field the flags announce counts only when the frame holds it whole.
    const auto skip = [&](uint32_t flag, size_t bytes) {
        if (!(flags & flag))
            return true;
        if (size < at + bytes)
            return false;
        at += bytes;
        return true;
    };
    constexpr uint32_t kFrames = 1, kBytes = 2, kSeekTable = 4, kQuality = 8;
    if (!(flags & kFrames) || size < at + 4)
        return std::nullopt;
    const uint32_t frames = BigEndian32(data + at);
    at += 4;
    if (!skip(kBytes, 4) || !skip(kSeekTable, 100) || !skip(kQuality, 4))
        return std::nullopt;
    // The encoder's name opens the extension: without it there is no delay.
    if (frames == 0 || size < at + kLameExtension || data[at] == 0)
        return std::nullopt;
    const unsigned char* delays = data + at + 21;
    return LameInfo{frames, delays[0] << 4 | delays[1] >> 4, (delays[1] & 0x0F) << 8 | delays[2]};
}

}  // namespace audiolib
