#include "platform/audiolib/formats/MpegAudioStart.h"

#include "platform/audiolib/formats/ApeTag.h"
#include "platform/audiolib/formats/Id3v2Size.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace audiolib {

namespace {

constexpr size_t kTagHeaderSize = 10;
constexpr int kTagsInRow = 64;
constexpr uint64_t kZeroLimit = uint64_t{1} << 16;
constexpr size_t kZeroRead = 512;

// The first byte from at on that is not zero; at when there is none within
// kZeroLimit bytes or before the end of the file.
uint64_t PastZeros(const ReadBytesAt& read, uint64_t at)
{
    unsigned char bytes[kZeroRead];
    for (uint64_t skipped = 0; skipped < kZeroLimit;) {
        const size_t got = read(at + skipped, bytes, sizeof bytes);
        const auto nonZero = std::find_if(bytes, bytes + got, [](unsigned char b) { return b != 0; });
        if (nonZero != bytes + got)
            return at + skipped + static_cast<uint64_t>(nonZero - bytes);
        if (got < sizeof bytes)
            break;
        skipped += got;
    }
    return at;
}

// Frames that have to follow the first one before it counts as audio.
constexpr int kFollowingFrames = 2;
constexpr size_t kFrameHeaderSize = 4;
// What is read first where the audio should begin: enough for the header of
// any other format, and little enough to stay within the head a reader has
// read already (a song's load reads its head once). Zero bytes past it are
// looked through with the search's whole window.
constexpr size_t kFirstLook = 512;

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

}  // namespace

std::optional<MpegFrameHeader> ParseMpegFrameHeader(const unsigned char* h)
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
    const bool mono = (h[3] >> 6) == 3;
    const bool crc = (h[1] & 1) == 0;
    return MpegFrameHeader{version, layer, rate, static_cast<size_t>(length), static_cast<int>(samples), mono, crc};
}

