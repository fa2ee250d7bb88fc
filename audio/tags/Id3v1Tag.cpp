#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v1Genres.h"
#include "audio/tags/TagFile.h"
#include "audio/tags/TagReading.h"

#include <algorithm>
#include <cstring>

namespace {

std::optional<std::string> Field(const Id3v1Block& block, size_t offset, size_t length)
{
    auto text = CopyTrimmed(reinterpret_cast<const char*>(block.data()) + offset, length);
    if (text)
        *text = Id3TextToUtf8(*text);
    return text;
}

// "APETAGEX" opens both the header and the footer of an APE tag, of either version.
constexpr char kApePreamble[] = "APETAGEX";
constexpr size_t kApePreambleSize = sizeof kApePreamble - 1;
constexpr size_t kApeFooterSize = 32;
// An APE header whose "TAG" would be the block's starts this much before it.
constexpr size_t kApeHeaderBefore = 3;

bool IsApePreamble(const unsigned char* bytes) { return std::memcmp(bytes, kApePreamble, kApePreambleSize) == 0; }

}  // namespace

bool ReadId3v1Tag(const char* path, Id3v1Block& block)
{
    return ReadId3v1Tag(TagFile(path), block);
}

bool ReadId3v1Tag(const TagFile& file, Id3v1Block& block)
{
    block.fill(0);
    if (file.Size() < kId3v1Size)
        return false;
    // The block with the bytes before it, in the one read.
    unsigned char tail[kApeHeaderBefore + kId3v1Size];
    const size_t before = file.Size() >= sizeof tail ? kApeHeaderBefore : 0;
    if (file.ReadAt(file.Size() - kId3v1Size - before, tail, before + kId3v1Size) != before + kId3v1Size)
        return false;
    std::copy_n(tail + before, kId3v1Size, block.begin());
    if (block[0] != 'T' || block[1] != 'A' || block[2] != 'G')
        return false;
    // An ID3v1 tag follows an APE tag. An APE footer that ends the file leaves
    // no room for one, nor does a header whose "TAG" this one is; a save that
    // took their bytes for one would write over the APE tag.
    return !IsApePreamble(block.data() + kId3v1Size - kApeFooterSize) && !(before && IsApePreamble(tail));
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
