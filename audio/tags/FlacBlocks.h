#pragma once
// The metadata blocks of a FLAC file, walked by their headers: a block's body
// is read only where it is wanted, so padding, pictures and seek tables cost
// no reading however large they are.

#include "audio/tags/TagFile.h"

#include <FLAC/format.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct FlacBlockHeader {
    unsigned type = 0;
    // Where the block's body starts in the file, and its length.
    uint64_t offset = 0;
    uint32_t length = 0;
};

// Up to bytes from position on; fewer at the end of the file or on a failure.
using FlacReadAt = std::function<size_t(uint64_t position, void* buffer, size_t bytes)>;

// Calls visit for each block in order (after an ID3v2 tag, if any) up to the
// last one or until visit answers false. False when the file of this size
// does not start as FLAC, a header cannot be read, or a visited block runs
// past the file's end; *fault (unless null) then says which, in words.
bool WalkFlacBlocks(uint64_t size, const FlacReadAt& readAt, const std::function<bool(const FlacBlockHeader&)>& visit,
                    std::string* fault = nullptr);

// Where the audio starts by the block headers (after an ID3v2 tag, if any);
// none where the metadata does not start with a whole stream information
// block or a block runs past the end of the file, with the reason in *fault
// (unless null).
std::optional<uint64_t> FlacAudioStart(uint64_t size, const FlacReadAt& readAt, std::string* fault = nullptr);

// What a song's load needs of a FLAC file: its STREAMINFO (into *info unless
// null) and the entries of its first VORBIS_COMMENT, each "NAME=value", handed
// to comment (unless empty). False when a STREAMINFO was asked for and none
// could be read; a malformed comment block hands on no entries.
bool ReadFlacHead(const TagFile& file, FLAC__StreamMetadata_StreamInfo* info,
                  const std::function<void(const char* entry, size_t length)>& comment);
