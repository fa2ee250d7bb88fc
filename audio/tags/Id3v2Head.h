#pragma once
// The head of a file: the ID3v2 tag it starts with (if any) and the bytes
// after it. id3lib's reader of compressed frames trusts their declared size
// and fails on damaged data, so before id3lib parses a file's tag (to
// rewrite it) the tag is checked for anything it could take for one.

#include "audio/tags/TagFile.h"

#include <cstddef>
#include <vector>

// The tag and up to window bytes after it, never more than the file holds.
// unsafe (when given) tells whether id3lib must not parse the tag.
std::vector<char> ReadId3v2Head(const char* path, size_t window, bool* unsafe = nullptr);
std::vector<char> ReadId3v2Head(const TagFile& file, size_t window, bool* unsafe = nullptr);

// Whether id3lib may parse these bytes: a tag header and what follows it.
bool IsId3v2TagSafe(const unsigned char* tag, size_t size);
