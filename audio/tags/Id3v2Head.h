#pragma once
// The head of a file: the ID3v2 tag it starts with (if any) and the bytes
// after it, and where its audio begins after every ID3v2 tag in a row.

#include "audio/tags/TagFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The tag (its footer included) and up to window bytes after it, never more
// than the file holds.
std::vector<char> ReadId3v2Head(const char* path, size_t window);
std::vector<char> ReadId3v2Head(const TagFile& file, size_t window);

// audiolib::Id3v2TagsEnd of the file: what head holds of the file's first
// bytes is not read again.
uint64_t Id3v2TagsEnd(const TagFile& file, uint64_t at, std::span<const char> head = {});
