/*
 * Fills a TagRecord from the ID3v2 tag at the start of a file. ReadId3v2Head loads the tag,
 * Id3v2Frames decodes its frames, and the loop trims each text and puts it into its field. A field
 * whose frame is missing or has no text keeps the value it had in the record.
 */
#include "audio/tags/Id3v2Frames.h"
#include "audio/tags/Id3v2Head.h"
#include "audio/tags/Id3v1Genres.h"
#include "audio/tags/TagReading.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string TwoDigits(const std::string& number)
{
    char text[16];
    // "5" becomes "05" and "123" stays; a text without a leading number becomes "00".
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
    // atoi stops at the parenthesis, so "(17)" gives "Rock" and "(200)" gives "Unknown".
    return GetGenreNameOrUnknown(std::atoi(text.c_str() + 1));
}

}  // namespace

void ReadId3v2Tag(const char* path, TagRecord& record) { ReadId3v2Tag(TagFile(path), record); }

void ReadId3v2Tag(const TagFile& file, TagRecord& record)
{
    const std::vector<char> head = ReadId3v2Head(file, 0);
    const Id3v2Frames tag(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    const char* const frames[] = {"TIT2", "TCOM", "TPE1", "TALB", "TYER", "TRCK", "TCON", "COMM"};
    for (const std::string id : frames) {
        auto text = tag.Text(id);
        if (!text)
            continue;
        TrimWhitespace(*text);
        if (id == "TIT2") {
            record.title = *text;
        } else if (id == "TCOM") {
            // The composer goes into artist and TPE1 into performer, whereas ParseId3v1Tag fills
            // both from one field.
            record.artist = *text;
        } else if (id == "TPE1") {
            record.performer = *text;
        } else if (id == "TALB") {
            record.album = *text;
        } else if (id == "TYER") {
            size_t digits = 0;
            // An ID3v2.4 date arrives under this id too, so "2004-05-01" is cut to "2004".
            while (digits < text->size() && std::isdigit(static_cast<unsigned char>((*text)[digits])))
                ++digits;
            std::string year = text->substr(0, digits);
            TrimWhitespace(year);
            record.date = year;
            record.year = year;
        } else if (id == "TRCK") {
            // "3/12" gives track "03" and total "12"; without a slash the total is left alone.
            const size_t slash = text->find('/');
            if (slash != std::string::npos) {
                record.tracktotal = TwoDigits(text->substr(slash + 1));
                text->resize(slash);
            }
            record.tracknumber = TwoDigits(*text);
        } else if (id == "TCON") {
            record.genre = ContentType(*text);
        } else {
            record.comment = *text;
        }
    }
}
