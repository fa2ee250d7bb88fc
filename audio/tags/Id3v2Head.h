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

// Where the audio after the ID3v2 tags in a row from at on should begin: past
// every tag (a tagger that puts a new tag in front of an old one leaves
// both), and past the zero bytes between two of them, which some taggers
// leave outside a tag's size. Bounded: at most 64 tags in a row, and 64 KiB
// of zero bytes before one; at when no tag is there. What head holds of the
// file's first bytes is not read again.
uint64_t Id3v2TagsEnd(const TagFile& file, uint64_t at, std::span<const char> head = {});
