#include "audio/tags/Id3TagWriter.h"

#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v2Frames.h"
#include "audio/tags/Id3v2Head.h"
#include "audio/tags/Id3v2Tag.h"
#include "audio/tags/MpegAudio.h"
#include "audio/tags/TagFileSave.h"
#include "audio/tags/TagReading.h"
#include "runtime/text/GenreTable.h"
#include "runtime/text/StringUtils.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kUnknown = "<?>";

// The track number and total of "n/m" or "n" (a total of 0 for none).
std::pair<int, int> TrackNumbers(const CString& track)
{
    CStringArray pieces;
    SplitString(pieces, track, "/", true);
    const int number = std::atoi(pieces.GetSize() > 0 ? pieces[0] : track);
    const int total = pieces.GetSize() >= 2 ? std::atoi(pieces[1]) : 0;
    return {number, total};
}

// Replaces the frames with these ids by one with this data (none for unset data), where the first one stood.
void Replace(Id3v2Tag& tag, const std::vector<std::string>& ids, const std::string& id,
             const std::optional<std::string>& data)
{
    const auto at =
        tag.Remove([&](const Id3v2Tag::Frame& f) { return std::find(ids.begin(), ids.end(), f.id) != ids.end(); });
    if (data)
        tag.Insert(at, id, *data);
}

void SetText(Id3v2Tag& tag, const std::string& v23, const std::optional<CString>& text)
{
    if (!text)
        return;
    const std::string id = tag.IdOf(v23);
    // Every frame that holds the year goes: a tag of any version may carry either.
    std::vector<std::string> ids = {id};
    if (v23 == "TYER" && tag.Version() > 2)
        ids = {"TYER", "TDRC"};
    Replace(tag, ids, id,
            text->IsEmpty() ? std::nullopt : std::optional(Id3FrameData({text->GetString()}, tag.Version())));
}

// The content type of a genre number, as this version writes it.
std::string GenreText(const Id3v2Tag& tag, int number)
{
    return tag.Version() == 4 ? std::to_string(number) : "(" + std::to_string(number) + ")";
}

// The comment the dialog shows and edits is the first one without a
// description that has a text, in whatever languages the tag holds them: an
// edit puts one frame in its language at the first one's place, and every
// other one goes (compressed ones as well). Comments with a description hold
// other programs' data and stay. A compressed comment that the inflate limit
// keeps from being read may be one that has to go: then nothing is edited,
// and why says so.
bool SetComment(Id3v2Tag& tag, const CString& comment, std::string& why)
{
    const std::string id = tag.IdOf("COMM");
    std::optional<std::string> language, shownLanguage;
    Id3InflateBudget budget;
    const std::optional<size_t> at = tag.Remove([&](const Id3v2Tag::Frame& f) {
        if (f.id != id)
            return false;
        const std::optional<std::string> content = Id3FrameContent(tag.Version(), tag.FormatOf(f), f.data, budget);
        if (!content || !Id3CommentIsPlain(*content))
            return false;
        if (!language)
            language = content->substr(1, 3);
        if (!shownLanguage && !Id3FrameText("COMM", *content).empty())
            shownLanguage = content->substr(1, 3);
        return true;
    });
    if (budget.spent) {
        why = "its compressed comments inflate to more than the " + std::to_string((kId3InflateLimit + 1) >> 20) +
              " MiB this program reads of a tag";
        return false;
    }
    const std::string inLanguage = shownLanguage.value_or(language.value_or("eng"));
    if (!comment.IsEmpty())
        tag.Insert(at, id, Id3FrameData({"", comment.GetString()}, tag.Version(), inLanguage));
    return true;
}

// False, with why, when the edit cannot be made whole.
bool ApplyEdit(Id3v2Tag& tag, const Id3TagEdit& edit, std::string& why)
{
    SetText(tag, "TIT2", edit.title);
    SetText(tag, "TPE1", edit.artist);
    SetText(tag, "TALB", edit.album);
    SetText(tag, "TYER", edit.year);
    if (edit.track) {
        const auto [number, total] = TrackNumbers(*edit.track);
        CString text;
        if (number > 0)
            text = (total > 0 ? std::to_string(number) + "/" + std::to_string(total) : std::to_string(number)).c_str();
        SetText(tag, "TRCK", text);
    }
    if (edit.genre) {
        const int number = *edit.genre;
        const bool known = number >= 0 && number < kGenreCount;
        Replace(tag, {tag.IdOf("TCON")}, tag.IdOf("TCON"),
                known ? std::optional(Id3FrameData({GenreText(tag, number)}, tag.Version())) : std::nullopt);
    }
    return !edit.comment || SetComment(tag, *edit.comment, why);
}

// A new ID3v2 tag starts with the fields of the song's ID3v1 block, which
// readers that prefer ID3v2 would otherwise no longer see.
void TakeId3v1Fields(Id3v2Tag& tag, const Id3v1Block& block)
{
    TagRecord v1;
    ParseId3v1Tag(v1, block);
    auto put = [&](const char* v23, const std::optional<std::string>& text) {
        if (text && !text->empty())
            tag.Insert(std::nullopt, tag.IdOf(v23), Id3FrameData({*text}, tag.Version()));
    };
    put("TIT2", v1.title);
    put("TPE1", v1.artist);
    put("TALB", v1.album);
    put("TYER", v1.year);
    put("TRCK", v1.tracknumber == "0" ? std::nullopt : v1.tracknumber);
    if (block[127] < kGenreCount)
        put("TCON", GenreText(tag, block[127]));
    if (v1.comment && !v1.comment->empty())
        tag.Insert(std::nullopt, tag.IdOf("COMM"), Id3FrameData({"", *v1.comment}, tag.Version(), "eng"));
}

