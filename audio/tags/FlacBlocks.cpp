/*
 * Walks a FLAC file's metadata by the four-byte block headers and hands each block's type, offset
 * and length to a visitor. FlacAudioStart uses the walk to find where the last block ends,
 * ReadFlacHead to pick out the stream information and the first comment block. Data comes through
 * a read callback, and a short read counts as a failure.
 */
#include "audio/tags/FlacBlocks.h"

#include "audio/tags/Id3v2Bytes.h"
#include "audio/tags/VorbisCommentBody.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kStreamInfoLength = 34;

// The fields are big-endian and partly share bytes. b must hold at least kStreamInfoLength bytes,
// which the caller checks.
FLAC__StreamMetadata_StreamInfo ParseStreamInfo(const unsigned char* b)
{
    FLAC__StreamMetadata_StreamInfo info {};
    info.min_blocksize = (b[0] << 8) | b[1];
    info.max_blocksize = (b[2] << 8) | b[3];
    info.min_framesize = (b[4] << 16) | (b[5] << 8) | b[6];
    info.max_framesize = (b[7] << 16) | (b[8] << 8) | b[9];
    // The rate has 20 bits: 0x0A, 0xC4, 0x42 give 40960 + 3136 + 4 = 44100. The low half of b[12]
    // belongs to the next two fields.
    info.sample_rate = (b[10] << 12) | (b[11] << 4) | (b[12] >> 4);
    // Channels and sample bits are stored less one: 0x42 holds 1 here, meaning 2 channels.
    info.channels = ((b[12] >> 1) & 0x07) + 1;
    info.bits_per_sample = (((b[12] & 0x01) << 4) | (b[13] >> 4)) + 1;
    // The count has 36 bits, so the bytes are widened before shifting.
    info.total_samples = (FLAC__uint64{b[13] & 0x0Fu} << 32) | (FLAC__uint64{b[14]} << 24) | (FLAC__uint64{b[15]} << 16) |
                         (FLAC__uint64{b[16]} << 8) | b[17];
    std::memcpy(info.md5sum, b + 18, sizeof info.md5sum);
    return info;
}

}  // namespace

bool WalkFlacBlocks(uint64_t size, const FlacReadAt& readAt, const std::function<bool(const FlacBlockHeader&)>& visit,
                    std::string* fault)
{
    const auto fail = [fault](const char* reason) {
        if (fault)
            *fault = reason;
        return false;
    };
    unsigned char header[10] = {};
    uint64_t at = 0;
    if (readAt(0, header, sizeof header) == sizeof header) {
        const auto tag = Id3v2TagLength(header);
        if (!tag)
            return fail("the ID3v2 tag before its FLAC stream is damaged");
        at = *tag;
    }
    if (readAt(at, header, 4) != 4 || std::memcmp(header, "fLaC", 4) != 0)
        return fail(at > 0 ? "no FLAC stream follows its ID3v2 tag" : "it is no FLAC stream");
    for (at += 4;;) {
        if (readAt(at, header, 4) != 4)
            return fail("the file ends within its metadata");
        FlacBlockHeader block;
        // The top bit marks the last block and is no part of the type.
        block.type = header[0] & 0x7F;
        block.offset = at + 4;
        block.length = (uint32_t{header[1]} << 16) | (uint32_t{header[2]} << 8) | header[3];
        at = block.offset + block.length;
        // A block may end exactly at size. Testing before the visit means no visitor gets a block
        // that reaches past the end.
        if (at > size)
            return fail("a metadata block runs past the end of the file");
        // A visitor's stop also counts as success, so callers must record for themselves why they
        // stopped.
        if (!visit(block) || (header[0] & 0x80))
            return true;
    }
}

std::optional<uint64_t> FlacAudioStart(uint64_t size, const FlacReadAt& readAt, std::string* fault)
{
    bool first = true;
    std::optional<uint64_t> end;
    const bool walked = WalkFlacBlocks(
        size, readAt,
        [&](const FlacBlockHeader& block) {
            if (first && (block.type != FLAC__METADATA_TYPE_STREAMINFO || block.length != kStreamInfoLength)) {
                if (fault)
                    *fault = "its first metadata block is no whole stream information block";
                return false;
            }
            first = false;
            // Each block overwrites the end, leaving that of the last: a lone 34-byte block
            // without a tag in front gives 4 + 4 + 34 = 42.
            end = block.offset + block.length;
            return true;
        },
        fault);
    // A refused first block still makes the walk answer true; first, left set, tells that case.
    return walked && !first ? end : std::nullopt;
}

bool ReadFlacHead(const TagFile& file, FLAC__StreamMetadata_StreamInfo* info,
                  const std::function<void(const char* entry, size_t length)>& comment)
{
    // What was not asked for counts as found, so the walk can stop as early as possible.
    bool haveInfo = !info;
    bool haveComments = !comment;
    std::vector<unsigned char> body;
    const auto read = [&](const FlacBlockHeader& block) {
        body.resize(block.length);
        return file.ReadAt(block.offset, body.data(), body.size()) == body.size();
    };
    const auto readAt = [&](uint64_t position, void* buffer, size_t bytes) { return file.ReadAt(position, buffer, bytes); };
    WalkFlacBlocks(file.Size(), readAt, [&](const FlacBlockHeader& block) {
        if (block.type == FLAC__METADATA_TYPE_STREAMINFO && !haveInfo) {
            if (block.length < kStreamInfoLength || !read(block))
                return false;
            *info = ParseStreamInfo(body.data());
            haveInfo = true;
        } else if (block.type == FLAC__METADATA_TYPE_VORBIS_COMMENT && !haveComments) {
            // Set before reading, so that a damaged first comment block is not replaced by a later
            // one.
            haveComments = true;
            if (read(block))
                if (const auto comments = ParseVorbisCommentBody(body.data(), body.size()))
                    for (const std::string_view entry : comments->entries)
                        comment(entry.data(), entry.size());
        }
        return !(haveInfo && haveComments);
    });
    // The walk's own result is ignored: damage behind a STREAMINFO already read does not matter
    // here.
    return haveInfo;
}
