#pragma once
// The ten tag texts merged from a FLAC file's Vorbis comments, an ID3v2 tag
// and an ID3v1 block. An unset field is empty (std::nullopt); an empty text
// counts as set.

#include <cstddef>
#include <optional>
#include <string>

struct TagRecord {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> performer;
    std::optional<std::string> album;
    std::optional<std::string> date;
    std::optional<std::string> year;
    std::optional<std::string> tracknumber;
    std::optional<std::string> tracktotal;
    std::optional<std::string> genre;
    std::optional<std::string> comment;

    void Clear();
    // Each unset field takes the source's, which the source gives up; a set field stays.
    void Merge(TagRecord& source);
};

// A fixed-width field without its trailing blanks, then cut at the first NUL;
// unset for a length of 0.
std::optional<std::string> CopyTrimmed(const char* bytes, size_t length);
// Removes white space (isspace) from both ends.
void TrimWhitespace(std::string& text);
