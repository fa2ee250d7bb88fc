#pragma once
// Whether a file holds MPEG audio where its ID3v2 tags end, where the decoder
// finds it (FindMpegAudio): only then does it take an ID3 tag.

#include "audio/tags/TagFile.h"

#include <cstdint>
#include <string>

// Whether the file holds MPEG audio from begin (where its first ID3v2 tag
// ends) on. False, with why, when it holds none, is of another format, or
// cannot be read.
bool HoldsMpegAudio(const TagFile& file, uint64_t begin, std::string& why);
