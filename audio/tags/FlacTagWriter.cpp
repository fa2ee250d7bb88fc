#include "audio/tags/FlacTagWriter.h"

#include "audio/tags/FlacBlocks.h"
#include "audio/tags/FlacMetadata.h"
#include "audio/tags/TagFileSave.h"
#include "audio/tags/VorbisCommentFields.h"
#include "audio/tags/VorbisCommentBody.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/StringUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUnreadable = "its metadata cannot be read as FLAC";
// libFLAC reads some damaged blocks at other lengths than their headers give.
constexpr const char* kMisread = "a metadata block does not hold what its header says";

std::optional<std::string> Trimmed(const CString& text)
{
    auto field = CopyTrimmed(text.GetString(), static_cast<size_t>(text.GetLength()));
    return field ? field : std::string();
}

bool Shown(const std::optional<std::string>& text) { return text && !text->empty(); }

// A FLAC comment block's comments, edited in place: only a comment put in is
// checked by libFLAC, so the file's other comments stay as they are.
class BlockComments : public VorbisCommentList {
public:
    explicit BlockComments(FLAC__StreamMetadata* block) : m_block(block) {}
    size_t Count() const override { return m_block->data.vorbis_comment.num_comments; }
    std::string_view At(size_t index) const override
    {
        const FLAC__StreamMetadata_VorbisComment_Entry& entry = m_block->data.vorbis_comment.comments[index];
        return {reinterpret_cast<const char*>(entry.entry), entry.length};
    }
    bool Set(size_t index, const std::string& comment) override
    {
        return FLAC__metadata_object_vorbiscomment_set_comment(m_block, static_cast<uint32_t>(index), Entry(comment),
                                                               true);
    }
    bool Append(const std::string& comment) override
    {
        return FLAC__metadata_object_vorbiscomment_append_comment(m_block, Entry(comment), true);
    }
    // The removed entries go behind the kept ones, where shrinking the array frees them.
    bool Remove(const std::vector<bool>& removed) override
    {
        FLAC__StreamMetadata_VorbisComment& vc = m_block->data.vorbis_comment;
        const size_t kept = MoveKeptToFront(vc.comments, vc.num_comments, removed);
        return FLAC__metadata_object_vorbiscomment_resize_comments(m_block, static_cast<uint32_t>(kept));
    }

private:
    // libFLAC copies the entry.
    static FLAC__StreamMetadata_VorbisComment_Entry Entry(const std::string& comment)
    {
        return {static_cast<FLAC__uint32>(comment.size()),
                reinterpret_cast<FLAC__byte*>(const_cast<char*>(comment.data()))};
    }

    FLAC__StreamMetadata* m_block;
};

// The record's fields that go into the block, in the order they are written.
// shown is what the file shows where the block has no comment of a field (its
// ID3 tags, and for the artist a PERFORMER comment): an emptied field it would
// fill keeps one empty comment, which reading takes for the field, so that
// what the user cleared stays cleared.
bool ApplyRecord(FLAC__StreamMetadata* block, const TagRecord& record, const TagRecord& shown)
{
    const struct {
        TagText text;
        const char* name;
        const std::optional<std::string>& value;
        bool filledElse;
    } fields[] = {
        {TAG_ARTIST, "ARTIST", record.artist, Shown(shown.performer) || Shown(shown.artist)},
        {TAG_ALBUM, "ALBUM", record.album, Shown(shown.album)},
        {TAG_TITLE, "TITLE", record.title, Shown(shown.title)},
        {TAG_TRACK, "TRACKNUMBER", record.tracknumber, Shown(shown.tracknumber)},
        {TAG_GENRE, "GENRE", record.genre, Shown(shown.genre)},
        {TAG_COMMENT, "DESCRIPTION", record.comment, Shown(shown.comment)},
        {TAG_YEAR, "DATE", record.date, Shown(shown.date) || Shown(shown.year)},
    };
    BlockComments comments(block);
    for (const auto& f : fields)
        if (f.value && !SetVorbisCommentText(comments, f.text, f.name, *f.value, f.filledElse))
            return false;
    // No text is read from a PERFORMER comment alone: it is set by its name.
    return !record.performer || SetVorbisComment(block, "PERFORMER", record.performer->c_str());
}

