#pragma once
// Where the MPEG audio of a file begins, found as a decoder finds it: past
// its ID3v2 tags and the zero bytes taggers leave around them, a frame header
// whose next frames follow it, each where the one before ends, with the same
// version, layer and sample rate. The decoder opens the file there and the
// ID3 tag writer writes only into a file whose audio begins there, so that
// what one takes for an mp3 the other does too. ID3 tags belong to MPEG
// audio alone: a WAV, an MP4 or another container under an mp3's name that
// got one in front would no longer open in other players, even when the
// audio it holds is MPEG audio (an MP4's sample offsets count from its start).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace audiolib {

// The fields of an MPEG audio frame header that tell its stream and its length.
struct MpegFrameHeader {
    int version;  // 3 for MPEG 1, 2 for MPEG 2, 0 for MPEG 2.5
    int layer;
    int rate;  // the sample rate's index
    size_t length;  // the whole frame's, its header included
    int sampleRate;  // in Hz
    bool mono;
    bool crc;  // a checksum follows the header

    bool SameStream(const MpegFrameHeader& other) const
    {
        return version == other.version && layer == other.layer && rate == other.rate;
    }
};

// The header of the 4 bytes; none for bytes that are no header, or a free-format one.
std::optional<MpegFrameHeader> ParseMpegFrameHeader(const unsigned char* header);

// Up to bytes from position on; fewer at the end of the file or on a failure.
using ReadBytesAt = std::function<size_t(uint64_t position, unsigned char* buffer, size_t bytes)>;

// Where the audio after the ID3v2 tags in a row from at on should begin: past
// every tag (a tagger that puts a new tag in front of an old one leaves
// both), and past the zero bytes between two of them, which some taggers
// leave outside a tag's size. Bounded: at most 64 tags in a row, and 64 KiB
// of zero bytes before one; at when no tag is there.
uint64_t Id3v2TagsEnd(const ReadBytesAt& read, uint64_t at);

// How far after the tags and their padding the first frame is looked for:
// encoders and taggers leave stray bytes there, a decoder skips them.
constexpr size_t kMpegSearch = size_t{1} << 16;

struct MpegAudioStart {
    // Where the first frame begins; 0 with found false when there is none.
    uint64_t at = 0;
    bool found = false;
    // Whether the song is that one frame alone.
    bool oneFrame = false;
    // The format whose header stands where the audio should begin ("a WAV",
    // "an MP4"); null when none does.
    const char* otherFormat = nullptr;
};

// The MPEG audio of a file of size bytes from begin on. It begins where the
// ID3v2 tags from begin on and the zero bytes after them end, or after stray
// bytes within kMpegSearch that hold no other format's header. A frame counts
// when two more frames follow it, or when frames follow it up to where the
// trailing tags (APE, Lyrics3, ID3v1) begin or up to zero bytes that run
// there (a song of fewer frames): those are read only for such a song.
// Free-format streams, which give no frame length, do not count.
MpegAudioStart FindMpegAudio(const ReadBytesAt& read, uint64_t begin, uint64_t size);

}  // namespace audiolib