// The ID3v1 block after the edit: an edited field takes the edit, the others
// stay as they were; a song without one gets one made from the new ID3v2 tag.
Id3v1Block RenderId3v1(const std::string& v2, const std::optional<Id3v1Block>& old, const Id3TagEdit& edit)
{
    Id3v1Block block{};
    if (old) {
        block = *old;
    } else {
        std::copy_n("TAG", 3, block.begin());
        block[127] = 255;
    }
    const Id3v2Frames frames(reinterpret_cast<const unsigned char*>(v2.data()), v2.size());
    auto text = [&](const std::optional<CString>& edited, const char* id) -> std::optional<std::string> {
        if (edited)
            return std::string(edited->GetString());
        return old ? std::nullopt : frames.Text(id);
    };
    auto put = [&](size_t offset, size_t length, const std::optional<std::string>& utf8) {
        if (!utf8)
            return;
        const std::string bytes = Id3v1Text(*utf8);
        std::fill_n(block.begin() + offset, length, 0);
        std::copy_n(bytes.begin(), std::min(length, bytes.size()), block.begin() + offset);
    };
    put(3, 30, text(edit.title, "TIT2"));
    put(33, 30, text(edit.artist, "TPE1"));
    put(63, 30, text(edit.album, "TALB"));
    put(93, 4, text(edit.year, "TYER"));
    if (const auto track = text(edit.track, "TRCK")) {
        // ID3v1.1: a track number takes the comment's last two bytes.
        const int number = TrackNumbers(track->c_str()).first;
        if (number > 0 && number < 256) {
            block[125] = 0;
            block[126] = static_cast<unsigned char>(number);
        } else if (block[125] == 0) {
            block[126] = 0;
        }
    }
    put(97, block[125] == 0 ? 28 : 30, text(edit.comment, "COMM"));
    if (edit.genre)
        block[127] = static_cast<unsigned char>(*edit.genre >= 0 && *edit.genre < kGenreCount ? *edit.genre : 255);
    else if (!old && frames.GenreNumber() < 255)
        block[127] = static_cast<unsigned char>(frames.GenreNumber());
    return block;
}

// The edit with every text in UTF-8 (TagTextToUtf8).
Id3TagEdit InUtf8(Id3TagEdit edit)
{
    for (std::optional<CString>* text : {&edit.title, &edit.artist, &edit.album, &edit.year, &edit.track, &edit.comment})
        if (*text)
            **text = TagTextToUtf8((*text)->GetString()).c_str();
    return edit;
}

// Rewrites the song with its tags as edit leaves them: the new ID3v2 tag, the
// song's bytes between its old ID3v2 tag and its ID3v1 block (an older ID3v2
// tag behind it, the audio, and a Lyrics3 or APE tag when there is one)
// unchanged, the new ID3v1 block.
// The tags and the audio are read through the one descriptor that the save
// holds locked, so they are of one and the same file.
bool SaveId3Tags(const CString& path, const Id3TagEdit& given, std::string& why)
{
    const Id3TagEdit edit = InUtf8(given);
    return SaveThroughTemporaryFile(
        path,
        [&](int song, FileSave& temp) {
            const TagFile file(song);
            // The tag and the bytes after it, so that a damaged header shows.
            const std::vector<char> head = ReadId3v2Head(file, 10);
            std::optional<Id3v2Tag> tag =
                Id3v2Tag::Parse(reinterpret_cast<const unsigned char*>(head.data()), head.size(), why);
            if (!tag)
                return false;
            std::optional<Id3v1Block> old = Id3v1Block{};
            if (!ReadId3v1Tag(file, *old))
                old.reset();
            const uint64_t audioEnd = file.Size() - (old ? kId3v1Size : 0);
            if (!HoldsMpegAudio(file, tag->OldSize(), why))
                return false;
            if (old && tag->OldSize() == 0)
                TakeId3v1Fields(*tag, *old);
            if (!ApplyEdit(*tag, edit, why))
                return false;
            const std::optional<std::string> v2 = tag->Render();
            if (!v2) {
                why = "its ID3v2 tag would grow too large";
                return false;
            }
            const Id3v1Block v1 = RenderId3v1(*v2, old, edit);
            const off_t begin = static_cast<off_t>(tag->OldSize());
            const off_t end = static_cast<off_t>(audioEnd);
            return temp.Write(v2->data(), v2->size()) && CopyFileRange(song, begin, end, temp) &&
                   temp.Write(v1.data(), v1.size());
        },
        &why);
}

}  // namespace

bool WriteId3Tags(const CString& path, const CString& title, const CString& artist, const CString& album,
                  const CString& year, const CString& track)
{
    auto known = [](const CString& text) { return text == kUnknown ? std::nullopt : std::optional(text); };
    const Id3TagEdit edit{known(title), known(artist), known(album), known(year), known(track), std::nullopt,
                          std::nullopt};
    std::string why;
    return SaveId3Tags(path, edit, why);
}

bool WriteId3TagEdit(const CString& path, const Id3TagEdit& edit, CString& why)
{
    std::string reason;
    const bool saved = SaveId3Tags(path, edit, reason);
    why = reason.c_str();
    return saved;
}
