#include "platform/audiolib/formats/ApeTag.h"
#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v1Genres.h"
#include "audio/tags/TagFile.h"
#include "audio/tags/TagReading.h"

#include <cstdint>
#include <cstring>

namespace {

std::optional<std::string> Field(const Id3v1Block& block, size_t offset, size_t length)
{
    auto text = CopyTrimmed(reinterpret_cast<const char*>(block.data()) + offset, length);
    if (text)
        *text = TagTextToUtf8(*text);
    return text;
}

// An APE footer that ends the file leaves no room for an ID3v1 block after
// it; an APE header 131 bytes before the end puts the "TAG" of its
// "APETAGEX" where the block starts.
bool IsInApeTag(const Id3v1Block& block)
{
    const unsigned char* footer = block.data() + kId3v1Size - kApeFooterSize;
    const bool footerEnds = std::memcmp(footer, kApePreamble, kApePreambleSize) == 0;
    const bool headerStarts = block[3] == 'E' && block[4] == 'X' && IsApeVersion(block.data() + 5);
    return footerEnds || headerStarts;
}

}  // namespace

bool ReadId3v1Tag(const char* path, Id3v1Block& block)
{
    return ReadId3v1Tag(TagFile(path), block);
}

bool ReadId3v1Tag(const TagFile& file, Id3v1Block& block)
{
    return ReadLastBlock(file, block) && IsId3v1Tag(block);
}

bool ReadLastBlock(const TagFile& file, Id3v1Block& block)
{
    block.fill(0);
    return file.Size() >= kId3v1Size && file.ReadAt(file.Size() - kId3v1Size, block.data(), block.size()) == block.size();
}

bool IsId3v1Tag(const Id3v1Block& block)
{
    // An ID3v1 tag follows an APE tag: bytes of one are none, and a save that
    // took them for one would write over the APE tag.
    return block[0] == 'T' && block[1] == 'A' && block[2] == 'G' && !IsInApeTag(block);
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
