#include "audio/tags/FlacMetadata.h"
#include "audio/tags/TagReading.h"

#include <strings.h>

void ReadFlacVorbisComments(const char* path, TagRecord& record)
{
    const FlacBlockPtr block = FlacReadFirstBlock(path, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (!block)
        return;
    const struct {
        const char* name;
        std::optional<std::string> TagRecord::*field;
    } names[] = {
        {"artist", &TagRecord::artist},     {"performer", &TagRecord::performer},
        {"album", &TagRecord::album},       {"title", &TagRecord::title},
        {"tracknumber", &TagRecord::tracknumber}, {"genre", &TagRecord::genre},
        {"description", &TagRecord::comment}, {"date", &TagRecord::date},
    };
    const FLAC__StreamMetadata_VorbisComment& vc = block->data.vorbis_comment;
    for (FLAC__uint32 i = 0; i < vc.num_comments; ++i) {
        const FLAC__StreamMetadata_VorbisComment_Entry& entry = vc.comments[i];
        const char* text = reinterpret_cast<const char*>(entry.entry);
        if (!text)
            continue;
        for (const auto& n : names) {
            const size_t length = std::strlen(n.name);
            if (entry.length > length && text[length] == '=' && strncasecmp(text, n.name, length) == 0) {
                record.*n.field = std::string(text + length + 1, entry.length - length - 1);
                break;
            }
        }
    }
}
