/*
 * Reads ID3, Vorbis and FLAC tags into m_values and writes changed fields back to the files. The
 * readers add one file's values at a time, and a file that is missing or cannot be loaded adds
 * nothing. Each writer first asks CheckWritable, then combines the file with the copies OnSave
 * made, and returns a WRITE_ code with a message for failures of the tag code. ID3 hands over just
 * the changed fields, while Vorbis and FLAC load all seven texts again, replace the changed ones
 * and pass flags that tell which they are.
 */
#include "dialogs/SongInfoDialog.h"

#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/tags/VorbisTag.h"
#include "platform/win32/files/File.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/GenreTable.h"

#include <system_error>

namespace {

// A missing text becomes an empty string, so a file without the tag still adds a value to the
// field.
CString TextOf(const std::optional<std::string>& text) { return text ? CString(text->c_str()) : CString(); }

}  // namespace

void CSongInfoDialog::ReadID3Tag(const CString& path)
{
    if (!FileExists(path))
        return;
    const Mp3Tags tags(path.GetString());
    m_values.Add(SONGINFO_TITLE, TextOf(tags.Title()));
    m_values.Add(SONGINFO_ARTIST, TextOf(tags.Artist()));
    m_values.Add(SONGINFO_ALBUM, TextOf(tags.Album()));
    m_values.Add(SONGINFO_YEAR, TextOf(tags.Year()));
    m_values.Add(SONGINFO_TRACK, TextOf(tags.Track()));
    // A content type that names its genre instead of numbering it is looked up by name.
    int number = tags.GenreNumber();
    // A number from kGenreCount upwards is not used as it stands; without a TCON frame to look up,
    // the genre becomes kGenreNone.
    if (number >= kGenreCount)
        number = tags.FrameText("TCON") ? GetGenreNumberOfTagName(tags.FrameText("TCON")->c_str()) : kGenreNone;
    CString genre;
    // Genres are kept as decimal text like the other values, and FillGenreBox turns them back with
    // atoi.
    genre.Format("%d", number);
    m_values.Add(SONGINFO_GENRE, genre);
    m_values.Add(SONGINFO_COMMENT, TextOf(tags.Comment()));
    // The order matters: entry i goes to field SONGINFO_COMPOSER + i, so TCOM lands on the
    // composer field and TENC four fields further.
    static constexpr const char* kFrames[] = {"TCOM", "TOPE", "TCOP", "WXXX", "TENC"};
    for (int i = 0; i < 5; ++i)
        m_values.Add(SONGINFO_COMPOSER + i, TextOf(tags.FrameText(kFrames[i])));
}

namespace {

// The slots from title to track serve directly as field numbers. The genre arrives as text and is
// added as a number, so that it compares with the genres ReadID3Tag adds.
void AddCommentSlots(SongInfoValues& values, const CString texts[TAG_TEXT_COUNT])
{
    for (int slot = TAG_TITLE; slot <= TAG_TRACK; ++slot)
        values.Add(slot, texts[slot]);
    values.Add(SONGINFO_COMMENT, texts[TAG_COMMENT]);
    CString genre;
    genre.Format("%d", GenreNumberOfText(texts[TAG_GENRE], values.Marker()));
    values.Add(SONGINFO_GENRE, genre);
}

}  // namespace

void CSongInfoDialog::ReadVorbisTag(const CString& path)
{
    CString texts[TAG_TEXT_COUNT], error;
    if (VorbisTAG_Load(path, texts, nullptr, error))
        AddCommentSlots(m_values, texts);
}

void CSongInfoDialog::ReadFlacTag(const CString& path)
{
    // A file that is no FLAC adds nothing.
    CString texts[TAG_TEXT_COUNT], why;
    if (FlacLoadTag(path, texts, why))
        AddCommentSlots(m_values, texts);
}

// The callers test the result as a condition, so WRITE_OK has to be 0 and every refusal nonzero.
// The reason is filled in only for WRITE_NOT_WRITABLE; the other refusals are told by their code
// alone.
int CSongInfoDialog::CheckWritable(const CString& path, CString& reason) const
{
    if (!FileExists(path))
        return WRITE_MISSING;
    // The save replaces the file a link points to, in that file's folder.
    int error = 0;
    if (!IsWritableMedium(GetTargetFolder(path), &error)) {
        reason = std::system_category().message(error).c_str();
        return WRITE_NOT_WRITABLE;
    }
    if (FileHasAttributes(path, FILE_ATTRIBUTE_READONLY))
        return WRITE_READ_ONLY;
    return WRITE_OK;
}

