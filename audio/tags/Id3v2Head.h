#pragma once
// The head of a file: the ID3v2 tag it starts with (if any) and the bytes
// after it, and where its audio begins after every ID3v2 tag in a row.

#include "audio/tags/TagFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The tag (its footer included) and up to window bytes after it, never more
// than the file holds. The first read takes at least firstRead bytes, all of
// them kept: a tag that fits in them with its window takes no second read.
inline constexpr size_t kId3v2FirstRead = 1024;
std::vector<char> ReadId3v2Head(const char* path, size_t window);
std::vector<char> ReadId3v2Head(const TagFile& file, size_t window, size_t firstRead = kId3v2FirstRead);

// audiolib::Id3v2TagsEnd of the file: what head holds of the file's first
// bytes is not read again.
uint64_t Id3v2TagsEnd(const TagFile& file, uint64_t at, std::span<const char> head = {});
