#include "audio/tags/MpegAudio.h"

#include "audio/tags/ApeTag.h"
#include "audio/tags/Id3v2Head.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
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

// The headers other formats start with, and the offset they stand at. None
// starts with 0xFF, so none is taken for a frame header.
struct Container {
    size_t offset;
    std::string_view magic;
    const char* name;
};
constexpr Container kContainers[] = {
    {0, "RIFF", "a WAV"},
    {0, "RF64", "a WAV"},
    {0, "FORM", "an AIFF"},
    {4, "ftyp", "an MP4"},
    {4, "moov", "a QuickTime"},
    {4, "mdat", "a QuickTime"},
    {4, "wide", "a QuickTime"},
    {4, "free", "a QuickTime"},
    {0, "OggS", "an Ogg"},
    {0, "fLaC", "a FLAC"},
    {0, "\x1A\x45\xDF\xA3", "a Matroska"},
    {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11", "an ASF"},
    {0, "wvpk", "a WavPack"},
    {0, "MAC ", "a Monkey's Audio"},
    {0, "MPCK", "a Musepack"},
    {0, "TTA1", "a TTA"},
    {0, "caff", "a CAF"},
    {0, ".snd", "an AU"},
    {0, "#!AMR", "an AMR"},
};

// The container whose header the bytes start with, if any.
const Container* ContainerAt(const unsigned char* bytes, size_t count)
{
    if (count >= kHeaderSize && ParseFrameHeader(bytes))
        return nullptr;
    for (const Container& container : kContainers) {
        const size_t size = container.magic.size();
        if (count >= container.offset + size && std::memcmp(bytes + container.offset, container.magic.data(), size) == 0)
            return &container;
    }
    return nullptr;
}

// The container whose header stands where the audio should begin: at the
// start of the bytes, or after the zero bytes a tagger left behind its tag.
const Container* ContainerAtStart(const std::vector<unsigned char>& bytes)
{
    if (const Container* container = ContainerAt(bytes.data(), bytes.size()))
        return container;
    const auto nonZero = std::find_if(bytes.begin(), bytes.end(), [](unsigned char b) { return b != 0; });
    if (nonZero == bytes.begin() || nonZero == bytes.end())
        return nullptr;
    return ContainerAt(&*nonZero, static_cast<size_t>(bytes.end() - nonZero));
}

constexpr char kLyrics3End[] = "LYRICS200";
constexpr size_t kLyrics3EndSize = sizeof kLyrics3End - 1;
constexpr size_t kLyrics3SizeDigits = 6;

// The length of the Lyrics3 tag that ends with these bytes (its size in
// digits, then its end mark): 0 when they end none.
uint64_t Lyrics3Length(const unsigned char* last)
{
    const unsigned char* mark = last + kLyrics3SizeDigits;
    if (std::memcmp(mark, kLyrics3End, kLyrics3EndSize) != 0)
        return 0;
    uint64_t size = 0;
    for (const unsigned char* digit = last; digit < mark; ++digit) {
        if (*digit < '0' || *digit > '9')
            return 0;
        size = size * 10 + (*digit - '0');
    }
    return size + kLyrics3SizeDigits + kLyrics3EndSize;
}

// Where the APE and Lyrics3 tags that end at end begin, in either order;
// end when there are none. Never before begin.
uint64_t TrailingTagsStart(const TagFile& file, uint64_t begin, uint64_t end)
{
    for (int tag = 0; tag < 2; ++tag) {
        unsigned char last[kApeFooterSize];
        if (end - begin < sizeof last || file.ReadAt(end - sizeof last, last, sizeof last) != sizeof last)
            break;
        uint64_t length = ApeTagLength(last);
        if (length == 0)
            length = Lyrics3Length(last + sizeof last - kLyrics3SizeDigits - kLyrics3EndSize);
        if (length == 0 || length > end - begin)
            break;
        end -= length;
    }
    return end;
}

// Where the audio ends: at tags, where the trailing tags begin, or anywhere
// from zeros on, where zero bytes run there (zeros is tags without them).
struct AudioEnd {
    uint64_t zeros;
    uint64_t tags;
};

// The end of the audio between begin and end; a run of zero bytes counts
// only as far as the search reaches back.
AudioEnd FindAudioEnd(const TagFile& file, uint64_t begin, uint64_t end)
{
    const uint64_t tags = TrailingTagsStart(file, begin, end);
    std::vector<unsigned char> last(static_cast<size_t>(std::min<uint64_t>(tags - begin, kMpegSearch)));
    if (file.ReadAt(tags - last.size(), last.data(), last.size()) != last.size())
        return {tags, tags};
    const auto nonZero = std::find_if(last.rbegin(), last.rend(), [](unsigned char b) { return b != 0; });
    return {tags - static_cast<uint64_t>(nonZero - last.rbegin()), tags};
}

// Whether the frame at position is followed by enough frames of its stream,
// or by frames that end where the audio ends.
bool FramesFollow(const TagFile& file, uint64_t position, const FrameHeader& first, const AudioEnd& end)
{
    uint64_t at = position + first.length;
    for (int frame = 0; frame < kFollowingFrames; ++frame) {
        if (at >= end.zeros && at <= end.tags)
            return true;
        unsigned char bytes[kHeaderSize];
        if (at > end.tags || end.tags - at < kHeaderSize || file.ReadAt(at, bytes, kHeaderSize) != kHeaderSize)
            return false;
        const std::optional<FrameHeader> next = ParseFrameHeader(bytes);
        if (!next || !next->SameStream(first))
            return false;
        at += next->length;
    }
    return true;
}

}  // namespace

bool HoldsMpegAudio(const TagFile& file, uint64_t begin, uint64_t end, std::string& why)
{
    why = "it holds no MPEG audio";
    begin = Id3v2TagsEnd(file, begin);
    if (begin >= end)
        return false;
    std::vector<unsigned char> window(static_cast<size_t>(std::min<uint64_t>(end - begin, kMpegSearch + kHeaderSize)));
    window.resize(file.ReadAt(begin, window.data(), window.size()));
    if (const Container* container = ContainerAtStart(window)) {
        why = std::string("it is ") + container->name + " file, not an MP3";
        return false;
    }
    const AudioEnd audioEnd = FindAudioEnd(file, begin, end);
    for (size_t at = 0; at + kHeaderSize <= window.size(); ++at) {
        const std::optional<FrameHeader> header = ParseFrameHeader(&window[at]);
        if (header && FramesFollow(file, begin + at, *header, audioEnd))
            return true;
    }
    return false;
}