namespace {

// The headers other formats start with, and the offset they stand at. None
// starts with 0xFF, so none is taken for a frame header.
struct Container {
    size_t offset;
    std::string_view magic;
    const char* name;
};
using namespace std::string_view_literals;
constexpr Container kContainers[] = {
    {0, "riff\x2E\x91\xCF\x11"sv, "a Wave64"},
    {0, "FORM"sv, "an AIFF"},
    {0, "\0\0\1\xBA"sv, "an MPEG-PS"},
    {0, "FLV\1"sv, "an FLV"},
    {0, "nut/multimedia container\0"sv, "a NUT"},
    {0, "OggS"sv, "an Ogg"},
    {0, "fLaC"sv, "a FLAC"},
    {0, "\x1A\x45\xDF\xA3"sv, "a Matroska"},
    {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv, "an ASF"},
    {0, "wvpk"sv, "a WavPack"},
    {0, "MAC "sv, "a Monkey's Audio"},
    {0, "MPCK"sv, "a Musepack"},
    {0, "TTA1"sv, "a TTA"},
    {0, "caff"sv, "a CAF"},
    {0, ".snd"sv, "an AU"},
    {0, "#!AMR"sv, "an AMR"},
};
constexpr size_t kTransportPacket = 188;

// The format whose header the bytes start with, if any.
const char* FormatAt(const unsigned char* bytes, size_t count)
{
    auto has = [&](size_t offset, std::string_view magic) {
        return count >= offset + magic.size() && std::memcmp(bytes + offset, magic.data(), magic.size()) == 0;
    };
    // RIFF and its big-endian and 64-bit kin: the form says what they hold.
    for (const std::string_view riff : {"RIFF"sv, "RIFX"sv, "RF64"sv, "BW64"sv})
        if (has(0, riff))
            return has(8, "AVI "sv) ? "an AVI" : has(8, "WAVE"sv) ? "a WAV" : "a RIFF";
    // Each packet of a transport stream starts with its sync byte.
    if (count > 2 * kTransportPacket && bytes[0] == 0x47 && bytes[kTransportPacket] == 0x47 &&
        bytes[2 * kTransportPacket] == 0x47)
        return "an MPEG-TS";
    for (const Container& container : kContainers)
        if (has(container.offset, container.magic))
            return container.name;
    return nullptr;
}

constexpr size_t kAtomHeader = 8;
constexpr size_t kWideAtomHeader = 16;
// Atoms walked before a chain that has not ended counts as a movie's.
constexpr int kAtomsInChain = 64;

uint64_t BigEndianAt(const unsigned char* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// "a QuickTime" or "an MP4" when a chain of atoms starts at position: each a
// 32-bit size (1: a 64-bit one follows the type; 0: to the end of the file)
// and a type of four printable characters, up to the movie or its media data,
// or whole up to the end of the file; or a file type first. A size that runs past the end, or
// bytes that are no atom, end the chain short: stray bytes before an mp3's
// frames, which only start like an atom. Zero bytes then a name are taken for
// padding and stray text too, unless the name is the movie's or the media's.
const char* MovieAt(const ReadBytesAt& read, uint64_t position, uint64_t end)
{
    const char* name = "a QuickTime";
    for (int atom = 0; atom < kAtomsInChain; ++atom) {
        unsigned char header[kWideAtomHeader + 4];
        if (end - position < kAtomHeader || read(position, header, kAtomHeader) != kAtomHeader)
            return nullptr;
        const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
        if (!std::all_of(type.begin(), type.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))
            return nullptr;
        if (type == "moov"sv || type == "mdat"sv)
            return name;
        uint64_t size = BigEndianAt(header, 4);
        size_t headerSize = kAtomHeader;
        if (size == 1) {
            headerSize = kWideAtomHeader;
            if (end - position < kWideAtomHeader ||
                read(position + kAtomHeader, header + kAtomHeader, kAtomHeader) != kAtomHeader)
                return nullptr;
            size = BigEndianAt(header + kAtomHeader, 8);
        } else if (size == 0) {
            if (atom == 0)
                return nullptr;
            size = end - position;
        }
        if (size < headerSize)
            return nullptr;
        // The file type's brand tells QuickTime from MP4; first in the file,
        // the file type says what the file is, whatever follows.
        if (type == "ftyp"sv) {
            if (read(position + headerSize, header, 4) == 4)
                name = std::string_view(reinterpret_cast<const char*>(header), 4) == "qt  "sv ? "a QuickTime" : "an MP4";
            if (atom == 0)
                return name;
        }
        if (size > end - position)
            return nullptr;
        position += size;
        if (position == end)
            return name;
    }
    return name;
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

constexpr uint64_t kId3v1Size = 128;

// Where the audio between begin and end may end: where the APE and Lyrics3
// tags (in either order) before an ID3v1 block at end begin, or anywhere in
// the zero bytes that run up to there. Read only when a song's frames stop short.
class AudioEnd {
public:
    AudioEnd(const ReadBytesAt& read, uint64_t begin, uint64_t end) : m_read(read), m_begin(begin), m_end(end) {}

    uint64_t Limit() const { return m_end; }
    bool EndsAt(uint64_t at)
    {
        if (!m_tags)
            Find();
        return at >= m_zeros && at <= *m_tags;
    }

private:
    void Find()
    {
        uint64_t tags = m_end;
        unsigned char id3v1[3];
        if (tags - m_begin >= kId3v1Size && m_read(tags - kId3v1Size, id3v1, sizeof id3v1) == sizeof id3v1 &&
            std::memcmp(id3v1, "TAG", sizeof id3v1) == 0)
            tags -= kId3v1Size;
        for (int tag = 0; tag < 2; ++tag) {
            unsigned char last[kApeFooterSize];
            if (tags - m_begin < sizeof last || m_read(tags - sizeof last, last, sizeof last) != sizeof last)
                break;
            uint64_t length = ApeTagLength(last);
            if (length == 0)
                length = Lyrics3Length(last + sizeof last - kLyrics3SizeDigits - kLyrics3EndSize);
            if (length == 0 || length > tags - m_begin)
                break;
            tags -= length;
        }
        m_tags = tags;
        m_zeros = tags;
        // A run of zero bytes counts only as far as the search reaches back.
        std::vector<unsigned char> last(static_cast<size_t>(std::min<uint64_t>(tags - m_begin, kMpegSearch)));
        if (m_read(tags - last.size(), last.data(), last.size()) != last.size())
            return;
        const auto nonZero = std::find_if(last.rbegin(), last.rend(), [](unsigned char b) { return b != 0; });
        m_zeros = tags - static_cast<uint64_t>(nonZero - last.rbegin());
    }

    const ReadBytesAt& m_read;
    uint64_t m_begin;
    uint64_t m_end;
    std::optional<uint64_t> m_tags;
    uint64_t m_zeros = 0;
};

// Whether the frame at position is followed by enough frames of its stream,
// or by frames that end where the audio may end; following receives how many
// follow it (up to kFollowingFrames).
bool FramesFollow(const ReadBytesAt& read, uint64_t position, const MpegFrameHeader& first, AudioEnd& end,
                  int& following)
{
    uint64_t at = position + first.length;
    for (following = 0; following < kFollowingFrames; ++following) {
        unsigned char bytes[kFrameHeaderSize];
        std::optional<MpegFrameHeader> next;
        if (at <= end.Limit() && end.Limit() - at >= kFrameHeaderSize && read(at, bytes, kFrameHeaderSize) == kFrameHeaderSize)
            next = ParseMpegFrameHeader(bytes);
        if (!next || !next->SameStream(first))
            return at <= end.Limit() && end.EndsAt(at);
        at += next->length;
    }
    return true;
}

}  // namespace

uint64_t Id3v2TagsEnd(const ReadBytesAt& read, uint64_t at)
{
    for (int tag = 0; tag < kTagsInRow; ++tag) {
        const uint64_t next = PastZeros(read, at);
        unsigned char header[kTagHeaderSize];
        if (read(next, header, sizeof header) != sizeof header)
            return at;
        const size_t length = Id3v2TagLength(header).value_or(0);
        if (length == 0)
            return at;
        at = next + length;
    }
    return at;
}

MpegAudioStart FindMpegAudio(const ReadBytesAt& read, uint64_t begin, uint64_t size)
{
    MpegAudioStart audio;
    const uint64_t start = Id3v2TagsEnd(read, begin);
    if (start >= size)
        return audio;
    std::vector<unsigned char> window;
    auto look = [&](size_t bytes) {
        window.resize(static_cast<size_t>(std::min<uint64_t>(size - start, bytes)));
        window.resize(read(start, window.data(), window.size()));
    };
    look(kFirstLook);
    auto nonZero = [&] {
        return static_cast<size_t>(std::find_if(window.begin(), window.end(), [](unsigned char b) { return b != 0; }) -
                                   window.begin());
    };
    size_t first = nonZero();
    if (first == window.size()) {
        look(kMpegSearch + kFrameHeaderSize);
        first = nonZero();
    }
    AudioEnd audioEnd(read, start, size);
    auto framesAt = [&](size_t at) {
        const std::optional<MpegFrameHeader> header = ParseMpegFrameHeader(&window[at]);
        int following = 0;
        if (!header || !FramesFollow(read, start + at, *header, audioEnd, following))
            return false;
        audio.at = start + at;
        audio.found = true;
        audio.oneFrame = following == 0;
        return true;
    };
    if (first + kFrameHeaderSize <= window.size() && framesAt(first))
        return audio;
    // Another format's header where the audio should begin; an atom's or a
    // pack's first bytes may be zero, and so counted as padding.
    for (size_t at = first >= 4 ? first - 4 : 0; at <= first && at < window.size(); ++at) {
        if ((audio.otherFormat = FormatAt(&window[at], window.size() - at)) ||
            (audio.otherFormat = MovieAt(read, start + at, size)))
            return audio;
    }
    look(kMpegSearch + kFrameHeaderSize);
    for (size_t at = first + 1; at + kFrameHeaderSize <= window.size(); ++at)
        if (framesAt(at))
            break;
    return audio;
}

}  // namespace audiolib
