/*
 * Loads the tag texts of an Ogg Vorbis file and saves edits to them. Loading opens the file with
 * VcEdit_State and sorts each comment into a text or into the others. Saving first loads the
 * present texts to find out which ones changed, then parses the song again inside
 * SaveThroughTemporaryFile, edits a copy of its comments, puts them back into the editor and
 * writes the stream to the temporary file. The outcome of that callback and the reason given by
 * the helper together decide the error text.
 */
#include "audio/tags/VorbisTag.h"

#include "audio/tags/TagFile.h"
#include "audio/tags/TagFileSave.h"
#include "audio/tags/VcEdit.h"
#include "audio/tags/VorbisCommentFields.h"
#include "runtime/files/PathUtils.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Names written for a text the file had no comment for, in this order.
constexpr struct {
    // Used only when a comment is appended; one that is already there keeps its own name, so
    // DESCRIPTION needs no entry here.
    const char* name;
    TagText text;
} kSaveNames[] = {
    {"TITLE", TAG_TITLE}, {"ARTIST", TAG_ARTIST},     {"GENRE", TAG_GENRE},     {"DATE", TAG_YEAR},
    {"ALBUM", TAG_ALBUM}, {"TRACKNUMBER", TAG_TRACK}, {"COMMENT", TAG_COMMENT},
};

// An Ogg comment header's comments, copied out of it for the edit.
class CommentCopies : public VorbisCommentList {
public:
    // Takes each text by its stored length, so a comment holding a NUL is copied in full. Empty
    // slots are left out.
    explicit CommentCopies(const vorbis_comment& vc)
    {
        for (int i = 0; i < vc.comments; ++i)
            if (vc.user_comments[i])
                m_comments.emplace_back(vc.user_comments[i], static_cast<size_t>(vc.comment_lengths[i]));
    }
    size_t Count() const override { return m_comments.size(); }
    std::string_view At(size_t index) const override { return m_comments[index]; }
    bool Set(size_t index, const std::string& comment) override
    {
        m_comments[index] = comment;
        return true;
    }
    bool Append(const std::string& comment) override
    {
        m_comments.push_back(comment);
        return true;
    }
    bool Remove(const std::vector<bool>& removed) override
    {
        // The kept comments move to the front in their order, and the resize drops the rest: flags
        // false, true, false leave the first and the third.
        m_comments.resize(MoveKeptToFront(m_comments.data(), m_comments.size(), removed));
        return true;
    }
    const std::vector<std::string>& Comments() const { return m_comments; }

private:
    std::vector<std::string> m_comments;
};

}  // namespace

bool VorbisTAG_Load(const CString& path, CString texts[TAG_TEXT_COUNT], CStringArray* others, CString& error)
{
    const TagFile song(path);
    if (!song.IsOpen()) {
        error = "Loading VorbisTAG of '" + GetLastPathPart(path) + "' failed: " + song.OpenFailure().c_str() + ".";
        return false;
    }
    const FilePtr file = StreamOf(song.Descriptor(), "rb");
    // Leaves error as it was; VorbisTAG_Save puts in a text of its own when it finds error empty.
    if (!file)
        return false;
    VcEdit_State state;
    if (state.Open(file.get()) < 0) {
        error = "Loading VorbisTAG of '" + GetLastPathPart(path) + "' failed: " + state.LastError();
        return false;
    }
    const vorbis_comment* vc = state.Comments();
    for (int i = 0; i < vc->comments; ++i) {
        if (!vc->user_comments[i])
            continue;
        const std::string_view comment(vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i]));
        if (const std::optional<VorbisCommentField> field = VorbisCommentFieldOf(comment)) {
            const std::string_view value = comment.substr(field->valueAt);
            // A later comment of the same text overwrites an earlier one, so the last is what the
            // caller sees. A text without a comment is not touched, and its slot keeps what the
            // caller put there.
            texts[field->text] = CString(value.data(), static_cast<int>(value.size()));
        } else if (others) {
            others->Add(CString(comment.data(), static_cast<int>(comment.size())));
        }
    }
    return true;
}

