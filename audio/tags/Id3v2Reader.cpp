#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v2Head.h"
#include "audio/tags/Id3v1Genres.h"
#include "audio/tags/TagReading.h"

#include <cctype>
#include <id3/readers.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string TwoDigits(const std::string& number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", std::atoi(number.c_str()));
    return text;
}

// "(17)" names genre 17, "(17)Rock Live" names "Rock Live"; other texts stand as they are.
std::string ContentType(const std::string& text)
{
    const size_t close = text.find(')');
    if (text.empty() || text[0] != '(' || close == std::string::npos)
        return text;
    if (close + 1 < text.size())
        return text.substr(close + 1);
    return GetGenreNameOrUnknown(std::atoi(text.c_str() + 1));
}

}  // namespace

void ReadId3v2Tag(const char* path, TagRecord& record)
{
    std::vector<char> head = ReadId3v2Head(path, 0);
    if (head.empty())
        return;
    ID3_MemoryReader reader(head.data(), head.size());
    ID3_Tag tag;
    tag.Link(reader, ID3TT_ID3V2);
    const ID3_FrameID frames[] = {ID3FID_TITLE,   ID3FID_COMPOSER, ID3FID_LEADARTIST,  ID3FID_ALBUM,
                                  ID3FID_YEAR,    ID3FID_TRACKNUM, ID3FID_CONTENTTYPE, ID3FID_COMMENT};
    for (const ID3_FrameID id : frames) {
        auto text = GetId3FrameText(tag, id);
        if (!text)
            continue;
        TrimWhitespace(*text);
        switch (id) {
        case ID3FID_TITLE: record.title = *text; break;
        case ID3FID_COMPOSER: record.artist = *text; break;
        case ID3FID_LEADARTIST: record.performer = *text; break;
        case ID3FID_ALBUM: record.album = *text; break;
        case ID3FID_YEAR: {
            size_t digits = 0;
            while (digits < text->size() && std::isdigit(static_cast<unsigned char>((*text)[digits])))
                ++digits;
            std::string year = text->substr(0, digits);
            TrimWhitespace(year);
            record.date = year;
            record.year = year;
            break;
        }
        case ID3FID_TRACKNUM: {
            const size_t slash = text->find('/');
            if (slash != std::string::npos) {
                record.tracktotal = TwoDigits(text->substr(slash + 1));
                text->resize(slash);
            }
            record.tracknumber = TwoDigits(*text);
            break;
        }
        case ID3FID_CONTENTTYPE: record.genre = ContentType(*text); break;
        default: record.comment = *text; break;
        }
    }
}
