#include "audio/tags/TagReading.h"

namespace {

CString Text(const std::optional<std::string>& field) { return field ? CString(field->c_str()) : CString(); }

}  // namespace

void MergeId3Tags(const TagFile& file, TagRecord& record)
{
    TagRecord id3v2;
    ReadId3v2Tag(file, id3v2);
    TagRecord id3v1;
    ReadId3v1Record(file, id3v1);
    record.Merge(id3v2);
    record.Merge(id3v1);
}

void ReadCombinedTag(const char* path, TagRecord& record)
{
    const TagFile file(path);
    ReadFlacVorbisComments(file, record);
    MergeId3Tags(file, record);
}

bool FlacReadTag(const CString& path, CString texts[TAG_TEXT_COUNT]) { return FlacReadTag(TagFile(path), texts); }

bool FlacReadTag(const TagFile& file, CString texts[TAG_TEXT_COUNT])
{
    TagRecord record;
    ReadFlacVorbisComments(file, record);
    // An ARTIST comment of the file itself is its artist; only a file without
    // one falls back to a performer (an ID3 lead artist before a composer).
    const bool ownArtist = record.artist.has_value();
    const bool ownTrack = record.tracknumber.has_value();
    MergeId3Tags(file, record);
    // An ID3 track total belongs to the ID3 track number, not to a comment's.
    if (ownTrack)
        record.tracktotal.reset();

    texts[TAG_TITLE] = Text(record.title);
    texts[TAG_ARTIST] = Text(!ownArtist && record.performer ? record.performer : record.artist);
    texts[TAG_ALBUM] = Text(record.album);
    texts[TAG_YEAR] = Text(record.date ? record.date : record.year);
    texts[TAG_TRACK] = Text(record.tracknumber);
    if (record.tracktotal)
        texts[TAG_TRACK] += "/" + Text(record.tracktotal);
    texts[TAG_GENRE] = Text(record.genre);
    texts[TAG_COMMENT] = Text(record.comment);
    return true;
}