// libFLAC's file access through stdio streams. libFLAC hands over a null
// buffer for an empty comment, which stdio must not see.
const FLAC__IOCallbacks kStreamCallbacks = {
    [](void* data, size_t size, size_t count, FLAC__IOHandle file) {
        return size == 0 || count == 0 ? 0 : std::fread(data, size, count, static_cast<FILE*>(file));
    },
    [](const void* data, size_t size, size_t count, FLAC__IOHandle file) {
        return size == 0 || count == 0 ? 0 : std::fwrite(data, size, count, static_cast<FILE*>(file));
    },
    [](FLAC__IOHandle file, FLAC__int64 offset, int whence) {
        return fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), whence);
    },
    [](FLAC__IOHandle file) { return static_cast<FLAC__int64>(ftello(static_cast<FILE*>(file))); },
    [](FLAC__IOHandle file) { return std::feof(static_cast<FILE*>(file)); },
    nullptr,
};

// The comment block of the chain, a new one after the last block when it has none.
FLAC__StreamMetadata* CommentBlock(FLAC__Metadata_Chain* chain)
{
    const FlacChainIteratorPtr it(FLAC__metadata_iterator_new());
    if (!it)
        return nullptr;
    FLAC__metadata_iterator_init(it.get(), chain);
    do {
        if (FLAC__metadata_iterator_get_block_type(it.get()) == FLAC__METADATA_TYPE_VORBIS_COMMENT)
            return FLAC__metadata_iterator_get_block(it.get());
    } while (FLAC__metadata_iterator_next(it.get()));
    FlacBlockPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT));
    if (!block || !FLAC__metadata_iterator_insert_block_after(it.get(), block.get()))
        return nullptr;
    return block.release();  // the chain owns it now
}

// The bytes of a comment block's body: the vendor string and every comment,
// each after its 32-bit length, and their count.
uint64_t CommentBlockLength(const FLAC__StreamMetadata_VorbisComment& comments)
{
    uint64_t length = 4 + uint64_t{comments.vendor_string.length} + 4;
    for (uint32_t i = 0; i < comments.num_comments; ++i)
        length += 4 + uint64_t{comments.comments[i].length};
    return length;
}

uint64_t FileSize(int file)
{
    struct stat info {};
    return fstat(file, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

FlacReadAt ReadAtOf(int file)
{
    return [file](uint64_t position, void* buffer, size_t bytes) {
        const ssize_t got = pread(file, buffer, bytes, static_cast<off_t>(position));
        return got > 0 ? static_cast<size_t>(got) : size_t{0};
    };
}

// Where the audio starts by the block headers, checked before libFLAC reads
// them: libFLAC takes a cut block for a whole one.
std::optional<uint64_t> MetadataEnd(int song, std::string* fault = nullptr)
{
    return FlacAudioStart(FileSize(song), ReadAtOf(song), fault);
}

// Whether every comment block's entries lie within it: libFLAC keeps the
// entries before one that runs past its block, drops the rest without a
// word, and would write the block back so.
bool CommentBlocksWhole(int song)
{
    const FlacReadAt readAt = ReadAtOf(song);
    bool whole = true;
    std::vector<unsigned char> body;
    WalkFlacBlocks(FileSize(song), readAt, [&](const FlacBlockHeader& block) {
        if (block.type != FLAC__METADATA_TYPE_VORBIS_COMMENT)
            return true;
        body.resize(block.length);
        whole = readAt(block.offset, body.data(), body.size()) == body.size() &&
                ParseVorbisCommentBody(body.data(), body.size()).has_value();
        return whole;
    });
    return whole;
}

// Whether the written file's block headers lead to as many bytes of audio as
// the song has: libFLAC serialises some damaged blocks at other lengths than
// their headers then give, which would make the audio begin elsewhere.
bool AudioKept(int song, uint64_t audio, int written)
{
    const std::optional<uint64_t> end = MetadataEnd(written);
    return end && FileSize(written) - *end == FileSize(song) - audio;
}

bool WriteComments(int song, FileSave& temp, const TagRecord& record, const TagRecord& shown, CString& why)
{
    std::string fault;
    const std::optional<uint64_t> audio = MetadataEnd(song, &fault);
    if (!audio) {
        why = fault.c_str();
        return false;
    }
    if (!CommentBlocksWhole(song)) {
        why = "its Vorbis comment block is damaged (an entry runs past the block)";
        return false;
    }
    const FilePtr in = StreamOf(song, "rb");
    const FlacChainPtr chain(FLAC__metadata_chain_new());
    if (!in || !chain)
        return false;
    if (!FLAC__metadata_chain_read_with_callbacks(chain.get(), in.get(), kStreamCallbacks)) {
        why = kUnreadable;
        return false;
    }
    // libFLAC reads some blocks by their own layout whatever their headers
    // say: where it ends elsewhere than they do, it has taken bytes of a block
    // for blocks or audio, and would write them back as such.
    if (ftello(in.get()) != static_cast<off_t>(*audio)) {
        why = kMisread;
        return false;
    }
    FLAC__StreamMetadata* block = CommentBlock(chain.get());
    if (!block || !ApplyRecord(block, record, shown))
        return false;
    // A block's length has 24 bits.
    if (CommentBlockLength(block->data.vorbis_comment) >> FLAC__STREAM_METADATA_LENGTH_LEN) {
        why = "the comments would exceed the 16 MiB a FLAC comment block holds";
        return false;
    }
    const bool rewrite = FLAC__metadata_chain_check_if_tempfile_needed(chain.get(), true);
    // Metadata that still fits before the audio is written over a copy of the song.
    if (!rewrite && !CopyFileRange(song, 0, -1, temp))
        return false;
    const FilePtr out = temp.Stream("w+b");
    if (!out)
        return false;
    const bool written =
        rewrite ? FLAC__metadata_chain_write_with_callbacks_and_tempfile(chain.get(), true, in.get(), kStreamCallbacks,
                                                                         out.get(), kStreamCallbacks)
                : FLAC__metadata_chain_write_with_callbacks(chain.get(), true, out.get(), kStreamCallbacks);
    if (!written || std::fflush(out.get()) != 0 || std::ferror(out.get()))
        return false;
    if (!AudioKept(song, *audio, temp.Descriptor())) {
        why = kMisread;
        return false;
    }
    return true;
}

// Why libFLAC refused the file's metadata, as far as its block headers tell.
// libFLAC passes over an ID3v2 tag in front by its size alone (an ID3v2.4
// footer stops it).
CString MetadataFault(const TagFile& file)
{
    std::string fault;
    FlacAudioStart(
        file.Size(), [&file](uint64_t position, void* buffer, size_t bytes) { return file.ReadAt(position, buffer, bytes); },
        &fault);
    if (!fault.empty())
        return fault.c_str();
    char head[3] = {};
    return file.ReadAt(0, head, sizeof head) == sizeof head && std::memcmp(head, "ID3", sizeof head) == 0
               ? "an ID3v2 tag stands before its FLAC stream"
               : kUnreadable;
}

}  // namespace

bool SetVorbisComment(FLAC__StreamMetadata* block, const char* name, const char* value)
{
    if (!value || !*value)
        return FLAC__metadata_object_vorbiscomment_remove_entries_matching(block, name) >= 0;
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name, value))
        return false;
    const bool ok = FLAC__metadata_object_vorbiscomment_replace_comment(block, entry, true, true);
    free(entry.entry);
    return ok;
}

