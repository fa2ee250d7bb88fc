#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v1Genres.h"
#include "audio/tags/TagFile.h"
#include "audio/tags/TagReading.h"

namespace {

std::optional<std::string> Field(const Id3v1Block& block, size_t offset, size_t length)
{
    auto text = CopyTrimmed(reinterpret_cast<const char*>(block.data()) + offset, length);
    if (text)
        *text = Id3TextToUtf8(*text);
    return text;
}

}  // namespace

bool ReadId3v1Tag(const char* path, Id3v1Block& block)
{
    return ReadId3v1Tag(TagFile(path), block);
}

bool ReadId3v1Tag(const TagFile& file, Id3v1Block& block)
{
    block.fill(0);
    if (file.Size() < kId3v1Size || file.ReadAt(file.Size() - kId3v1Size, block.data(), block.size()) != block.size())
        return false;
    return block[0] == 'T' && block[1] == 'A' && block[2] == 'G';
}

void ParseId3v1Tag(TagRecord& record, const Id3v1Block& block)
{
    record.title = Field(block, 3, 30);
    record.artist = Field(block, 33, 30);
    record.performer = record.artist;
    record.album = Field(block, 63, 30);
    record.year = Field(block, 93, 4);
    if (block[125] != 0) {
        record.tracknumber = "0";
        record.comment = Field(block, 97, 30);
    } else {
        record.tracknumber = std::to_string(block[126]);
        record.comment = Field(block, 97, 28);
    }
    record.genre = GetId3v1GenreName(block[127]);
}

void ReadId3v1Record(const char* path, TagRecord& record) { ReadId3v1Record(TagFile(path), record); }

void ReadId3v1Record(const TagFile& file, TagRecord& record)
{
    Id3v1Block block;
    if (ReadId3v1Tag(file, block))
        ParseId3v1Tag(record, block);
}
