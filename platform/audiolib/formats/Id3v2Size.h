#pragma once
// The size of an ID3v2 tag from its header: what a decoder needs to step
// over the tags in front of MPEG audio, and the tag code to read them.

#include <cstddef>
#include <optional>

// Unset when a byte has its top bit set.
std::optional<size_t> Id3SyncSafe(const unsigned char* bytes, int count = 4);

// The length of the ID3v2 tag that a file starts with, from its first ten
// bytes, footer included: 0 when they start no tag, unset when the tag's size
// is no sync-safe number.
std::optional<size_t> Id3v2TagLength(const unsigned char header[10]);