bool FlacLoadTag(const CString& path, CString texts[TAG_TEXT_COUNT], CString& why)
{
    const TagFile file(path);
    if (!file.IsOpen()) {
        why = file.OpenFailure().c_str();
        return false;
    }
    if (!FlacReadFirstBlock(path, FLAC__METADATA_TYPE_STREAMINFO)) {
        why = MetadataFault(file);
        return false;
    }
    return FlacReadTag(file, texts);
}

int WriteFlacVorbisComments(const CString& path, const TagRecord& record, CString* why)
{
    TagRecord shown;
    {
        const TagFile file(path);
        if (!file.IsOpen()) {
            if (why)
                *why = file.OpenFailure().c_str();
            return 0;
        }
        // The song itself is tested first, so that a file that is no FLAC stream is never copied.
        if (!FlacReadFirstBlock(path, FLAC__METADATA_TYPE_STREAMINFO)) {
            if (why)
                *why = MetadataFault(file);
            return 0;
        }
        // A PERFORMER comment the record leaves alone stands in for the artist.
        if (!record.performer) {
            TagRecord comments;
            ReadFlacVorbisComments(file, comments);
            shown.performer = std::move(comments.performer);
        }
        MergeId3Tags(file, shown);
    }
    CString reason;
    std::string refused;
    const bool saved = SaveThroughTemporaryFile(
        path, [&](int song, FileSave& temp) { return WriteComments(song, temp, record, shown, reason); }, &refused);
    if (why)
        *why = reason.IsEmpty() ? CString(refused.c_str()) : reason;
    return saved ? 1 : 0;
}

bool FLAC_SaveTAG(const CString& path, const CString texts[TAG_TEXT_COUNT], CString& why,
                  const TagTextsEdited* edited)
{
    CString current[TAG_TEXT_COUNT];
    if (!edited)
        FlacReadTag(path, current);
    auto changed = [&](TagText t) { return edited ? (*edited)[t] : texts[t] != current[t]; };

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
    const bool ok = unchanged || WriteFlacVorbisComments(path, record, &why) == 1;
    DumpContext::Log(GDumpContext, "FLAC_SaveTAG");
    return ok;
}
