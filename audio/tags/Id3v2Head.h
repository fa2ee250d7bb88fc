#pragma once
// The head of a file: the ID3v2 tag it starts with (if any) and the bytes
// after it.

#include "audio/tags/TagFile.h"

#include <cstddef>
#include <vector>

// The tag (its footer included) and up to window bytes after it, never more
// than the file holds.
std::vector<char> ReadId3v2Head(const char* path, size_t window);
std::vector<char> ReadId3v2Head(const TagFile& file, size_t window);
