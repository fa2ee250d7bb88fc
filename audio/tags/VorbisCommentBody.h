#pragma once
// The layout a FLAC VORBIS_COMMENT block and an Ogg Vorbis comment header
// (after its seven leading bytes) share: the vendor string, the number of
// entries, then each entry, every length 32-bit little-endian before its
// bytes. Parsed here byte for byte: libvorbis cuts the vendor at a NUL, and
// libFLAC keeps what it can of a damaged block without a word.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

struct VorbisCommentBody {
    std::string_view vendor;
    std::vector<std::string_view> entries;
};

// Views into bytes; unset when a length runs past them.
std::optional<VorbisCommentBody> ParseVorbisCommentBody(const unsigned char* bytes, size_t size);
