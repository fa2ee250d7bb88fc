#pragma once
// The byte-level encodings of ID3v2 tags: sizes in big-endian and sync-safe
// form (seven bits a byte) and the unsynchronisation scheme, which keeps a
// tag from holding anything an mp3 decoder could take for a frame sync, and
// the compression of single frames.

#include "platform/audiolib/formats/Id3v2Size.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

size_t Id3BigEndian(const unsigned char* bytes, int count);
// count bytes of value in sync-safe form.
std::string Id3SyncSafeBytes(size_t value, int count = 4);
std::string Id3BigEndianBytes(size_t value, int count);

// Drops the zero byte that follows every 0xFF.
std::string Id3Deunsynchronise(const std::string& bytes);
// Puts a zero byte after every 0xFF that is followed by a byte of 0xE0 or
// more, by a zero, or by nothing.
std::string Id3Unsynchronise(const std::string& bytes);

// The content of a compressed frame (zlib): unset when the bytes are no whole
// zlib stream or inflate to more than limit bytes, which is all that is ever
// allocated for them. inflated receives the bytes the stream gave, whether
// it was read or not: at most limit + 1.
std::optional<std::string> Id3Inflate(std::string_view bytes, size_t limit, size_t& inflated);
