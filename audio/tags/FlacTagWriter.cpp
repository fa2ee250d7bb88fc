#include "audio/tags/FlacTagWriter.h"

#include "audio/tags/FlacMetadata.h"
#include "audio/tags/TagFileSave.h"
#include "runtime/DumpContext.h"
#include "runtime/StringUtils.h"

#include <string>

namespace {

std::optional<std::string> Trimmed(const CString& text)
{
    auto field = CopyTrimmed(text.GetString(), static_cast<size_t>(text.GetLength()));
    return field ? field : std::string();
}

// The record's fields that go into the block, in the order they are written.
bool ApplyRecord(FLAC__StreamMetadata* block, const TagRecord& record)
{
    const struct {
        const char* name;
        const std::optional<std::string>& value;
    } fields[] = {
        {"ARTIST", record.artist}, {"PERFORMER", record.performer}, {"ALBUM", record.album},
        {"TITLE", record.title},   {"TRACKNUMBER", record.tracknumber}, {"GENRE", record.genre},
        {"DESCRIPTION", record.comment}, {"DATE", record.date},
    };
    for (const auto& f : fields)
        if (f.value && !SetVorbisComment(block, f.name, f.value->c_str()))
            return false;
    return true;
}

bool WriteComments(const CString& file, const TagRecord& record)
{
    const FlacIteratorPtr it(FLAC__metadata_simple_iterator_new());
    if (!it || !FLAC__metadata_simple_iterator_init(it.get(), file, false, true))
        return false;
    while (FLAC__metadata_simple_iterator_get_block_type(it.get()) != FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        if (!FLAC__metadata_simple_iterator_next(it.get())) {
            // No comment block: a new one goes after the last block.
            FlacBlockPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT));
            return block && ApplyRecord(block.get(), record) &&
                   FLAC__metadata_simple_iterator_insert_block_after(it.get(), block.get(), true);
        }
    }
    FlacBlockPtr block(FLAC__metadata_simple_iterator_get_block(it.get()));
    return block && ApplyRecord(block.get(), record) &&
           FLAC__metadata_simple_iterator_set_block(it.get(), block.get(), true);
}

}  // namespace

bool SetVorbisComment(FLAC__StreamMetadata* block, const char* name, const char* value)
{
    int found = -1;
    for (int at = FLAC__metadata_object_vorbiscomment_find_entry_from(block, 0, name); at >= 0;
         at = FLAC__metadata_object_vorbiscomment_find_entry_from(block, static_cast<unsigned>(at) + 1, name))
        found = at;
    if (!value || !*value)
        return found < 0 || FLAC__metadata_object_vorbiscomment_delete_comment(block, static_cast<unsigned>(found));
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name, value))
        return false;
    const bool ok = found >= 0 ? FLAC__metadata_object_vorbiscomment_set_comment(block, static_cast<unsigned>(found), entry, false)
                               : FLAC__metadata_object_vorbiscomment_append_comment(block, entry, false);
    if (!ok)
        free(entry.entry);
    return ok;
}

int WriteFlacVorbisComments(const CString& path, const TagRecord& record)
{
    // The song itself is tested first, so that a file that is no FLAC stream is never copied.
    if (!FlacReadFirstBlock(path, FLAC__METADATA_TYPE_STREAMINFO))
        return 0;
    return SaveThroughTemporaryFile(path, TempStart::CopyOfSong,
                                    [&](const CString& temp) { return WriteComments(temp, record); })
               ? 1
               : 0;
}

bool FLAC_SaveTAG(const CString& path, const CString texts[TAG_TEXT_COUNT])
{
    CString current[TAG_TEXT_COUNT];
    FlacReadTag(path, current);
    auto changed = [&](TagText t) { return texts[t] != current[t]; };

    TagRecord record;
    if (changed(TAG_TITLE))
        record.title = Trimmed(texts[TAG_TITLE]);
    if (changed(TAG_ARTIST))
        record.artist = Trimmed(texts[TAG_ARTIST]);
    if (changed(TAG_ALBUM))
        record.album = Trimmed(texts[TAG_ALBUM]);
    if (changed(TAG_YEAR))
        record.date = Trimmed(texts[TAG_YEAR]);
    if (changed(TAG_TRACK)) {
        CStringArray pieces;
        SplitString(pieces, texts[TAG_TRACK], "/", true);
        record.tracknumber = Trimmed(pieces.GetSize() > 0 ? pieces[0] : texts[TAG_TRACK]);
    }
    if (changed(TAG_GENRE))
        record.genre = Trimmed(texts[TAG_GENRE]);
    if (changed(TAG_COMMENT))
        record.comment = Trimmed(texts[TAG_COMMENT]);

    const bool unchanged = !record.title && !record.artist && !record.album && !record.date && !record.tracknumber &&
                           !record.genre && !record.comment;
    const bool ok = unchanged || WriteFlacVorbisComments(path, record) == 1;
    DumpContext::Log(GDumpContext, "FLAC_SaveTAG");
    return ok;
}
