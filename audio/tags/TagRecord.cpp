/*
 * Implements the tag record that collects texts from several tags: clearing it, merging one record
 * into another, and cleaning raw field bytes and texts.
 */
#include "audio/tags/TagRecord.h"

#include <cctype>
#include <cstring>

namespace {

// Pairs the same field of two records and hands each pair to f. Merge sees just the fields listed
// here, so a new one must be added.
template <class F>
void ForEachField(TagRecord& a, TagRecord& b, F f)
{
    f(a.title, b.title);
    f(a.artist, b.artist);
    f(a.performer, b.performer);
    f(a.album, b.album);
    f(a.date, b.date);
    f(a.year, b.year);
    f(a.tracknumber, b.tracknumber);
    f(a.tracktotal, b.tracktotal);
    f(a.genre, b.genre);
    f(a.comment, b.comment);
}

}  // namespace

void TagRecord::Clear() { *this = TagRecord{}; }

void TagRecord::Merge(TagRecord& source)
{
    ForEachField(*this, source, [](std::optional<std::string>& to, std::optional<std::string>& from) {
        if (!to && from) {
            to = std::move(from);
            // A moved-from optional still counts as set, so the reset is what makes the source
            // give the text up.
            from.reset();
        }
    });
}

std::optional<std::string> CopyTrimmed(const char* bytes, size_t length)
{
    if (length == 0)
        return std::nullopt;
    // The eight bytes "AB", four NULs and two blanks give "AB", and a field of blanks gives a set
    // but empty text.
    size_t end = length;
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    // Blanks go from the end of the whole field; a NUL then ends the text early.
    const void* nul = std::memchr(bytes, '\0', end);
    if (nul)
        end = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    return std::string(bytes, end);
}

void TrimWhitespace(std::string& text)
{
    // isspace is undefined for a negative char, hence the cast for bytes above 127.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && isSpace(text[begin]))
        ++begin;
    text = text.substr(begin, end - begin);
}
