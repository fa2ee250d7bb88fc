/*
 * Maps comment names to tag texts and applies one text's edit to a comment list. The edit finds
 * its comments through the same lookup that reading uses, so it changes just those that reading
 * would take for that text.
 */
#include "audio/tags/VorbisCommentFields.h"

#include "audio/tags/Id3Text.h"

#include <strings.h>

#include <algorithm>

namespace {

constexpr struct {
    std::string_view name;
    TagText text;
} kNames[] = {
    {"TITLE", TAG_TITLE}, {"ARTIST", TAG_ARTIST},      {"GENRE", TAG_GENRE},     {"DATE", TAG_YEAR},
    {"ALBUM", TAG_ALBUM}, {"TRACKNUMBER", TAG_TRACK}, {"COMMENT", TAG_COMMENT}, {"DESCRIPTION", TAG_COMMENT},
};

}  // namespace

std::optional<VorbisCommentField> VorbisCommentFieldOf(std::string_view comment)
{
    const size_t equals = comment.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // The lengths must match first, so "TITLES=x" is no title; "title=Foo" is one, with valueAt 6.
    for (const auto& n : kNames)
        if (equals == n.name.size() && strncasecmp(comment.data(), n.name.data(), equals) == 0)
            return VorbisCommentField{n.text, equals + 1};
    return std::nullopt;
}

bool SetVorbisCommentText(VorbisCommentList& comments, TagText text, const char* name, std::string_view bytes,
                          bool keepEmpty)
{
    // Vorbis comments are UTF-8 alone.
    const std::string value = TagTextToUtf8(bytes);
    const bool removing = value.empty() && !keepEmpty;
    bool placed = false;
    // Comments are only flagged in the loop and removed after it, so the indexes stay valid
    // throughout.
    std::vector<bool> removed(comments.Count(), false);
    for (size_t i = 0; i < removed.size(); ++i) {
        const std::optional<VorbisCommentField> field = VorbisCommentFieldOf(comments.At(i));
        if (!field || field->text != text)
            continue;
        if (placed || removing) {
            removed[i] = true;
            continue;
        }
        // The part up to and including '=' is kept as it stands: "Description=old" becomes
        // "Description=new", not "COMMENT=new".
        if (!comments.Set(i, std::string(comments.At(i).substr(0, field->valueAt)) + value))
            return false;
        placed = true;
    }
    if (std::find(removed.begin(), removed.end(), true) != removed.end() && !comments.Remove(removed))
        return false;
    // Appending is left for a text that had no comment and is not being removed.
    return placed || removing || comments.Append(std::string(name) + "=" + value);
}