bool VorbisTAG_Save(const CString& path, const CString texts[TAG_TEXT_COUNT], CString& error,
                    const TagTextsEdited* edited)
{
    const CString fileName = GetLastPathPart(path);
    // Starts out empty, so a text the file has no comment for compares as empty below.
    CString current[TAG_TEXT_COUNT];
    if (!VorbisTAG_Load(path, current, nullptr, error)) {
        if (error.IsEmpty())
            error = "Failed to open '" + fileName + "' to save VorbisTAG.";
        return false;
    }
    TagTextsEdited changed{};
    // The caller's flags win when given, even for a text equal to the file's. Otherwise a title
    // "B" over a stored "A" is marked, and an equal one is not.
    for (int t = 0; t < TAG_TEXT_COUNT; ++t)
        changed[static_cast<size_t>(t)] = edited ? (*edited)[static_cast<size_t>(t)] : texts[t] != current[t];
    // Set by the callback once the new file is complete and closed. It lets the code after the
    // save tell a failed replacement from a failed write.
    bool written = false;
    std::string why;
    const bool saved = SaveThroughTemporaryFile(path, [&](int song, FileSave& temp) {
        const FilePtr in = StreamOf(song, "rb");
        if (!in) {
            error = "Failed to open '" + fileName + "' to save VorbisTAG.";
            return false;
        }
        FilePtr out = temp.Stream("wb");
        if (!out) {
            error = "Failed to open temporary file to save VorbisTAG of '" + fileName + "'.";
            return false;
        }
        VcEdit_State state;
        if (state.Open(in.get()) < 0) {
            error = "Saving VorbisTAG of '" + fileName + "' failed: " + state.LastError();
            return false;
        }
        // Checked before the edit to give this message; Write would refuse such a stream as well.
        if (!state.IsWhole()) {
            error = "Saving VorbisTAG of '" + fileName + "' failed: its headers share their pages with other data, "
                    "so the stream cannot be rewritten whole.";
            return false;
        }
        vorbis_comment* vc = state.Comments();
        CommentCopies comments(*vc);
        for (const auto& n : kSaveNames)
            if (changed[n.text])
                SetVorbisCommentText(comments, n.text, n.name, texts[n.text].GetString());
        // Frees the old comments and the vendor with them, which is harmless because the editor
        // writes its own copy of the vendor. The list is then rebuilt from the copies.
        vorbis_comment_clear(vc);
        vorbis_comment_init(vc);
        for (const std::string& comment : comments.Comments())
            VcEdit_AddRawComment(vc, comment.data(), static_cast<int>(comment.size()));
        // Buffered bytes may fail to reach the disk only at the flush or the close, so both count
        // towards success.
        const bool ok = state.Write(out.get()) == 0 && std::fflush(out.get()) == 0 && !std::ferror(out.get());
        // The release hands the stream to fclose so that it is not closed a second time. Standing
        // before ok, fclose runs even after a failed write.
        written = std::fclose(out.release()) == 0 && ok;
        if (!written)
            error = "Saving VorbisTAG of '" + fileName + "' failed: File may be corrupted or truncated.";
        return written;
    }, &why);
    if (saved)
        return true;
    // The helper's reason comes first and replaces a text the callback may have set. Without one,
    // a finished file means the replacement failed, and the generic text is used only if nothing
    // has filled error.
    if (!why.empty())
        error = "Saving VorbisTAG of '" + fileName + "' failed: " + why.c_str() + ".";
    else if (written)
        error = "Saving VorbisTAG of '" + fileName + "' failed: the file could not be replaced.";
    else if (error.IsEmpty())
        error = "Failed to open temporary file to save VorbisTAG of '" + fileName + "'.";
    return false;
}