int CSongInfoDialog::WriteID3Tag(const CString& path, CString& message)
{
    if (const int refused = CheckWritable(path, message))
        return refused;
    // An unchanged field is passed as nullopt and a changed one as its text, even if empty, so
    // that a field the user cleared differs from one left alone.
    auto text = [&](int field) -> std::optional<CString> {
        if (!m_writeChanged[static_cast<size_t>(field)])
            return std::nullopt;
        return m_writeTexts[static_cast<size_t>(field)];
    };
    // The values go in by position and must follow the member order of Id3TagEdit. The nullopt
    // before the comment is the genre's place, filled below when a genre was chosen.
    Id3TagEdit edit{text(SONGINFO_TITLE), text(SONGINFO_ARTIST), text(SONGINFO_ALBUM), text(SONGINFO_YEAR),
                    text(SONGINFO_TRACK), std::nullopt, text(SONGINFO_COMMENT)};
    // -2 ("no change") leaves the genres as they are.
    if (m_writeChanged[SONGINFO_GENRE] && m_writeGenre != kGenreNoChange)
        edit.genre = m_writeGenre;
    CString why;
    if (!WriteId3TagEdit(path, edit, why)) {
        if (why.IsEmpty())
            message.Format("%s: the ID3 tag could not be written; the file is unchanged.",
                           GetLastPathPart(path).GetString());
        else
            message.Format("%s: the ID3 tag was not written because %s; the file is unchanged.",
                           GetLastPathPart(path).GetString(), why.GetString());
        return WRITE_FAILED;
    }
    return WRITE_OK;
}

namespace {

// The seven slots as loaded, with the changed fields put in; which they are.
TagTextsEdited PutChanged(CString texts[TAG_TEXT_COUNT], const std::array<CString, kSongInfoWrittenFields>& written,
                          const std::array<bool, kSongInfoWrittenFields>& changed, int genre)
{
    // One index addresses the loaded texts, the written texts and both sets of flags, which works
    // only while the two numberings agree.
    static_assert(kSongInfoWrittenFields == TAG_TEXT_COUNT, "the written fields are the seven slots, in order");
    TagTextsEdited edited{};
    for (int field = 0; field < kSongInfoWrittenFields; ++field) {
        if (!changed[static_cast<size_t>(field)])
            continue;
        // The genre is held as a number and goes into the tag by name. If only the artist changed,
        // texts[1] is replaced, edited[1] is set and the other six texts stay as loaded.
        texts[field] = field == SONGINFO_GENRE ? GetGenreTagName(genre) : written[static_cast<size_t>(field)];
        edited[static_cast<size_t>(field)] = true;
    }
    return edited;
}

}  // namespace

int CSongInfoDialog::WriteVorbisTag(const CString& path, CString& message)
{
    if (const int refused = CheckWritable(path, message))
        return refused;
    // The texts come from this file again and not from m_values, which gathers the values of all
    // songs in the dialog.
    CString texts[TAG_TEXT_COUNT];
    if (!VorbisTAG_Load(path, texts, nullptr, message)) {
        // A message from the loader is kept; the general sentence only fills in when it gave none.
        if (message.IsEmpty())
            message.Format("%s: the Vorbis comments could not be read.", GetLastPathPart(path).GetString());
        return WRITE_FAILED;
    }
    const TagTextsEdited edited = PutChanged(texts, m_writeTexts, m_writeChanged, m_writeGenre);
    if (!VorbisTAG_Save(path, texts, message, &edited)) {
        if (message.IsEmpty())
            message.Format("%s: the Vorbis comments could not be written.", GetLastPathPart(path).GetString());
        return WRITE_FAILED;
    }
    return WRITE_OK;
}

int CSongInfoDialog::WriteFlacTag(const CString& path, CString& message)
{
    if (const int refused = CheckWritable(path, message))
        return refused;
    // Unlike the Vorbis writer, this one takes the cause in a separate string, because it is set
    // into a sentence with the file's name.
    CString texts[TAG_TEXT_COUNT], why;
    if (!FlacLoadTag(path, texts, why)) {
        if (why.IsEmpty())
            message.Format("%s: the FLAC comments could not be read.", GetLastPathPart(path).GetString());
        else
            message.Format("%s: the FLAC comments could not be read because %s.", GetLastPathPart(path).GetString(),
                           why.GetString());
        return WRITE_FAILED;
    }
    const TagTextsEdited edited = PutChanged(texts, m_writeTexts, m_writeChanged, m_writeGenre);
    if (!FLAC_SaveTAG(path, texts, why, &edited)) {
        if (why.IsEmpty())
            message.Format("%s: the FLAC comments could not be written.", GetLastPathPart(path).GetString());
        else
            message.Format("%s: the FLAC comments were not written because %s; the file is unchanged.",
                           GetLastPathPart(path).GetString(), why.GetString());
        return WRITE_FAILED;
    }
    return WRITE_OK;
}
