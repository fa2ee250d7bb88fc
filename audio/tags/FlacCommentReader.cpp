/*
 * Fills a tag record from the comments of a FLAC file's first comment block. Where several
 * comments map to the same field, the last one wins.
 */
#include "audio/tags/FlacBlocks.h"
#include "audio/tags/TagReading.h"
#include "audio/tags/VorbisCommentFields.h"

#include <strings.h>

#include <string_view>

void ReadFlacVorbisComments(const char* path, TagRecord& record) { ReadFlacVorbisComments(TagFile(path), record); }

void ReadFlacVorbisComments(const TagFile& file, TagRecord& record)
{
    // Indexed by TagText, so the order here must follow that enumeration.
    static constexpr std::optional<std::string> TagRecord::*kFields[TAG_TEXT_COUNT] = {
        &TagRecord::title, &TagRecord::artist, &TagRecord::album,  &TagRecord::date,
        &TagRecord::tracknumber, &TagRecord::genre, &TagRecord::comment,
    };
    static constexpr std::string_view kPerformer = "performer=";
    ReadFlacHead(file, nullptr, [&](const char* text, size_t length) {
        const std::string_view entry(text, length);
        // Values are copied, as the entry points into a buffer that ends with ReadFlacHead.
        // PERFORMER is tried only when no text field matches.
        if (const std::optional<VorbisCommentField> field = VorbisCommentFieldOf(entry))
            record.*kFields[field->text] = std::string(entry.substr(field->valueAt));
        else if (length >= kPerformer.size() && strncasecmp(text, kPerformer.data(), kPerformer.size()) == 0)
            record.performer = std::string(entry.substr(kPerformer.size()));
    });
}
