#include "audio/tags/VorbisTag.h"

#include "audio/tags/TagFileSave.h"
#include "audio/tags/VcEdit.h"
#include "runtime/files/PathUtils.h"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct CommentName {
    const char* prefix;
    TagText text;
};

// Names recognised on loading, in the order they are tested.
constexpr CommentName kLoadNames[] = {
    {"TITLE=", TAG_TITLE},   {"ARTIST=", TAG_ARTIST},           {"GENRE=", TAG_GENRE},
    {"DATE=", TAG_YEAR},     {"ALBUM=", TAG_ALBUM},             {"TRACKNUMBER=", TAG_TRACK},
    {"COMMENT=", TAG_COMMENT}, {"DESCRIPTION=", TAG_COMMENT},
};

// Names written for a text the file had no comment for, in this order.
constexpr CommentName kSaveNames[] = {
    {"TITLE", TAG_TITLE}, {"ARTIST", TAG_ARTIST},       {"GENRE", TAG_GENRE},     {"DATE", TAG_YEAR},
    {"ALBUM", TAG_ALBUM}, {"TRACKNUMBER", TAG_TRACK},   {"COMMENT", TAG_COMMENT},
};

// The load name a comment starts with, or null.
const CommentName* LoadNameOf(const char* comment, size_t length)
{
    for (const auto& n : kLoadNames) {
        const size_t prefix = std::strlen(n.prefix);
        if (length >= prefix && strncasecmp(comment, n.prefix, prefix) == 0)
            return &n;
    }
    return nullptr;
}

// The comments with the edited texts put in: an edited text takes the place
// of every comment it is loaded from (COMMENT and DESCRIPTION both for the
// comment), as one comment at the first one's place and under its name, or
// removes them all when it was emptied; a text the file had no comment for is
// appended. Every other comment stays where it was, byte for byte.
std::vector<std::string> EditedComments(const vorbis_comment& vc, const CString texts[TAG_TEXT_COUNT],
                                        const TagTextsEdited& edited)
{
    std::vector<std::string> comments;
    std::vector<std::optional<TagText>> loadedInto;
    for (int i = 0; i < vc.comments; ++i) {
        if (!vc.user_comments[i])
            continue;
        comments.emplace_back(vc.user_comments[i], static_cast<size_t>(vc.comment_lengths[i]));
        const CommentName* name = LoadNameOf(comments.back().data(), comments.back().size());
        loadedInto.push_back(name ? std::optional<TagText>(name->text) : std::nullopt);
    }
    std::vector<bool> removed(comments.size(), false);
    std::vector<std::string> added;
    for (const auto& n : kSaveNames) {
        if (!edited[n.text])
            continue;
        const CString& text = texts[n.text];
        bool placed = text.IsEmpty();
        for (size_t i = 0; i < comments.size(); ++i) {
            if (loadedInto[i] != n.text)
                continue;
            if (placed) {
                removed[i] = true;
                continue;
            }
            comments[i] = comments[i].substr(0, comments[i].find('=') + 1) + text.GetString();
            placed = true;
        }
        if (!placed)
            added.push_back(std::string(n.prefix) + "=" + text.GetString());
    }
    std::vector<std::string> kept;
    for (size_t i = 0; i < comments.size(); ++i)
        if (!removed[i])
            kept.push_back(std::move(comments[i]));
    kept.insert(kept.end(), added.begin(), added.end());
    return kept;
}

}  // namespace

bool VorbisTAG_Load(const CString& path, CString texts[TAG_TEXT_COUNT], CStringArray* others, CString& error)
{
    const FilePtr file = OpenRegularStream(path);
    if (!file)
        return false;
    VcEdit_State state;
    if (state.Open(file.get()) < 0) {
        error = "Loading VorbisTAG of '" + GetFileNameFromPath(path) + "' failed: " + state.LastError();
        return false;
    }
    const vorbis_comment* vc = state.Comments();
    for (int i = 0; i < vc->comments; ++i) {
        const char* comment = vc->user_comments[i];
        const size_t length = static_cast<size_t>(vc->comment_lengths[i]);
        if (!comment)
            continue;
        if (const CommentName* name = LoadNameOf(comment, length)) {
            const size_t prefix = std::strlen(name->prefix);
            texts[name->text] = CString(comment + prefix, static_cast<int>(length - prefix));
        } else if (others) {
            others->Add(CString(comment, static_cast<int>(length)));
        }
    }
    return true;
}

bool VorbisTAG_Save(const CString& path, const CString texts[TAG_TEXT_COUNT], CString& error,
                    const TagTextsEdited* edited)
{
    const CString fileName = GetFileNameFromPath(path);
    CString current[TAG_TEXT_COUNT];
    if (!VorbisTAG_Load(path, current, nullptr, error)) {
        if (error.IsEmpty())
            error = "Failed to open '" + fileName + "' to save VorbisTAG.";
        return false;
    }
    TagTextsEdited changed{};
    for (int t = 0; t < TAG_TEXT_COUNT; ++t)
        changed[static_cast<size_t>(t)] = edited ? (*edited)[static_cast<size_t>(t)] : texts[t] != current[t];
    bool written = false;
    std::string why;
    const bool saved = SaveThroughTemporaryFile(path, [&](int song, FileSave& temp) {
        const FilePtr in = StreamOf(song, "rb");
        if (!in) {
            error = "Failed to open '" + fileName + "' to save VorbisTAG.";
            return false;
        }
        FilePtr out = StreamOf(temp.Descriptor(), "wb");
        if (!out) {
            error = "Failed to open temporary file to save VorbisTAG of '" + fileName + "'.";
            return false;
        }
        VcEdit_State state;
        if (state.Open(in.get()) < 0) {
            error = "Saving VorbisTAG of '" + fileName + "' failed: " + state.LastError();
            return false;
        }
        if (!state.IsWhole()) {
            error = "Saving VorbisTAG of '" + fileName + "' failed: its headers share their pages with other data, "
                    "so the stream cannot be rewritten whole.";
            return false;
        }
        vorbis_comment* vc = state.Comments();
        const std::vector<std::string> comments = EditedComments(*vc, texts, changed);
        vorbis_comment_clear(vc);
        vorbis_comment_init(vc);
        for (const std::string& comment : comments)
            VcEdit_AddRawComment(vc, comment.data(), static_cast<int>(comment.size()));
        const bool ok = state.Write(out.get()) == 0 && std::fflush(out.get()) == 0 && !std::ferror(out.get());
        written = std::fclose(out.release()) == 0 && ok;
        if (!written)
            error = "Saving VorbisTAG of '" + fileName + "' failed: File may be corrupted or truncated.";
        return written;
    }, &why);
    if (saved)
        return true;
    if (!why.empty())
        error = "Saving VorbisTAG of '" + fileName + "' failed: " + why.c_str() + ".";
    else if (written)
        error = "Saving VorbisTAG of '" + fileName + "' failed: the file could not be replaced.";
    else if (error.IsEmpty())
        error = "Failed to open temporary file to save VorbisTAG of '" + fileName + "'.";
    return false;
}
