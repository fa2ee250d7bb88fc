#pragma once
// Which Vorbis comments hold the seven tag texts, and how an edit puts a text
// in, for Ogg and FLAC files alike. A comment "NAME=value" belongs to a text
// by its name, without regard to case; the comment text has two names,
// COMMENT and DESCRIPTION, since taggers write either.

#include "audio/tags/TagReading.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text the comment is read into, and where its value starts; unset for any other comment.
struct VorbisCommentField {
    TagText text;
    size_t valueAt;
};
std::optional<VorbisCommentField> VorbisCommentFieldOf(std::string_view comment);

// The comments of an Ogg comment header or a FLAC comment block, as an edit
// changes them; false when the list refuses a comment.
class VorbisCommentList {
public:
    virtual ~VorbisCommentList() = default;
    virtual size_t Count() const = 0;
    virtual std::string_view At(size_t index) const = 0;
    virtual bool Set(size_t index, const std::string& comment) = 0;
    virtual bool Append(const std::string& comment) = 0;
    // Removes every comment flagged (one flag a comment), in one pass: a
    // file may repeat a name many thousand times.
    virtual bool Remove(const std::vector<bool>& removed) = 0;
};

// Moves the items that are not flagged removed to the front, in their order
// (the others behind them); how many there are.
template <class Item>
size_t MoveKeptToFront(Item* items, size_t count, const std::vector<bool>& removed)
{
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (!removed[i])
            std::swap(items[kept++], items[i]);
    return kept;
}

// Puts value in as the text's one comment: it takes the first comment of the
// text's names, at its place and under its name, and the others go; without
// one it is appended as name=value. An empty value removes them all, unless
// keepEmpty. A value that is no UTF-8 is taken as ISO-8859-1 (TagTextToUtf8).
// Every other comment stays as it is.
bool SetVorbisCommentText(VorbisCommentList& comments, TagText text, const char* name, std::string_view value,
                          bool keepEmpty = false);
