#include "audio/tags/FlacBlocks.h"
#include "audio/tags/TagReading.h"

#include <cstring>
#include <strings.h>

void ReadFlacVorbisComments(const char* path, TagRecord& record) { ReadFlacVorbisComments(TagFile(path), record); }

void ReadFlacVorbisComments(const TagFile& file, TagRecord& record)
{
    static const struct {
        const char* name;
        std::optional<std::string> TagRecord::*field;
    } names[] = {
        {"artist", &TagRecord::artist},     {"performer", &TagRecord::performer},
        {"album", &TagRecord::album},       {"title", &TagRecord::title},
        {"tracknumber", &TagRecord::tracknumber}, {"genre", &TagRecord::genre},
        {"description", &TagRecord::comment}, {"date", &TagRecord::date},
    };
    ReadFlacHead(file, nullptr, [&](const char* text, size_t entryLength) {
        for (const auto& n : names) {
            const size_t length = std::strlen(n.name);
            if (entryLength > length && text[length] == '=' && strncasecmp(text, n.name, length) == 0) {
                record.*n.field = std::string(text + length + 1, entryLength - length - 1);
                break;
            }
        }
    });
}
