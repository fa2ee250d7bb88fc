#pragma once
// The head of a file as id3lib is given it: the ID3v2 tag it starts with
// (if any) and the bytes after it. id3lib's reader of compressed frames
// trusts their declared size and fails on damaged data, so a tag with a
// compressed frame is dropped here, before id3lib sees it.

#include <cstddef>
#include <vector>

// The tag and up to window bytes after it, never more than the file holds.
// A tag that is not safe to parse is left out (the head then starts after
// it) and unsafe, when given, is set.
std::vector<char> ReadId3v2Head(const char* path, size_t window, bool* unsafe = nullptr);

// Whether id3lib may parse this tag (header included).
bool IsId3v2TagSafe(const unsigned char* tag, size_t size);
